#pragma once

#include "collision/Collision_ZanRect.h"

#include <cstdint>

// Rectangle operations of the collision subsystem and its one float-to-integer conversion. The rectangle
// operations are exact: no tolerance is added to any comparison.
namespace Collision2D {

// True when the closed x ranges and the closed y ranges both meet; touching edges count as overlap.
bool RectanglesOverlap(const ZanRect& a, const ZanRect& b);

// out := the intersection (smaller top, larger left, smaller right, larger bottom). False when its width or
// height, truncated toward zero, is below 1: an overlap thinner than one unit counts as none.
bool IntersectRectangles(const ZanRect& a, const ZanRect& b, ZanRect& out);

// out := the smallest rectangle holding both.
void UniteRectangles(const ZanRect& a, const ZanRect& b, ZanRect& out);

// The world bounding rectangle of a local rectangle turned about the local origin by angle degrees
// (counter-clockwise) and moved by (x, y). An angle of exactly 0 or 360 only moves the rectangle.
void TransformRectangle(const ZanRect& local, ZanRect& out, float x, float y, float angle);

// value truncated toward zero, as a C cast does, but defined for every float: NaN gives 0 and values beyond
// the int32 range give its nearest end. Every float-to-index conversion of the subsystem goes through it.
std::int32_t TruncateToInt(float value);

}  // namespace Collision2D
