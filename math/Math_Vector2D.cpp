/*
 * Holds the larger Vector2D operations: circle and line tests, file transfer, normalizing and
 * conversion from an angle. The two line distances share FootOnLine and differ in how they treat a
 * zero direction. The stream operators forward to Save and Load.
 */
#include "math/Math_Vector2D.h"

#include "core/Core_File.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"

#include <cmath>

namespace Math {

namespace {

constexpr double Pi = 3.141592653589793;
constexpr float AngleSnapBound = 0.0001f;  // components this close to 0 become exactly 0

float SnapToZero(float value)
{
    return (value > -AngleSnapBound && value < AngleSnapBound) ? 0.0f : value;
}

// Foot of the perpendicular from point onto the line base + t * direction, for a non-zero direction.
Vector2D FootOnLine(const Vector2D& point, const Vector2D& base, const Vector2D& direction, float squaredLength)
{
    // The direction need not be a unit vector, as dividing by its squared length cancels the
    // scale. For point (3, 4), base (0, 0) and direction (2, 0), t is 6 and the squared length 4,
    // giving the foot (3, 0).
    const float t = direction.x * (point.x - base.x) + direction.y * (point.y - base.y);
    return Vector2D(direction.x / squaredLength * t + base.x, t * direction.y / squaredLength + base.y);
}

}  // namespace

int Vector2D::ClassifyToCircle(const Circle2D& circle) const
{
    const float distance = (*this - circle.GetCenter()).Length();
    const float radius = circle.GetRadius();
    if (radius < distance)
        return 2;
    if (radius > distance)
        return 3;
    return radius == distance ? 0 : 2;  // unordered (NaN) input counts as outside
}

float Vector2D::DistanceToLine(const Vector2D& linePoint, const Vector2D& direction, Vector2D& foot) const
{
    const float squaredLength = direction.x * direction.x + direction.y * direction.y;
    foot = squaredLength == 0.0f ? linePoint : FootOnLine(*this, linePoint, direction, squaredLength);
    return (*this - foot).Length();
}

float Vector2D::DistanceToLine2D(const Line2D& line, Vector2D& foot) const
{
    const Vector2D& direction = line.GetDirection();
    const float squaredLength = direction.x * direction.x + direction.y * direction.y;
    // With a zero direction the result is the distance to whatever foot held on entry, so the
    // caller must set it beforehand.
    if (squaredLength != 0.0f)
        foot = FootOnLine(*this, line.GetPoint(), direction, squaredLength);
    return (*this - foot).Length();
}

bool Vector2D::Save(Core::File& file) const
{
    const bool wroteX = file.WriteFloat(x);
    const bool wroteY = file.WriteFloat(y);
    return wroteX && wroteY;
}

bool Vector2D::Load(Core::File& file)
{
    float newX = 0.0f;
    float newY = 0.0f;
    const bool readX = file.ReadFloat(newX);
    const bool readY = file.ReadFloat(newY);
    // Both components are committed together, so a failure on y does not leave a new x behind.
    if (!readX || !readY || file.HasFailed())
        return false;
    x = newX;
    y = newY;
    return true;
}

// Only a length of exactly 0 is special: a vector of length 0.0001 becomes a unit vector here,
// while the member Normalize leaves it unchanged.
Vector2D Normalized(const Vector2D& v)
{
    const float length = v.Length();
    if (length == 0.0f)
        return Vector2D();
    return Vector2D(v.x / length, v.y / length);
}

Vector2D AngleToVector(float degrees)
{
    const float radians = static_cast<float>(static_cast<double>(degrees) * Pi / 180.0);
    const float x = static_cast<float>(std::cos(static_cast<double>(radians)));
    const float y = static_cast<float>(std::sin(static_cast<double>(radians)));
    // For 90 degrees the cosine comes out near -0.00000004 because the radians are rounded;
    // snapping makes the result exactly (0, 1).
    return Vector2D(SnapToZero(x), SnapToZero(y));
}

Core::File& operator<<(Core::File& file, const Vector2D& v)
{
    // The success flag is dropped; call Save or Load directly where it matters.
    v.Save(file);
    return file;
}

Core::File& operator>>(Core::File& file, Vector2D& v)
{
    v.Load(file);
    return file;
}

}  // namespace Math
