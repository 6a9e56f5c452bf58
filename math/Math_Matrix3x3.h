#pragma once

namespace Core {
class File;
}

namespace Math {

class Vector2D;

// 3x3 matrix of 32-bit floats for 2D transforms, row-major: MaRC is row R, column C. The translation of
// a transform is (Ma02, Ma12).
class Matrix3x3 {
public:
    float Ma00, Ma01, Ma02;
    float Ma10, Ma11, Ma12;
    float Ma20, Ma21, Ma22;

    // The identity.
    Matrix3x3();
    Matrix3x3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);

    void SetIdentity();

    // Writes this * other into result (which may be this or other) and returns it.
    Matrix3x3& Multiply(const Matrix3x3& other, Matrix3x3& result) const;
    Matrix3x3 operator*(const Matrix3x3& other) const;

    bool operator==(const Matrix3x3& other) const;
    bool operator!=(const Matrix3x3& other) const { return !(*this == other); }

    // Ma00 .. Ma22 as nine little-endian floats (36 bytes). Load leaves the matrix unchanged on a failed read.
    bool Save(Core::File& file) const;
    bool Load(Core::File& file);
};

// x' = Ma00 x + Ma01 y + Ma02, y' = Ma10 x + Ma11 y + Ma12.
Vector2D operator*(const Matrix3x3& matrix, const Vector2D& point);

// As the product above with the translation taken from the third row (Ma20, Ma21).
Vector2D TransformByRowTranslation(const Matrix3x3& matrix, const Vector2D& point);

Matrix3x3 Translation3x3(float tx, float ty);
Matrix3x3 Translation3x3(const Vector2D& translation);

// Counter-clockwise rotation by the given degrees.
Matrix3x3 Rotation3x3(float degrees);

// Every element times s.
Matrix3x3 operator*(float s, const Matrix3x3& matrix);

// Writes the inverse of matrix into result and returns true; when the determinant is near zero result is
// left exactly as it was and the return is false.
bool Invert3x3(const Matrix3x3& matrix, Matrix3x3& result);

}  // namespace Math
