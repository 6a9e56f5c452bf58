#pragma once

namespace Core {
class File;
}

namespace Math {

// An RGBA colour of four 32-bit floats; users give their own defaults (white, opaque black).
class Color {
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    bool operator==(const Color& other) const { return r == other.r && g == other.g && b == other.b && a == other.a; }
    bool operator!=(const Color& other) const { return !(*this == other); }
};

// r, g, b, a as four little-endian floats (16 bytes). Reading leaves the colour unchanged on a failed read.
Core::File& operator<<(Core::File& file, const Color& color);
Core::File& operator>>(Core::File& file, Color& color);

}  // namespace Math
