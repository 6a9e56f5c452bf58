/*
 * Derives a layer's static collision lines from its placed rows and prints them as the layer
 * file's text. LayerLines starts from a level and layer number, looks up the rows, lets
 * DeriveLayerLines work out the lines and adds the extra ones. DeriveLayerLines goes over the rows
 * twice: first to gather the box round the terrain, then to find falling objects with nothing
 * under them. Both passes rest on the row tests and on RowBounds.
 */
#include "tools/media/Media_CollisionLayers.h"

#include "game/content/tables/Sugarloom_CollisionActorTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Media {

namespace {

namespace Actors = CollisionActorTable;

// How far below the lowest terrain the safety line runs, in world units: deep enough that the hero is out of
// sight when it dies, shallow enough to stay inside the grid of every stage.
constexpr float SafetyDrop = 250.0f;

struct ExtraLine {
    std::int32_t level;
    std::int32_t layer;
    StaticLine line;
};

// Lines a stage needs that its rows do not imply, by level and layer; none so far.
const std::vector<ExtraLine>& ExtraLines()
{
    static const std::vector<ExtraLine> lines;
    return lines;
}

struct Bounds {
    float left, bottom, right, top;  // y up
};

// The world box of a row's sprite: its actor's rectangle turned, scaled and moved as the row places it.
bool RowBounds(const ContentRows::ObjectRow& row, Bounds& bounds)
{
    // The row's own animation is tried first and animation 0 stands in when it has no rectangle;
    // with neither, the callers skip the row.
    const Actors::Rect* rect = Actors::FindRectangle(row.actor, row.animationIndex, 0);
    if (rect == nullptr)
        rect = Actors::FindRectangle(row.actor, 0, 0);
    if (rect == nullptr)
        return false;
    const float radians = row.rotation * 3.14159265f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // The box starts inside out, so the first corner replaces all four sides.
    bounds = {1e30f, 1e30f, -1e30f, -1e30f};
    // All four corners are turned, since rotation can make any of them the outermost: a rectangle
    // 20 wide and 10 high turned by 90 degrees gives a box 10 wide and 20 high. Taking minimum and
    // maximum also copes with a negative scale.
    for (const float x : {float(rect->left), float(rect->right)}) {
        for (const float y : {float(rect->bottom), float(rect->top)}) {
            const float sx = x * row.scale.x;
            const float sy = y * row.scale.y;
            const float wx = row.position.x + sx * c - sy * s;
            const float wy = row.position.y + sx * s + sy * c;
            bounds.left = std::min(bounds.left, wx);
            bounds.right = std::max(bounds.right, wx);
            bounds.bottom = std::min(bounds.bottom, wy);
            bounds.top = std::max(bounds.top, wy);
        }
    }
    return true;
}

bool HasWalkableEdge(std::int32_t actor)
{
    if (actor < 0 || actor >= Actors::ActorCount)
        return false;
    const Actors::ActorRows& rows = Actors::Actors[std::size_t(actor)];
    for (std::int32_t i = rows.segments.first; i < rows.segments.first + rows.segments.count; ++i) {
        if (Actors::Segments[i].userId == 1)
            return true;
    }
    return false;
}

bool Solid(const ContentRows::ObjectRow& row)
{
    return row.kind == ContentRows::Kind::Sprite && row.collision.present && row.visible;
}

// Placed terrain: solid, walkable, and not moved by physics.
bool Terrain(const ContentRows::ObjectRow& row)
{
    // A body of mass 0 counts as terrain, while Falls asks for a mass above 0, so no row passes
    // both tests.
    return Solid(row) && HasWalkableEdge(row.actor) && (!row.physics.present || row.physics.mass == 0.0f);
}

bool Falls(const ContentRows::ObjectRow& row)
{
    return Solid(row) && row.physics.present && row.physics.mass > 0.0f && row.physics.gravity;
}

bool IsStage(const LevelTable::LevelRow& level)
{
    return std::strcmp(level.camera.className, LevelTable::StageCamera.className) == 0;
}

}  // namespace

