#pragma once

// The collision-layer files of every level and layer: the static lines play needs beyond the placed objects,
// derived from the content rows. A stage's play layer gets, once its rows place terrain:
//
//   - its bounds: an upright edge at the far left and the far right of its terrain, up to the top of its grid;
//   - a safety line under every fall: one hazard line (user id 3, z 3, which only the hero and its shots test)
//     below the lowest terrain, across the whole level;
//   - support under every falling object that rests on nothing placed: a walkable edge (user id 1) under it.
//
// Every other layer, and a stage whose rows place nothing yet, gets a file with no lines. Lines a stage needs that
// its rows do not imply are added from a small table of extra lines by level and layer.

#include "game/content/tables/Sugarloom_LevelContent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Media {

struct StaticLine {
    float x1, y1, x2, y2;  // world units, y up
    std::uint8_t z;        // the collision group that tests it
    std::uint32_t userId;
};

namespace LineKind {
constexpr std::uint32_t Edge = 0;
constexpr std::uint32_t Walkable = 1;
constexpr std::uint32_t Hazard = 3;
constexpr std::uint8_t HazardGroup = 3;
}  // namespace LineKind

// The lines of one layer from its rows.
[[nodiscard]] std::vector<StaticLine> DeriveLayerLines(const LevelTable::LevelRow& level, std::int32_t layer,
                                                       const LevelContent::Rows& rows);

// The file's text: "Segments n", one "x1, y1, x2, y2, z, id" line per segment, then "Circles 0".
[[nodiscard]] std::string FormatCollisionLayer(const std::vector<StaticLine>& lines);

// Every line of the game's layer: those its rows imply and its extra lines; none for a level or layer that does
// not exist.
[[nodiscard]] std::vector<StaticLine> LayerLines(std::int32_t level, std::int32_t layer);

}  // namespace Media
