/*
 * Derives the planes and corners of a view volume from a projection matrix, moves them by a matrix
 * and classifies boxes against them. SetProjection rebuilds everything in camera space, while
 * Transform changes planes and corners in place, so repeated transforms accumulate until the
 * projection is set again. The stored projection is not touched by Transform. ClassifyBox reads
 * the planes only, and their normals point into the volume, opposite to those of a bounding box.
 */
#include "math/Math_Frustum.h"

#include "math/Math_BoundingBox.h"
#include "math/Math_Vector4D.h"

#include <cmath>

namespace Math {

namespace {

constexpr int PlaneBehind = 9;

// Row i of a column-major matrix: elements i, 4 + i, 8 + i, 12 + i.
Vector4D Row(const Matrix4x4& matrix, int i)
{
    return Vector4D(matrix.m[i], matrix.m[4 + i], matrix.m[8 + i], matrix.m[12 + i]);
}

Vector4D Add(const Vector4D& p, const Vector4D& q)
{
    return Vector4D(p.a + q.a, p.b + q.b, p.c + q.c, p.d + q.d);
}

Vector4D Subtract(const Vector4D& p, const Vector4D& q)
{
    return Vector4D(p.a - q.a, p.b - q.b, p.c - q.c, p.d - q.d);
}

// Divides the coefficients by the length of their normal part and stores them in plane.
void SetNormalizedCoefficients(Plane& plane, const Vector4D& v)
{
    // The normal part must not be zero. Dividing d by the same length keeps the plane where it
    // was.
    const float length = std::sqrt(v.a * v.a + v.b * v.b + v.c * v.c);
    plane.SetCoefficients(v.a / length, v.b / length, v.c / length, v.d / length);
}

}  // namespace

void Frustum::SetProjection(const Matrix4x4& projectionMatrix)
{
    projection = projectionMatrix;
    const Vector4D r0 = Row(projection, 0);
    const Vector4D r1 = Row(projection, 1);
    const Vector4D r2 = Row(projection, 2);
    const Vector4D r3 = Row(projection, 3);
    // A point is inside when its clip y is at most w, so row 3 minus row 1 is positive on the
    // inner side; the other planes follow the same pattern.
    SetNormalizedCoefficients(planes[BoxPlaneTop], Subtract(r3, r1));
    SetNormalizedCoefficients(planes[BoxPlaneBottom], Add(r3, r1));
    SetNormalizedCoefficients(planes[BoxPlaneNear], Add(r3, r2));
    SetNormalizedCoefficients(planes[BoxPlaneFar], Subtract(r3, r2));
    SetNormalizedCoefficients(planes[BoxPlaneRight], Subtract(r3, r0));
    SetNormalizedCoefficients(planes[BoxPlaneLeft], Add(r3, r0));

    const float* m = projection.m;
    // Solves the perspective depth terms for the near and far distances: m[10] = -2 and m[14] = -3
    // give n = -3 / -3 = 1 and f = -3 / -1 = 3.
    const float n = m[14] / (m[10] - 1.0f);
    const float f = m[14] / (m[10] + 1.0f);
    const float w = n * (m[8] + 1.0f) / m[0];
    const float h = n * (m[9] + 1.0f) / m[5];
    const float k = f / n;
    // Left and bottom mirror right and top, which assumes a symmetric projection with m[8] and
    // m[9] at 0. The far corners are the near ones scaled by k.
    corners[0] = Vector3D(w, h, -n);
    corners[1] = Vector3D(-w, h, -n);
    corners[2] = Vector3D(-k * w, k * h, -f);
    corners[3] = Vector3D(k * w, k * h, -f);
    corners[4] = Vector3D(w, -h, -n);
    corners[5] = Vector3D(-w, -h, -n);
    corners[6] = Vector3D(-k * w, -k * h, -f);
    corners[7] = Vector3D(k * w, -k * h, -f);
}

void Frustum::Transform(const Matrix4x4& matrix)
{
    // Planes transform by the inverse transpose; a singular matrix leaves Invert's copy as it was.
    Matrix4x4 planeTransform = matrix;
    planeTransform.Invert();
    planeTransform.Transpose();
    // Scaling changes the length of the normals, so they are normalised again: a uniform scale of
    // 2 would leave them half as long.
    for (Plane& plane : planes)
        SetNormalizedCoefficients(plane, planeTransform * plane.coefficients);
    for (Vector3D& corner : corners)
        corner = matrix * corner;
}

int Frustum::ClassifyBox(const BoundingBox& box) const
{
    bool anyBehind = false;
    for (const Plane& plane : planes) {
        int behind = 0;
        for (const Vector3D& corner : box.corners)
            if (plane.ClassifyPoint(corner) == PlaneBehind)
                ++behind;
        // One plane with all eight corners behind it settles that the box is outside.
        if (behind == BoxCornerCount)
            return 2;
        anyBehind = anyBehind || behind > 0;
    }
    // 3 means no corner is behind any plane. 0 means only that no single plane excludes the box,
    // so a box just outside an edge of the volume can also get it.
    return anyBehind ? 0 : 3;
}

}  // namespace Math
