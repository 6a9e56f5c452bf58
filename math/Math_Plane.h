#pragma once

#include "math/Math_Vector3D.h"
#include "math/Math_Vector4D.h"

namespace Math {

// A plane a*x + b*y + c*z + d = 0 with a stored point on it. After any setter the normal equals (a, b, c);
// it is unit length only where the setter was given unit coefficients.
class Plane {
public:
    Vector3D point;
    Vector3D normal;
    Vector4D coefficients;

    // Stores (a, b, c, d) and picks a point on the plane from the first of c, b, a that is not near zero;
    // when all three are near zero the stored point is kept.
    void SetCoefficients(float a, float b, float c, float d);

    // Stores point and normal unchanged (the normal is not normalised).
    void SetPointNormal(const Vector3D& planePoint, const Vector3D& planeNormal);

    // 8 in front, 9 behind, 0 on the plane. A point closer than 0.05 to the stored point counts as on it.
    int ClassifyPoint(const Vector3D& p) const;
};

}  // namespace Math
