#pragma once

#include "math/Math_BoxLayout.h"
#include "math/Math_Matrix4x4.h"
#include "math/Math_Plane.h"
#include "math/Math_Vector3D.h"

namespace Math {

class BoundingBox;

// A view volume: its projection, six planes whose normals point inwards and eight corners, in the order of
// Math_BoxLayout.h.
class Frustum {
public:
    Matrix4x4 projection;
    Plane planes[BoxPlaneCount];
    Vector3D corners[BoxCornerCount];

    // Stores the projection and derives the planes and corners in camera space (corners assume a symmetric
    // perspective projection).
    void SetProjection(const Matrix4x4& projectionMatrix);

    // Moves planes and corners into the space matrix maps to (for a camera: its world matrix).
    void Transform(const Matrix4x4& matrix);

    // 2 when all corners of the box are behind one plane, 0 when some corner is behind some plane, else 3.
    int ClassifyBox(const BoundingBox& box) const;
};

}  // namespace Math
