/*
 * Provides the 4x4 matrix arithmetic for 3D transforms and projections, together with its stream
 * format. Both inversions and the determinant rest on one adjugate routine, which yields the
 * cofactors and the determinant in a single pass. The builders start either from the identity or
 * from all zeros and then set just the elements they need, so the starting state decides what the
 * untouched elements hold. Products return a new matrix, and in a chain the rightmost factor acts
 * on the point first.
 */
#include "math/Math_Matrix4x4.h"

#include "core/Core_ByteReader.h"
#include "core/Core_File.h"
#include "math/Math_Scalar.h"
#include "math/Math_Vector3D.h"
#include "math/Math_Vector4D.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Math {

namespace {

constexpr std::size_t ElementCount = 16;
constexpr std::size_t BlockBytes = ElementCount * sizeof(float);  // 64: the stream record of a matrix

// Writes the adjugate (transposed cofactor matrix) of source into adjugate and returns the determinant,
// expanded along the first row. a<r><c> names the element of row r and column c.
float Adjugate(const Matrix4x4& source, Matrix4x4& adjugate)
{
    // The source is copied into locals before the first write, so adjugate may be the same matrix
    // as source.
    const float* m = source.m;
    const float a00 = m[0], a10 = m[1], a20 = m[2], a30 = m[3];
    const float a01 = m[4], a11 = m[5], a21 = m[6], a31 = m[7];
    const float a02 = m[8], a12 = m[9], a22 = m[10], a32 = m[11];
    const float a03 = m[12], a13 = m[13], a23 = m[14], a33 = m[15];

    // 2x2 minors of the top two rows (s) and of the bottom two rows (c).
    const float s0 = a00 * a11 - a10 * a01;
    // The minors s0 to s5, and likewise c0 to c5, take the column pairs 01, 02, 03, 12, 13, 23 in
    // that order.
    const float s1 = a00 * a12 - a10 * a02;
    const float s2 = a00 * a13 - a10 * a03;
    const float s3 = a01 * a12 - a11 * a02;
    const float s4 = a01 * a13 - a11 * a03;
    const float s5 = a02 * a13 - a12 * a03;
    const float c0 = a20 * a31 - a30 * a21;
    const float c1 = a20 * a32 - a30 * a22;
    const float c2 = a20 * a33 - a30 * a23;
    const float c3 = a21 * a32 - a31 * a22;
    const float c4 = a21 * a33 - a31 * a23;
    const float c5 = a22 * a33 - a32 * a23;

    // Entries 0 to 7 combine elements of the top two rows with the c minors, entries 8 to 15
    // elements of the bottom two rows with the s minors. For the diagonal 2, 4, 5, 1, c5 is 5 and
    // r[0] is 4 * 5 = 20; the determinant is 2 * 20 = 40, and 20 / 40 gives the expected 0.5.
    float* r = adjugate.m;
    r[0] = a11 * c5 - a12 * c4 + a13 * c3;   // row 0, column 0
    r[1] = -a10 * c5 + a12 * c2 - a13 * c1;  // row 1, column 0
    r[2] = a10 * c4 - a11 * c2 + a13 * c0;   // row 2, column 0
    r[3] = -a10 * c3 + a11 * c1 - a12 * c0;  // row 3, column 0
    r[4] = -a01 * c5 + a02 * c4 - a03 * c3;
    r[5] = a00 * c5 - a02 * c2 + a03 * c1;
    r[6] = -a00 * c4 + a01 * c2 - a03 * c0;
    r[7] = a00 * c3 - a01 * c1 + a02 * c0;
    r[8] = a31 * s5 - a32 * s4 + a33 * s3;
    r[9] = -a30 * s5 + a32 * s2 - a33 * s1;
    r[10] = a30 * s4 - a31 * s2 + a33 * s0;
    r[11] = -a30 * s3 + a31 * s1 - a32 * s0;
    r[12] = -a21 * s5 + a22 * s4 - a23 * s3;
    r[13] = a20 * s5 - a22 * s2 + a23 * s1;
    r[14] = -a20 * s4 + a21 * s2 - a23 * s0;
    r[15] = a20 * s3 - a21 * s1 + a22 * s0;

    // The first column of the adjugate holds the cofactors of the first row.
    return a00 * r[0] + a01 * r[1] + a02 * r[2] + a03 * r[3];
}

void ScaleElements(Matrix4x4& matrix, float s)
{
    for (float& element : matrix.m)
        element *= s;
}

// Clears m[15] as well, so a caller building an affine transform has to set it back to 1.
void SetZero(Matrix4x4& matrix)
{
    std::memset(matrix.m, 0, sizeof(matrix.m));
}

void EncodeFloat(float value, std::uint8_t* out)
{
    std::uint32_t bits = 0;
    // Copying the bytes gives the bit pattern without a pointer cast that would break the aliasing
    // rules. The shifts then put the low byte first whatever the byte order of the machine: 1.0f
    // is 0x3F800000 and becomes 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof(bits));
    out[0] = static_cast<std::uint8_t>(bits);
    out[1] = static_cast<std::uint8_t>(bits >> 8);
    out[2] = static_cast<std::uint8_t>(bits >> 16);
    out[3] = static_cast<std::uint8_t>(bits >> 24);
}

}  // namespace

