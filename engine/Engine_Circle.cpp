/*
 * Fills the point list inherited from Lines with the outline of a circle, while updating and
 * drawing stay with Lines.
 */
#include "engine/Engine_Circle.h"

#include "math/Math_Matrix4x4.h"

namespace Engine {

namespace {

constexpr const char* SourceFile = "Engine_Circle.cpp";
constexpr int64_t FullTurn = 360;

}  // namespace

Circle::Circle(float radius, int32_t step)
{
    BuildVertices(radius, step);
}

Circle::Circle(const Circle& other) : Lines(other)
{
    // The Lines copy leaves both at their defaults, so they are taken over here.
    color = other.color;
    opacity = other.opacity;
}

Circle::~Circle() = default;

Circle* Circle::Clone() const
{
    return new (SourceFile, __LINE__) Circle(*this);
}

void Circle::BuildVertices(float radius, int32_t step)
{
    points.clear();
    // A step of 0 or less would never reach a full turn.
    if (step < 1)
        return;
    const Math::Vector3D start(radius, 0.0f, 0.0f);
    // Two points per segment: a step of 100 gives 360 / 100 + 1 = 4 segments, so 8 points.
    points.reserve(static_cast<std::size_t>(2 * (FullTurn / step + 1)));
    Math::Vector3D previous = start;
    for (int64_t angle = 0; angle <= FullTurn; angle += step) {
        const Math::Vector3D next = Math::RotationMatrixZ(static_cast<float>(angle)) * start;
        points.push_back(previous);
        points.push_back(next);
        previous = next;
    }
}

}  // namespace Engine
