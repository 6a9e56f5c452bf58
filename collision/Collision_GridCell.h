#pragma once

#include "math/Math_LineSegment2D.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

// A list of layer entry indices kept by a grid cell. Its capacity grows by 10 and never shrinks; emptying it
// keeps the array, so a steady scene allocates nothing. A loaded list states its capacity without the entries to
// fill it: that is a hint its slots follow only as entries come.
struct GridIndexList {
    static constexpr std::int32_t GrowthStep = 10;

    std::int32_t capacity = 0;
    std::int32_t count = 0;
    std::vector<std::int32_t> entries;  // the first count used; capacity slots, or fewer after a load

    void Append(std::int32_t entry);
    [[nodiscard]] bool Contains(std::int32_t entry) const;
    void Clear() { count = 0; }
    // Drops the array: capacity 0, count 0.
    void Release();
};

// One cell of a collision grid: the dynamic objects sorted into it this frame, the static circles and line
// segments registered in it, and its four edges in grid-local coordinates (used to register segments).
struct GridCell {
    GridIndexList dynamicObjects;
    GridIndexList circles;
    GridIndexList lineSegments;
    Math::LineSegment2D topEdge;     // (x0, y1) to (x1, y1)
    Math::LineSegment2D leftEdge;    // (x0, y0) to (x0, y1)
    Math::LineSegment2D rightEdge;   // (x1, y1) to (x1, y0)
    Math::LineSegment2D bottomEdge;  // (x1, y0) to (x0, y0)
};

}  // namespace Collision2D
