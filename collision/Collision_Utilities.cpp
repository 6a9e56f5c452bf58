/*
 * Compares, combines and turns axis-aligned rectangles and converts floats to integers. The
 * intersection test relies on the conversion to drop slivers, so its answer can differ from the
 * plain overlap test: rectangles that only touch overlap but do not intersect.
 */
#include "collision/Collision_Utilities.h"

#include "math/Math_Scalar.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace Collision2D {

bool RectanglesOverlap(const ZanRect& a, const ZanRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

// out is filled even when the result is false. Each side depends only on the same side of a and b,
// so out may be one of them. An overlap 0.5 wide truncates to 0 and gives false, as does the
// negative width of separate rectangles.
bool IntersectRectangles(const ZanRect& a, const ZanRect& b, ZanRect& out)
{
    out.top = std::min(a.top, b.top);
    out.left = std::max(a.left, b.left);
    out.right = std::min(a.right, b.right);
    out.bottom = std::max(a.bottom, b.bottom);
    return TruncateToInt(out.right - out.left) > 0 && TruncateToInt(out.top - out.bottom) > 0;
}

void UniteRectangles(const ZanRect& a, const ZanRect& b, ZanRect& out)
{
    out.top = std::max(a.top, b.top);
    out.left = std::min(a.left, b.left);
    out.right = std::max(a.right, b.right);
    out.bottom = std::min(a.bottom, b.bottom);
}

void TransformRectangle(const ZanRect& local, ZanRect& out, float x, float y, float angle)
{
    ZanRect turned = local;
    // Leaving out the rotation here keeps the sides free of rounding from sine and cosine.
    if (angle != 0.0f && angle != 360.0f) {
        const float radians = angle * Math::DegreesToRadians;
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        const float cornersX[4] = {local.right, local.left, local.left, local.right};
        const float cornersY[4] = {local.top, local.top, local.bottom, local.bottom};
        // The extremes start at the float range, so no corner, however far out, is clipped.
        float minX = FLT_MAX;
        float minY = FLT_MAX;
        float maxX = -FLT_MAX;
        float maxY = -FLT_MAX;
        for (int i = 0; i < 4; ++i) {
            const float px = cornersX[i] * c - cornersY[i] * s;
            const float py = cornersX[i] * s + cornersY[i] * c;
            if (px < minX)
                minX = px;
            if (px > maxX)
                maxX = px;
            if (py < minY)
                minY = py;
            if (py > maxY)
                maxY = py;
        }
        // The box around the turned corners replaces the local one before the move. With top 1,
        // left 0, right 4, bottom 0 and 90 degrees, it becomes top 4, left -1, right 0, bottom 0,
        // apart from rounding.
        turned = ZanRect(maxY, minX, maxX, minY);
    }
    out.left = turned.left + x;
    out.right = turned.right + x;
    out.top = turned.top + y;
    out.bottom = turned.bottom + y;
}

std::int32_t TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    constexpr float Low = static_cast<float>(std::numeric_limits<std::int32_t>::min());
    // 2^31 is the first float above the int32 range.
    constexpr float High = 2147483648.0f;
    // Both ends are handled before the cast, because C++ leaves the conversion of a value outside
    // the int32 range undefined. Infinities end here too.
    if (value <= Low)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= High)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace Collision2D
