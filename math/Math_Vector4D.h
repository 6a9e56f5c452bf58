#pragma once

namespace Math {

// Four 32-bit floats; the plane code reads them as the coefficients a, b, c, d of a*x + b*y + c*z + d = 0.
class Vector4D {
public:
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    constexpr Vector4D() = default;
    constexpr Vector4D(float aValue, float bValue, float cValue, float dValue)
        : a(aValue), b(bValue), c(cValue), d(dValue)
    {}

    void Set(float aValue, float bValue, float cValue, float dValue)
    {
        a = aValue;
        b = bValue;
        c = cValue;
        d = dValue;
    }

    bool operator==(const Vector4D& other) const
    {
        return a == other.a && b == other.b && c == other.c && d == other.d;
    }
    bool operator!=(const Vector4D& other) const { return !(*this == other); }
};

}  // namespace Math
