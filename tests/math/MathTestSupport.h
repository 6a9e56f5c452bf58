#pragma once

#include "math/Math_Matrix3x3.h"
#include "math/Math_Vector2D.h"
#include "math/Math_Vector3D.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <ostream>

namespace Math {

// Printers so that failed expectations show the values.
inline void PrintTo(const Vector2D& v, std::ostream* out)
{
    *out << "(" << v.x << ", " << v.y << ")";
}

inline void PrintTo(const Vector3D& v, std::ostream* out)
{
    *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

}  // namespace Math

namespace MathTest {

// An output value no operation computes: a result left unwritten keeps it.
inline const Math::Vector2D Untouched(-777.0f, 888.0f);

inline ::testing::AssertionResult Near(const Math::Vector2D& actual, const Math::Vector2D& expected,
                                       float tolerance = 1e-5f)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not near (" << expected.x
                                         << ", " << expected.y << ")";
}

inline ::testing::AssertionResult Near(const Math::Vector3D& actual, const Math::Vector3D& expected,
                                       float tolerance = 1e-5f)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Checks an output that the operation either wrote (expected set) or left alone (expected empty).
inline void ExpectPoint(const Math::Vector2D& actual, const std::optional<Math::Vector2D>& expected)
{
    if (expected)
        EXPECT_TRUE(Near(actual, *expected));
    else
        EXPECT_EQ(actual, Untouched);
}

// The nine elements in row-major (stream) order.
inline std::array<float, 9> Elements(const Math::Matrix3x3& m)
{
    return {m.Ma00, m.Ma01, m.Ma02, m.Ma10, m.Ma11, m.Ma12, m.Ma20, m.Ma21, m.Ma22};
}

}  // namespace MathTest
