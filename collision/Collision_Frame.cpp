/*
 * Builds, stores and reads back the collision shapes of one animation frame. The setters derive
 * each flip variant when a shape is added, so later reads only pick a variant. Save and Load share
 * one untagged layout, so a change to the order in one needs the same change in the other. Load
 * parses into local storage first and touches the members only after every read has succeeded.
 */
#include "collision/Collision_Frame.h"

#include "collision/Collision_RecordIO.h"
#include "core/Core_File.h"

namespace Collision2D {

namespace {

// Negating an axis also swaps its two edges, which keeps left below right and bottom below top.
// With top 10, left 2, right 5, bottom -3, HFlip gives left -5, right -2 and VFlip gives top 3,
// bottom -10.
ZanRect MirrorRectangle(const ZanRect& r, FlipVariant variant)
{
    switch (variant) {
    case HVFlip:
        return ZanRect(-r.bottom, -r.right, -r.left, -r.top);
    case HFlip:
        return ZanRect(r.top, -r.right, -r.left, r.bottom);
    case VFlip:
        return ZanRect(-r.bottom, r.left, r.right, -r.top);
    default:
        return r;
    }
}

template <typename Shape>
bool LoadShapes(Core::File& file, std::uint32_t recordBytes, std::vector<std::unique_ptr<Shape>>& out)
{
    std::int32_t count = 0;
    if (!ReadCount(file, count, CollisionFrame::MaxShapesPerKind, recordBytes))
        return false;
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto shape = std::make_unique<Shape>();
        if (!shape->Load(file))
            return false;
        out.push_back(std::move(shape));
    }
    return true;
}

template <typename Shape>
void SaveShapes(Core::File& file, const std::vector<std::unique_ptr<Shape>>& shapes)
{
    file.WriteInt32(static_cast<std::int32_t>(shapes.size()));
    for (const std::unique_ptr<Shape>& shape : shapes)
        shape->Save(file);
}

template <typename Shape>
void Append(std::vector<std::unique_ptr<Shape>>& to, std::vector<std::unique_ptr<Shape>>& from)
{
    for (std::unique_ptr<Shape>& shape : from)
        to.push_back(std::move(shape));
}

}  // namespace

void CollisionFrame::SetBoundingRectangle(const ZanRect& rect, bool buildMirrored)
{
    // The NoFlip pass returns rect unchanged. Without buildMirrored all four variants are equal,
    // so a flipped sprite keeps the authored bounds.
    for (int i = 0; i < FlipVariantCount; ++i)
        rectangles[i] = buildMirrored ? MirrorRectangle(rect, static_cast<FlipVariant>(i)) : rect;
}

void CollisionFrame::AddLineSegment(const Math::Vector2D& a, const Math::Vector2D& b, std::int32_t userId,
                                    bool buildMirrored)
{
    lineSegments.push_back(std::make_unique<DynamicCollisionLineSegment>(a, b, userId, buildMirrored));
}

void CollisionFrame::AddCircle(const Math::Vector2D& center, float radius, std::int32_t userId, bool buildMirrored)
{
    circles.push_back(std::make_unique<DynamicCollisionCircle>(center, radius, userId, buildMirrored));
}

void CollisionFrame::AddHotSpot(const Math::Vector2D& point, bool buildMirrored)
{
    hotSpots.push_back(std::make_unique<DynamicCollisionHotSpot>(point, buildMirrored));
}

void CollisionFrame::Save(Core::File& file) const
{
    // Two segments and one circle take 64 + (4 + 136) + (4 + 52) + 4 = 264 bytes; an empty list
    // still writes its count.
    for (const ZanRect& rect : rectangles)
        rect.Save(file);
    SaveShapes(file, lineSegments);
    SaveShapes(file, circles);
    SaveShapes(file, hotSpots);
}

bool CollisionFrame::Load(Core::File& file)
{
    ZanRect loadedRectangles[FlipVariantCount];
    for (ZanRect& rect : loadedRectangles) {
        if (!rect.Load(file))
            return false;
    }
    std::vector<std::unique_ptr<DynamicCollisionLineSegment>> loadedSegments;
    std::vector<std::unique_ptr<DynamicCollisionCircle>> loadedCircles;
    std::vector<std::unique_ptr<DynamicCollisionHotSpot>> loadedHotSpots;
    // The || chain reads the lists in stored order and stops at the first failure, with the file
    // left partly read.
    if (!LoadShapes(file, LineSegmentRecordBytes, loadedSegments) ||
        !LoadShapes(file, CircleRecordBytes, loadedCircles) || !LoadShapes(file, HotSpotRecordBytes, loadedHotSpots))
        return false;
    for (int i = 0; i < FlipVariantCount; ++i)
        rectangles[i] = loadedRectangles[i];
    // Rectangles are replaced but shapes are added behind existing ones. Only the owning pointers
    // move, so shape addresses do not change.
    Append(lineSegments, loadedSegments);
    Append(circles, loadedCircles);
    Append(hotSpots, loadedHotSpots);
    return true;
}

}  // namespace Collision2D
