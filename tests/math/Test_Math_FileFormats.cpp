/*
 * Pins the byte layout that the math types write to a memory file and checks that they read back
 * unchanged. Each value's floats go out in little-endian order with no header or padding, and the
 * tests compare the raw buffer with bytes built here. Reading continues in the same file without a
 * seek, so the tests rely on reads starting at the first byte although the file has just been
 * written. The last test feeds records that are a byte short and expects the destination to keep
 * its old value.
 */
#include "core/Core_MemoryFile.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Color.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Matrix3x3.h"
#include "math/Math_Matrix4x4.h"
#include "math/Math_Vector2D.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Math::Vector2D;

std::vector<std::uint8_t> BytesOf(const Core::MemoryFile& file)
{
    const Core::MemoryBuffer& buffer = file.GetBuffer();
    return std::vector<std::uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// The little-endian bytes of the given floats, one after another.
std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> values)
{
    std::vector<std::uint8_t> bytes;
    for (float value : values) {
        // Shifting the integer puts the low byte first on any host: 1.5f has the bits 0x3FC00000
        // and gives 00 00 C0 3F. Copying the memory as it lies would follow the byte order of the
        // machine instead.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    return bytes;
}

// Integers tell apart what a float comparison merges: -0.0f gives 0x80000000 and 0.0f gives 0,
// though the two floats are equal.
std::uint32_t Bits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Values whose bits a careless conversion would change: signed zero, a subnormal, a NaN with payload.
const float Awkward[] = {-0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(), [] {
                             // All exponent bits and the top mantissa bit are set, which makes a
                             // quiet NaN; the low bits are the payload that must survive.
                             const std::uint32_t bits = 0x7fc12345u;
                             float nan = 0.0f;
                             std::memcpy(&nan, &bits, sizeof(nan));
                             return nan;
                         }()};

TEST(MathFileFormats, Vector2DIsXThenY)
{
    Core::MemoryFile file;
    file << Vector2D(1.5f, -2.25f);
    EXPECT_EQ(BytesOf(file), (std::vector<std::uint8_t>{0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x10, 0xC0}));

    Vector2D read;
    file >> read;
    EXPECT_FALSE(file.HasFailed());
    EXPECT_EQ(read, Vector2D(1.5f, -2.25f));
}

TEST(MathFileFormats, LayoutsMatchTheirFieldOrder)
{
    Core::MemoryFile color;
    color << Math::Color(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(BytesOf(color), FloatBytes({0.1f, 0.2f, 0.3f, 0.4f}));

    Core::MemoryFile matrix3;
    EXPECT_TRUE(Math::Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9).Save(matrix3));
    EXPECT_EQ(BytesOf(matrix3), FloatBytes({1, 2, 3, 4, 5, 6, 7, 8, 9}));  // 36 bytes, row by row

    Core::MemoryFile matrix4;
    // Elements 12 to 14 hold the translation, so 7, 8, 9 come just before the final 1.
    matrix4 << Math::TranslationMatrix(7.0f, 8.0f, 9.0f);
    EXPECT_EQ(BytesOf(matrix4), FloatBytes({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1}));  // column-major

    Core::MemoryFile segment;
    EXPECT_TRUE(Math::LineSegment2D(Vector2D(1, 2), Vector2D(3, 4)).Save(segment));
    EXPECT_EQ(BytesOf(segment), FloatBytes({1, 2, 3, 4}));

    Core::MemoryFile circle;
    EXPECT_TRUE(Math::Circle2D(Vector2D(5, 6), 7).Save(circle));
    EXPECT_EQ(BytesOf(circle), FloatBytes({5, 6, 7}));
}

TEST(MathFileFormats, RoundTripsBitForBit)
{
    Core::MemoryFile file;
    Math::Matrix4x4 matrix4;
    // The awkward values fill the first four elements; the rest get 1/4 to 1/15, each different,
    // so that swapped elements cannot go unnoticed.
    for (int i = 0; i < 16; ++i)
        matrix4.m[i] = i < 4 ? Awkward[i] : 1.0f / float(i);
    const Math::Matrix3x3 matrix3(Awkward[0], Awkward[1], Awkward[2], Awkward[3], -0.2f, -0.25f, -1.0f / 3, 8, 9);
    const Vector2D vector(Awkward[3], Awkward[0]);
    const Math::Color color(Awkward[1], Awkward[2], Awkward[3], Awkward[0]);
    const Math::LineSegment2D segment(Vector2D(Awkward[0], Awkward[1]), Vector2D(Awkward[2], Awkward[3]));
    const Math::Circle2D circle(Vector2D(Awkward[3], Awkward[1]), Awkward[0]);

    file << vector << color << matrix4;
    EXPECT_TRUE(matrix3.Save(file));
    EXPECT_TRUE(segment.Save(file));
    EXPECT_TRUE(circle.Save(file));
    EXPECT_EQ(BytesOf(file).size(), 8u + 16u + 64u + 36u + 16u + 12u);

    Vector2D readVector;
    Math::Color readColor;
    Math::Matrix4x4 readMatrix4;
    Math::Matrix3x3 readMatrix3;
    Math::LineSegment2D readSegment;
    Math::Circle2D readCircle;
    // The records carry no tag or length, so they must be read in the order they were written;
    // another order would still consume bytes but give wrong values.
    file >> readVector >> readColor >> readMatrix4;
    EXPECT_TRUE(readMatrix3.Load(file));
    EXPECT_TRUE(readSegment.Load(file));
    EXPECT_TRUE(readCircle.Load(file));
    EXPECT_FALSE(file.HasFailed());
    EXPECT_EQ(file.GetBytesRemaining(), 0u);

    // Compare bits, not values: NaN != NaN and -0 == +0 would hide a fault.
    EXPECT_EQ(std::memcmp(&readVector, &vector, sizeof(vector)), 0);
    EXPECT_EQ(std::memcmp(&readColor, &color, sizeof(color)), 0);
    EXPECT_EQ(std::memcmp(readMatrix4.m, matrix4.m, sizeof(matrix4.m)), 0);
    const std::array<float, 9> wrote3 = MathTest::Elements(matrix3);
    const std::array<float, 9> read3 = MathTest::Elements(readMatrix3);
    EXPECT_EQ(std::memcmp(read3.data(), wrote3.data(), sizeof(wrote3)), 0);
    EXPECT_EQ(Bits(readSegment.GetPointA().x), Bits(Awkward[0]));
    EXPECT_EQ(Bits(readSegment.GetPointB().y), Bits(Awkward[3]));
    EXPECT_EQ(Bits(readCircle.GetCenter().x), Bits(Awkward[3]));
    EXPECT_EQ(Bits(readCircle.GetRadius()), Bits(Awkward[0]));
}

// A record one byte short fails the stream and leaves the destination exactly as it was.
TEST(MathFileFormats, ShortRecordsLeaveTheValueUnchanged)
{
    // Sixteen floats make 64 bytes, the size of the largest record here, so count must not exceed
    // 64. The 9 differs from the starting values spelled out below, so a partly stored record
    // would show.
    const std::vector<std::uint8_t> bytes = FloatBytes({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    auto truncated = [&bytes](std::size_t count) { return Core::MemoryFile(bytes.data(), count); };

    {
        // Seven bytes still hold a whole x. Reading field by field straight into v would store 9
        // there before y failed.
        Core::MemoryFile file = truncated(7);
        Vector2D v(1, 2);
        EXPECT_FALSE(v.Load(file));
        EXPECT_TRUE(file.HasFailed());
        EXPECT_EQ(v, Vector2D(1, 2));
    }
    {
        Core::MemoryFile file = truncated(15);
        Math::Color c(1, 2, 3, 4);
        file >> c;
        EXPECT_TRUE(file.HasFailed());
        EXPECT_EQ(c, Math::Color(1, 2, 3, 4));
    }
    {
        Core::MemoryFile file = truncated(63);
        // The default-constructed matrix is the identity, which is what must remain after the
        // failed read.
        Math::Matrix4x4 m;
        file >> m;
        EXPECT_TRUE(file.HasFailed());
        EXPECT_EQ(m, Math::IdentityMatrix());
    }
    {
        Core::MemoryFile file = truncated(35);
        Math::Matrix3x3 m;
        EXPECT_FALSE(m.Load(file));
        EXPECT_EQ(m, Math::Matrix3x3());
    }
    {
        Core::MemoryFile file = truncated(15);
        Math::LineSegment2D s(Vector2D(1, 2), Vector2D(3, 4));
        EXPECT_FALSE(s.Load(file));
        EXPECT_EQ(s, Math::LineSegment2D(Vector2D(1, 2), Vector2D(3, 4)));
    }
    {
        // The centre's 8 bytes are complete here and only the radius is short, yet the centre must
        // stay (1, 2) too.
        Core::MemoryFile file = truncated(11);
        Math::Circle2D c(Vector2D(1, 2), 3);
        EXPECT_FALSE(c.Load(file));
        EXPECT_EQ(c, Math::Circle2D(Vector2D(1, 2), 3));
    }
    {
        // A stream that failed earlier fails every later record, even one whose bytes are there.
        Core::MemoryFile file = truncated(16);
        file.MarkFailed();
        Vector2D v(1, 2);
        EXPECT_FALSE(v.Load(file));
        EXPECT_EQ(v, Vector2D(1, 2));
    }
}

}  // namespace