Matrix4x4::Matrix4x4()
{
    SetIdentity();
}

void Matrix4x4::SetIdentity()
{
    SetZero(*this);
    // On the diagonal r equals c, so the index 4c + r runs in steps of 5.
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& other) const
{
    const float* a = m;
    const float* b = other.m;
    // A separate result keeps both operands intact while they are read, so a matrix can be
    // multiplied by itself. Element 4c + r is row r of a times column c of b.
    Matrix4x4 result;
    result.m[0] = a[0] * b[0] + a[4] * b[1] + a[8] * b[2] + a[12] * b[3];
    result.m[1] = a[1] * b[0] + a[5] * b[1] + a[9] * b[2] + a[13] * b[3];
    result.m[2] = a[2] * b[0] + a[6] * b[1] + a[10] * b[2] + a[14] * b[3];
    result.m[3] = a[3] * b[0] + a[7] * b[1] + a[11] * b[2] + a[15] * b[3];
    result.m[4] = a[0] * b[4] + a[4] * b[5] + a[8] * b[6] + a[12] * b[7];
    result.m[5] = a[1] * b[4] + a[5] * b[5] + a[9] * b[6] + a[13] * b[7];
    result.m[6] = a[2] * b[4] + a[6] * b[5] + a[10] * b[6] + a[14] * b[7];
    result.m[7] = a[3] * b[4] + a[7] * b[5] + a[11] * b[6] + a[15] * b[7];
    result.m[8] = a[0] * b[8] + a[4] * b[9] + a[8] * b[10] + a[12] * b[11];
    result.m[9] = a[1] * b[8] + a[5] * b[9] + a[9] * b[10] + a[13] * b[11];
    result.m[10] = a[2] * b[8] + a[6] * b[9] + a[10] * b[10] + a[14] * b[11];
    result.m[11] = a[3] * b[8] + a[7] * b[9] + a[11] * b[10] + a[15] * b[11];
    result.m[12] = a[0] * b[12] + a[4] * b[13] + a[8] * b[14] + a[12] * b[15];
    result.m[13] = a[1] * b[12] + a[5] * b[13] + a[9] * b[14] + a[13] * b[15];
    result.m[14] = a[2] * b[12] + a[6] * b[13] + a[10] * b[14] + a[14] * b[15];
    result.m[15] = a[3] * b[12] + a[7] * b[13] + a[11] * b[14] + a[15] * b[15];
    return result;
}

bool Matrix4x4::operator==(const Matrix4x4& other) const
{
    // Exact float comparison, so an inverse multiplied back may differ from the identity by
    // rounding, and a NaN element never matches.
    for (std::size_t i = 0; i < ElementCount; ++i)
        if (m[i] != other.m[i])
            return false;
    return true;
}

void Matrix4x4::Transpose()
{
    // The six pairs on either side of the diagonal change places; index 4c + r trades with 4r + c,
    // and the diagonal stays.
    std::swap(m[1], m[4]);
    std::swap(m[2], m[8]);
    std::swap(m[3], m[12]);
    std::swap(m[6], m[9]);
    std::swap(m[7], m[13]);
    std::swap(m[11], m[14]);
}

float Matrix4x4::Determinant() const
{
    // The adjugate is a by-product here and is dropped.
    Matrix4x4 adjugate;
    return Adjugate(*this, adjugate);
}

void Matrix4x4::Invert()
{
    Matrix4x4 adjugate;
    const float determinant = Adjugate(*this, adjugate);
    // Only an exact zero is refused, whereas Inverse also refuses values near zero. A matrix with
    // a tiny determinant can therefore be inverted here and come back unchanged from Inverse.
    // Nothing tells the caller that the inversion was skipped.
    if (determinant == 0.0f)
        return;
    ScaleElements(adjugate, 1.0f / determinant);
    *this = adjugate;
}

Matrix4x4 IdentityMatrix()
{
    return Matrix4x4();
}

Vector3D operator*(const Matrix4x4& matrix, const Vector3D& point)
{
    // The bottom row is not read. A matrix from PerspectiveMatrix needs the four-component product
    // instead, followed by a division by the fourth component.
    const float* m = matrix.m;
    return Vector3D(m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12],
                    m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13],
                    m[2] * point.x + m[6] * point.y + m[10] * point.z + m[14]);
}

Vector4D operator*(const Matrix4x4& matrix, const Vector4D& v)
{
    // v.d weights the translation column: 1 applies it in full, 0 leaves it out, as a direction
    // needs.
    const float* m = matrix.m;
    return Vector4D(
        m[0] * v.a + m[4] * v.b + m[8] * v.c + m[12] * v.d, m[1] * v.a + m[5] * v.b + m[9] * v.c + m[13] * v.d,
        m[2] * v.a + m[6] * v.b + m[10] * v.c + m[14] * v.d, m[3] * v.a + m[7] * v.b + m[11] * v.c + m[15] * v.d);
}