std::vector<StaticLine> DeriveLayerLines(const LevelTable::LevelRow& level, std::int32_t layer,
                                         const LevelContent::Rows& rows)
{
    std::vector<StaticLine> lines;
    if (!IsStage(level) || layer != LevelTable::PlayLayer)
        return lines;
    bool any = false;
    Bounds land{1e30f, 1e30f, -1e30f, -1e30f};
    for (const ContentRows::ObjectRow& row : rows) {
        Bounds box;
        if (!Terrain(row) || !RowBounds(row, box))
            continue;
        any = true;
        land = {std::min(land.left, box.left), std::min(land.bottom, box.bottom), std::max(land.right, box.right),
                std::max(land.top, box.top)};
    }
    // Without terrain there is no box to build from, so falling objects get no support line
    // either.
    if (!any)
        return lines;
    const Bounds grid{level.playGrid.x, level.playGrid.y, level.playGrid.x + float(level.playGrid.width),
                      level.playGrid.y + float(level.playGrid.height)};
    // The lines stay one unit inside the grid. With the lowest terrain at 100 the safety line lies
    // at -150, but a grid whose bottom is -50 raises it to -49.
    const float left = std::max(land.left, grid.left + 1.0f);
    const float right = std::min(land.right, grid.right - 1.0f);
    const float safety = std::max(land.bottom - SafetyDrop, grid.bottom + 1.0f);
    const float ceiling = grid.top - 1.0f;
    lines.push_back({left, ceiling, left, safety, 0, LineKind::Edge});
    lines.push_back({right, safety, right, ceiling, 0, LineKind::Edge});
    lines.push_back({left, safety, right, safety, LineKind::HazardGroup, LineKind::Hazard});

    for (const ContentRows::ObjectRow& row : rows) {
        Bounds box;
        if (!Falls(row) || !RowBounds(row, box))
            continue;
        bool resting = false;
        for (const ContentRows::ObjectRow& other : rows) {
            Bounds under;
            // Another falling object counts as support too, so in a stack the upper ones need no
            // line of their own.
            if (&other == &row || !Solid(other) || !RowBounds(other, under))
                continue;
            // It lands on anything below its middle: shapes sit inside the rectangles, so the rectangle of an
            // object standing on a floor sinks into the floor's.
            const bool overlaps = under.left < box.right && box.left < under.right;
            // For a box from 0 to 100 the limit is 50: a floor with its top at 10 holds it, a
            // platform with its top at 60 does not. Boxes that merely touch side by side do not
            // overlap.
            resting = resting || (overlaps && under.top <= 0.5f * (box.bottom + box.top));
        }
        if (!resting)
            lines.push_back({box.left, box.bottom, box.right, box.bottom, 0, LineKind::Walkable});
    }
    return lines;
}

std::string FormatCollisionLayer(const std::vector<StaticLine>& lines)
{
    std::string text = "Segments " + std::to_string(lines.size()) + "\n";
    char record[160];
    for (const StaticLine& line : lines) {
        // Nine significant digits are enough to read the same float back.
        std::snprintf(record, sizeof record, "%.9g, %.9g, %.9g, %.9g, %u, %u\n", double(line.x1), double(line.y1),
                      double(line.x2), double(line.y2), unsigned(line.z), unsigned(line.userId));
        text += record;
    }
    return text + "Circles 0\n";
}

std::vector<StaticLine> LayerLines(std::int32_t level, std::int32_t layer)
{
    // This test has to come before the tables are indexed below.
    if (level < 0 || level >= LevelTable::LevelCount || layer < 0 || layer >= LevelTable::LayerCount)
        return {};
    std::vector<StaticLine> lines =
        DeriveLayerLines(LevelTable::Levels[level], layer, LevelContent::Layers[level][layer]);
    // Extra lines follow the derived ones and are added even where none were derived.
    for (const ExtraLine& extra : ExtraLines()) {
        if (extra.level == level && extra.layer == layer)
            lines.push_back(extra.line);
    }
    return lines;
}

}  // namespace Media
