#pragma once

// The GUI's rectangles, in window client pixels with the origin at the bottom-left and y up. NRectangle is a plain
// rectangle (control bounds, client areas, clips); TRectangle adds one texture coordinate per corner, counter-
// clockwise from the bottom-left: 0 (left, bottom), 1 (right, bottom), 2 (right, top), 3 (left, top).
// Saved forms: NRectangle four float32 (left, bottom, width, height); TRectangle those four, then u and v of corners
// 0 to 3 (twelve float32).

#include "math/Math_Vector2D.h"

struct lua_State;

namespace Core {
class File;
}

namespace GUI {

class NRectangle {
public:
    NRectangle() = default;
    NRectangle(float leftValue, float bottomValue, float widthValue, float heightValue)
        : left(leftValue), bottom(bottomValue), width(widthValue), height(heightValue)
    {}

    [[nodiscard]] float GetLeft() const { return left; }
    [[nodiscard]] float GetBottom() const { return bottom; }
    [[nodiscard]] float GetWidth() const { return width; }
    [[nodiscard]] float GetHeight() const { return height; }
    [[nodiscard]] float GetRight() const { return left + width; }
    [[nodiscard]] float GetTop() const { return bottom + height; }
    void SetLeft(float value) { left = value; }
    void SetBottom(float value) { bottom = value; }
    void SetWidth(float value) { width = value; }
    void SetHeight(float value) { height = value; }
    void SetPosition(const Math::Vector2D& position)
    {
        left = position.x;
        bottom = position.y;
    }
    [[nodiscard]] Math::Vector2D GetPosition() const { return Math::Vector2D(left, bottom); }

    // Both edges inclusive in each direction.
    [[nodiscard]] bool IsInside(float x, float y) const;
    // True when any of the four values differs.
    [[nodiscard]] bool IsDifferent(const NRectangle& other) const;
    // At least one pixel wide and high.
    [[nodiscard]] bool IsValid() const { return width >= 1.0f && height >= 1.0f; }

    void Save(Core::File& file) const;
    // False (rectangle unchanged) on a short read or a value that is not finite.
    bool Load(Core::File& file);

private:
    float left = 0.0f;
    float bottom = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class TRectangle : public NRectangle {
public:
    static constexpr int CornerCount = 4;

    TRectangle();
    TRectangle(float left, float bottom, float width, float height);
    explicit TRectangle(const NRectangle& rectangle);

    // An index outside 0 .. 3 is ignored (set) or gives (0, 0) (get).
    void SetTexCoord(int corner, const Math::Vector2D& uv);
    [[nodiscard]] Math::Vector2D GetTexCoord(int corner) const;

    void Save(Core::File& file) const;
    bool Load(Core::File& file);

private:
    void SetDefaultTexCoords();

    Math::Vector2D texCoords[CornerCount];
};

// Writes the intersection of a and b into out in every case (an empty one has a width or height below 1, possibly
// negative) and tells whether it is at least one pixel wide and high.
bool IntersectRectangles(NRectangle& out, const NRectangle& a, const NRectangle& b);

// The part of in inside clip, its texture coordinates cut in proportion (u growing to the right, v upwards). False,
// out untouched, when less than one pixel remains in either direction.
bool ClipTexturedRectangle(TRectangle& out, const TRectangle& in, const NRectangle& clip);

// Scripts see a rectangle as "NRectangle": a userdata holding its own copy of the four values.
int PushRectangle(lua_State* state, const NRectangle& rectangle);
// The "Width" and "Height" of the "Size" table at index; (0, 0) when the value is not a table. False after pushing
// the argument error (for the method's argument `argument`) when a field is missing or not a finite number.
[[nodiscard]] bool ReadSize(lua_State* state, int index, int argument, float& width, float& height);
// A new "Size" table made by the script global "CreateSize" (a plain table when that fails), with the two fields.
int PushSize(lua_State* state, float width, float height);

}  // namespace GUI