Matrix4x4 operator*(const Matrix4x4& matrix, float s)
{
    // m[15] is scaled along with the rest, which sets this apart from a product with ScaleMatrix.
    Matrix4x4 result = matrix;
    ScaleElements(result, s);
    return result;
}

Matrix4x4 Inverse(const Matrix4x4& matrix)
{
    Matrix4x4 adjugate;
    const float determinant = Adjugate(matrix, adjugate);
    // The caller gets no sign of this case except that the returned matrix equals the argument.
    if (IsNearZero(determinant))
        return matrix;
    ScaleElements(adjugate, 1.0f / determinant);
    return adjugate;
}

Matrix4x4 ScaleMatrix(float sx, float sy, float sz)
{
    // The constructor has set the identity, so m[15] is already 1 and the off-diagonal elements
    // are 0.
    Matrix4x4 result;
    result.m[0] = sx;
    result.m[5] = sy;
    result.m[10] = sz;
    return result;
}

Matrix4x4 TranslationMatrix(float tx, float ty, float tz)
{
    Matrix4x4 result;
    result.m[12] = tx;
    result.m[13] = ty;
    result.m[14] = tz;
    return result;
}

void MakeRotationZ(Matrix4x4& matrix, float degrees)
{
    const float radians = degrees * DegreesToRadians;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    // Clearing first removes whatever the caller's matrix held; the two ones below restore the z
    // axis and the homogeneous row. At 90 degrees m[1] is 1 and m[4] is -1, which takes (1, 0, 0)
    // to (0, 1, 0).
    SetZero(matrix);
    matrix.m[0] = cosine;
    matrix.m[1] = sine;
    matrix.m[4] = -sine;
    matrix.m[5] = cosine;
    matrix.m[10] = 1.0f;
    matrix.m[15] = 1.0f;
}

Matrix4x4 RotationMatrixZ(float degrees)
{
    Matrix4x4 result;
    MakeRotationZ(result, degrees);
    return result;
}

Matrix4x4 PerspectiveMatrix(float fieldOfViewDegrees, float aspect, float nearDistance, float farDistance)
{
    constexpr double DegreesToRadiansWide = 0.017453292519943295;
    // The arithmetic runs in double and is narrowed only on storing, which limits the rounding in
    // n - f. The distances must differ, and neither the aspect nor the tangent may be 0, since all
    // three are divisors.
    const double n = nearDistance;
    const double f = farDistance;
    const double t = std::tan(fieldOfViewDegrees * 0.5 * DegreesToRadiansWide);
    Matrix4x4 result;
    SetZero(result);
    result.m[0] = static_cast<float>((1.0 / t) / aspect);
    result.m[5] = static_cast<float>(1.0 / t);
    result.m[10] = static_cast<float>((n + f) / (n - f));
    // This makes the fourth component -z, with m[15] left at 0. For 90 degrees, near 1 and far 3,
    // m[10] is -2 and m[14] is -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    result.m[11] = -1.0f;
    result.m[14] = static_cast<float>(n * (2.0 * f) / (n - f));
    return result;
}

Matrix4x4 OrthographicMatrix(float left, float right, float bottom, float top)
{
    Matrix4x4 result;
    SetZero(result);
    // Opposite edges must differ, as their differences are divisors. With left 0 and right 800,
    // m[0] is 0.0025 and m[12] is -1, so x = 0 maps to -1 and x = 800 to 1. Passing bottom 600 and
    // top 0 makes y grow downwards.
    result.m[0] = 2.0f / (right - left);
    result.m[5] = 2.0f / (top - bottom);
    result.m[10] = -1.0f;
    result.m[12] = (right + left) / (left - right);
    result.m[13] = (top + bottom) / (bottom - top);
    result.m[15] = 1.0f;
    return result;
}

Core::File& operator<<(Core::File& file, const Matrix4x4& matrix)
{
    // The whole record is encoded first and handed over in one write. Success is not returned; the
    // caller has to ask the file.
    std::uint8_t block[BlockBytes];
    for (std::size_t i = 0; i < ElementCount; ++i)
        EncodeFloat(matrix.m[i], block + i * sizeof(float));
    file.Write(block, BlockBytes);
    return file;
}

Core::File& operator>>(Core::File& file, Matrix4x4& matrix)
{
    std::uint8_t block[BlockBytes] = {};
    file.Read(block, BlockBytes);
    // This test must come before decoding, because the loop below writes straight into the matrix.
    if (file.HasFailed())
        return file;
    Core::ByteReader reader(block, BlockBytes);
    for (std::size_t i = 0; i < ElementCount; ++i)
        reader.ReadF32(matrix.m[i]);
    return file;
}

}  // namespace Math
