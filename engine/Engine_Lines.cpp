/*
 * Keeps line segments as a flat list of point pairs and turns them into one render item per draw.
 * Update fetches the world matrix, and Traverse and DrawSubtree both end in Draw, which hands the
 * matrix, colour and points to the current render queue. The segment accessors share one bounds
 * check, PointIndex.
 */
#include "engine/Engine_Lines.h"

#include "engine/Engine_RenderItem.h"
#include "engine/Internal_RenderQueue.h"
#include "renderer/Renderer_IRenderer.h"

namespace Engine {

namespace {

constexpr const char* SourceFile = "Engine_Lines.cpp";

// The queue reads the points as 3 packed floats each.
static_assert(sizeof(Math::Vector3D) == 3 * sizeof(float), "points are 3 packed floats");

constexpr int64_t PointsPerSegment = 2;

// The list index of one end of a segment (0 start, 1 end), or -1 when it lies outside the list.
int64_t PointIndex(const Lines::PointList& points, int32_t segment, int64_t end)
{
    // Computed in 64 bits because doubling a large segment number would overflow 32 bits. Segment
    // 2, end 1 gives index 5, which needs a list of at least 6 points.
    const int64_t index = static_cast<int64_t>(segment) * PointsPerSegment + end;
    if (segment < 0 || index >= static_cast<int64_t>(points.size()))
        return -1;
    return index;
}

}  // namespace

Lines::Lines() = default;

Lines::Lines(const Lines& other) : Node(other), points(other.points)
{}

Lines::~Lines() = default;

Lines* Lines::Clone() const
{
    return new (SourceFile, __LINE__) Lines(*this);
}

void Lines::Update(float /*frameTime*/)
{
    worldMatrix = GetParentWorldMatrix();
}

void Lines::Traverse(const Math::Frustum& /*frustum*/)
{
    // The frustum is not consulted, so lines outside the view are queued too.
    Draw();
}

void Lines::DrawSubtree()
{
    Draw();
}

void Lines::Draw()
{
    RenderQueue* queue = RenderQueue::GetCurrent();
    if (!IsVisible() || points.empty() || queue == nullptr)
        return;
    RenderItem item;
    // This is the matrix of the last Update; a parent moved since then shows only after the next
    // one.
    item.worldMatrix = worldMatrix;
    item.color = Math::Color(color.r, color.g, color.b, opacity);
    item.primitiveType = Renderer::PrimitiveLines;
    item.vertices = reinterpret_cast<const float*>(points.data());
    // Counts points, not segments: 3 segments give 6.
    item.vertexCount = static_cast<int32_t>(points.size());
    item.hud = IsHudObject();
    queue->AddItem(item);
}

void Lines::AddSegment(const Math::Vector3D& start, const Math::Vector3D& end)
{
    points.push_back(start);
    points.push_back(end);
}

void Lines::SetSegmentStart(int32_t segment, const Math::Vector3D& point)
{
    const int64_t index = PointIndex(points, segment, 0);
    if (index >= 0)
        points[static_cast<std::size_t>(index)] = point;
}

void Lines::SetSegmentEnd(int32_t segment, const Math::Vector3D& point)
{
    const int64_t index = PointIndex(points, segment, 1);
    if (index >= 0)
        points[static_cast<std::size_t>(index)] = point;
}

Math::Vector3D Lines::GetSegmentStart(int32_t segment) const
{
    const int64_t index = PointIndex(points, segment, 0);
    return index >= 0 ? points[static_cast<std::size_t>(index)] : Math::Vector3D();
}

Math::Vector3D Lines::GetSegmentEnd(int32_t segment) const
{
    const int64_t index = PointIndex(points, segment, 1);
    return index >= 0 ? points[static_cast<std::size_t>(index)] : Math::Vector3D();
}

}  // namespace Engine
