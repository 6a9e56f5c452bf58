#include "math/Math_Circle2D.h"

#include "core/Core_File.h"
#include "core/Core_ScriptUserdata.h"
#include "math/Math_LineSegment2D.h"

#include <algorithm>
#include <cmath>

namespace Math {

Core::Object* Circle2D::GetScript()
{
    return nullptr;
}

int Circle2D::PushToLua(lua_State* state)
{
    return Core::PushValue(state, *this, "Circle2D");
}

int Circle2D::ClassifyToCircle(const Circle2D& other, Vector2D (&points)[2]) const
{
    const Vector2D& c1 = center;
    const Vector2D& c2 = other.center;
    const float r1 = radius;
    const float r2 = other.radius;
    const Vector2D delta = c2 - c1;
    const float squaredDistance = delta.x * delta.x + delta.y * delta.y;
    const float distance = std::sqrt(squaredDistance);

    if (r2 + distance < r1)
        return 26;
    if (r1 + distance < r2)
        return 3;
    if (c1 == c2 && r1 == r2)
        return 19;

    const float difference = r1 - r2;
    const float sum = r1 + r2;
    int code = 15;
    if (squaredDistance == difference * difference)
        code = 27;
    else if (squaredDistance > sum * sum)
        return 2;
    else if (squaredDistance == sum * sum)
        code = 28;
    // Centres too close for their distance to register (the squares underflow): one and the same circle.
    if (distance == 0.0f)
        return 19;

    // along: distance from c1 to the chord through the meeting points, on the line of centres.
    const float along = (r1 * r1 - r2 * r2 + squaredDistance) / (2.0f * distance);
    Vector2D unit = delta;
    unit.Normalize();
    if (code != 15) {
        points[0] = c1 + unit * along;
        return code;
    }

    // Rounding can leave r1^2 - along^2 a hair below 0 for nearly touching circles: they meet in one point.
    const float halfChord = std::sqrt(std::max(r1 * r1 - along * along, 0.0f));
    Vector2D normal(-delta.y, delta.x);
    normal.Normalize();
    const Vector2D middle = c1 + unit * along;
    points[0] = middle + normal * halfChord;
    points[1] = middle - normal * halfChord;
    return 15;
}

int Circle2D::ClassifyToLineSegment(const LineSegment2D& segment, Vector2D (&points)[2]) const
{
    return segment.ClassifyToCircle(*this, points);
}

bool Circle2D::Save(Core::File& file) const
{
    const bool wroteCenter = center.Save(file);
    const bool wroteRadius = file.WriteFloat(radius);
    return wroteCenter && wroteRadius;
}

bool Circle2D::Load(Core::File& file)
{
    Vector2D readCenter;
    float readRadius = 0.0f;
    const bool gotCenter = readCenter.Load(file);
    const bool gotRadius = file.ReadFloat(readRadius);
    if (!gotCenter || !gotRadius || file.HasFailed())
        return false;
    center = readCenter;
    radius = readRadius;
    return true;
}

}  // namespace Math
