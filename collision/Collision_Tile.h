#pragma once

#include "collision/Collision_ScriptAnchor.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

// An animated tile of a tile map: per frame an image number, a duration (seconds) and a cell id. The
// animation runs only while activated and advances at most one frame per update.
class Tile {
public:
    static constexpr std::uint8_t NoTileId = 255;

    Tile() = default;

    // Copies the frames and starts the animation at frame 0, activated.
    void Init(std::vector<std::int32_t> frameImages, std::vector<float> frameDurations,
              std::vector<std::uint8_t> frameIds);
    void Update(float frameTime);

    // The current frame's id (255 without frames) and image (0 without frames).
    [[nodiscard]] std::uint8_t GetCurrentId() const;
    [[nodiscard]] std::int32_t GetCurrentImage() const;
    [[nodiscard]] std::int32_t GetFrameCount() const { return static_cast<std::int32_t>(ids.size()); }
    [[nodiscard]] std::int32_t GetCurrentFrame() const { return currentFrame; }
    [[nodiscard]] float GetElapsedTime() const { return elapsedTime; }

    // Frame count, then per frame {image int32, duration float32, id uint8}, the current frame (int32), the
    // elapsed time (float32) and the activated flag (uint8).
    void Save(Core::File& file) const;
    [[nodiscard]] bool Load(Core::File& file);

    bool isActivated = false;

    // A weak handle to the tile's script anchor with the metatable "Tile".
    int PushToLua(lua_State* state);

private:
    std::vector<std::int32_t> images;
    std::vector<float> durations;
    std::vector<std::uint8_t> ids;
    std::int32_t currentFrame = 0;
    float elapsedTime = 0.0f;
    ScriptAnchorSlot scriptAnchor;
};

// A cell of a tile map: used or free, and the tile it shows (by index into the map's tiles).
struct Cell {
    const Tile* MyTile = nullptr;
    bool isUsed = false;
    std::int32_t myTileIndex = -1;

    [[nodiscard]] std::uint8_t GetCurrentId() const
    {
        return MyTile == nullptr ? Tile::NoTileId : MyTile->GetCurrentId();
    }

    // A weak handle to the cell's script anchor with the metatable "Cell".
    int PushToLua(lua_State* state);

    ScriptAnchorSlot scriptAnchor;
};

}  // namespace Collision2D
