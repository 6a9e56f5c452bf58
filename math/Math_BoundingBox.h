#pragma once

#include "math/Math_BoxLayout.h"
#include "math/Math_Plane.h"
#include "math/Math_Vector3D.h"

#include <cstddef>

namespace Math {

// An axis-aligned box kept as its centre, eight corners and six outward planes (order in Math_BoxLayout.h).
class BoundingBox {
public:
    Vector3D center;
    Vector3D corners[BoxCornerCount];
    Plane planes[BoxPlaneCount];
};

// The box enclosing every corner of the given boxes, grown by margin on each side (a negative margin counts
// as 0). The centre is that of the enclosed corners, without the margin. No boxes give a default box.
BoundingBox EncloseBoxes(const BoundingBox* boxes, std::size_t count, float margin);

// EncloseBoxes of the pair; uses the process-wide two-box scratch list when it exists.
BoundingBox MergeBoundingBoxes(const BoundingBox& a, const BoundingBox& b, float margin);

// The process-wide two-box list: created once by the engine's main function after core start-up and
// destroyed at its end. Main thread only.
void CreateBoxScratchList();
void DestroyBoxScratchList();

}  // namespace Math
