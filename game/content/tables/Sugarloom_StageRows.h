#pragma once
// The rows every stage builds its ground from, as plain data: backdrops, floors and walls. Floors and walls all
// answer to "levelObject" and are tested by their actor's segments at thickness 8, accepting groups 1 and 2 and
// tested while idle, each a body nothing moves (mass 0). How one stage's ground differs from another's is its
// TerrainSetting; what a single row differs in stays beside the row.
#include "game/content/tables/Sugarloom_ContentRows.h"
#include "game/content/tables/Sugarloom_ContentSheets.h"

#include <cstdint>

namespace StageRows {

using ContentRows::ObjectRow;

constexpr std::string_view TerrainName = Names::Scenery;
constexpr std::int32_t BackdropActor = 42;
constexpr std::int32_t FloorActor = 48;
constexpr std::int32_t WallActor = 47;
constexpr float WallZ = 0.1f;

// What a stage sets for all its floors and walls.
struct TerrainSetting {
    bool still = false;               // their animation neither plays nor loops
    bool floorsAcceptGroup3 = false;  // floors accept group 3 after 1 and 2
};

// The row made still: its animation neither plays nor loops.
constexpr ObjectRow Stopped(const ObjectRow& row)
{
    return row.Playing(false).Loop(false);
}

// A backdrop: three quarters of its sheet's size, behind everything, tested by its rectangle only; mirrored by
// a negative x scale.
constexpr ObjectRow Backdrop(float x, float y, float scaleX)
{
    return ContentRows::SpriteRow("background", ContentRows::DefaultClass, Sheets::background, {x, y})
        .Scale(scaleX, 0.75f)
        .Z(-1)
        .Actor(BackdropActor);
}

constexpr ObjectRow Solid(const TerrainSetting& setting, ContentRows::List<ContentRows::AnimationRow> look,
                          std::int32_t actor, float x, float y)
{
    const ObjectRow row = ContentRows::SpriteRow(TerrainName, ContentRows::DefaultClass, look, {x, y})
                              .Actor(actor)
                              .Shapes()
                              .Thickness(8)
                              .Accepts({1, 2})
                              .Idle()
                              .Mass(0);
    return setting.still ? Stopped(row) : row;
}

constexpr ObjectRow Floor(const TerrainSetting& setting, float x, float y)
{
    const ObjectRow row = Solid(setting, Sheets::floor, FloorActor, x, y);
    return setting.floorsAcceptGroup3 ? row.Accepts({1, 2, 3}) : row;
}

constexpr ObjectRow Wall(const TerrainSetting& setting, float x, float y, float z = WallZ)
{
    return Solid(setting, Sheets::wall, WallActor, x, y).Z(z);
}

}  // namespace StageRows
