#pragma once

namespace Math {

// A homogeneous point; w defaults to 1.
class Point4D {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Point4D() = default;
    constexpr Point4D(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue)
    {}
};

}  // namespace Math
