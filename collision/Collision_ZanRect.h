#pragma once

struct lua_State;

namespace Core {
class File;
}

namespace Collision2D {

// An axis-aligned rectangle, y up: top is the larger y, bottom the smaller, left the smaller x. Well formed
// when left <= right and bottom <= top; the rectangle operations (Collision_Utilities.h) assume that.
struct ZanRect {
    float top = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    ZanRect() = default;
    ZanRect(float rectTop, float rectLeft, float rectRight, float rectBottom)
        : top(rectTop), left(rectLeft), right(rectRight), bottom(rectBottom)
    {}

    bool operator==(const ZanRect& other) const
    {
        return top == other.top && left == other.left && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const ZanRect& other) const { return !(*this == other); }

    // top, left, right, bottom as little-endian float32 (16 bytes).
    // A copy the script owns, with the metatable "ZanRect".
    int PushToLua(lua_State* state) const;

    void Save(Core::File& file) const;
    // False (rectangle unchanged) when the stream runs short or a value is not finite.
    [[nodiscard]] bool Load(Core::File& file);
};

}  // namespace Collision2D
