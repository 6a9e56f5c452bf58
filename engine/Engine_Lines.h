#pragma once

// A free list of coloured line segments drawn through the render queue: points 2k and 2k + 1 are the ends of
// segment k. The owner sets the colour and the opacity; the opacity, not the colour's alpha, is the drawn alpha.
// The queued item borrows the point list, so the points must not change between Draw and the queue's flush.

#include "core/Core_DynamicArray.h"
#include "engine/Engine_Node.h"
#include "math/Math_Color.h"
#include "math/Math_Vector3D.h"

#include <cstdint>

namespace Math {
class Frustum;
}

namespace Engine {

class Lines : public Node {
public:
    using PointList = Core::DynamicArray<Math::Vector3D, Core::PoolStorage>;

    Lines();
    // Copies the node part and the points; colour and opacity start again from white and 1.
    Lines(const Lines& other);
    Lines& operator=(const Lines&) = delete;
    ~Lines() override;

    Lines* Clone() const override;

    // Takes the parent's world matrix (identity without a parent); no callback, controllers or bounds.
    void Update(float frameTime) override;
    void Traverse(const Math::Frustum& frustum) override;
    void DrawSubtree() override;
    // Queues one line item of every point pair while visible and not empty.
    void Draw() override;

    void AddSegment(const Math::Vector3D& start, const Math::Vector3D& end);
    // Segment k's ends; a segment outside the list is ignored by the setters and read as (0, 0, 0).
    void SetSegmentStart(int32_t segment, const Math::Vector3D& point);
    void SetSegmentEnd(int32_t segment, const Math::Vector3D& point);
    [[nodiscard]] Math::Vector3D GetSegmentStart(int32_t segment) const;
    [[nodiscard]] Math::Vector3D GetSegmentEnd(int32_t segment) const;
    [[nodiscard]] int32_t GetSegmentCount() const { return static_cast<int32_t>(points.size() / 2); }
    [[nodiscard]] const PointList& GetPoints() const { return points; }

    void SetColor(const Math::Color& newColor) { color = newColor; }
    [[nodiscard]] const Math::Color& GetColor() const { return color; }
    void SetOpacity(float newOpacity) { opacity = newOpacity; }
    [[nodiscard]] float GetOpacity() const { return opacity; }

protected:
    PointList points;
    Math::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity = 1.0f;
};

}  // namespace Engine
