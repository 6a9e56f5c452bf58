#pragma once

namespace Core {
class File;
}

namespace Math {

class Vector3D;
class Vector4D;

// 4x4 matrix of 32-bit floats in column-major order: the element of row r and column c is m[4c + r], so
// m[12], m[13], m[14] hold the translation. Points are column vectors multiplied on the right (p' = M p).
// This is the order OpenGL takes unchanged.
class Matrix4x4 {
public:
    float m[16];

    // The identity.
    Matrix4x4();

    void SetIdentity();

    // The product this * other.
    Matrix4x4 operator*(const Matrix4x4& other) const;

    bool operator==(const Matrix4x4& other) const;
    bool operator!=(const Matrix4x4& other) const { return !(*this == other); }

    void Transpose();

    // Cofactor expansion along the first row.
    float Determinant() const;

    // Inverts in place; a matrix whose determinant is exactly 0 is left unchanged.
    void Invert();
};

Matrix4x4 IdentityMatrix();

// Transforms a point with w = 1 (no division by w).
Vector3D operator*(const Matrix4x4& matrix, const Vector3D& point);

// The full four-component product M v.
Vector4D operator*(const Matrix4x4& matrix, const Vector4D& vector);

// Every element times s.
Matrix4x4 operator*(const Matrix4x4& matrix, float s);

// The inverse; an unchanged copy when the determinant is near zero.
Matrix4x4 Inverse(const Matrix4x4& matrix);

Matrix4x4 ScaleMatrix(float sx, float sy, float sz);
Matrix4x4 TranslationMatrix(float tx, float ty, float tz);

// Rotation about z by the given degrees, counter-clockwise seen from +z; MakeRotationZ overwrites matrix.
void MakeRotationZ(Matrix4x4& matrix, float degrees);
Matrix4x4 RotationMatrixZ(float degrees);

// The perspective projection of a vertical field of view in degrees (as gluPerspective builds it).
Matrix4x4 PerspectiveMatrix(float fieldOfViewDegrees, float aspect, float nearDistance, float farDistance);

// The 2D orthographic projection with depth range -1 to 1.
Matrix4x4 OrthographicMatrix(float left, float right, float bottom, float top);

// The 16 elements in column-major order as one 64-byte block of little-endian floats. Reading leaves the
// matrix unchanged when the block is short.
Core::File& operator<<(Core::File& file, const Matrix4x4& matrix);
Core::File& operator>>(Core::File& file, Matrix4x4& matrix);

}  // namespace Math
