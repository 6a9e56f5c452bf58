/*
 * Maps values of the platform generator onto ranges of floats, integers, vectors and colors, and
 * turns vectors by an angle. A draw takes one generator value through Unit, except that
 * RandomInt(0) returns without taking one, so adding, dropping or reordering calls changes what a
 * seeded run produces afterwards.
 */
#include "framework/Zantra_Random.h"

#include "framework/Zantra_GameObject.h"
#include "platform/PAL_Random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Zantra {

namespace {

float Unit()
{
    return static_cast<float>(PAL::Random()) / static_cast<float>(PAL::RandomMaximum);
}

}  // namespace

float RandomFloat(float a, float b)
{
    return a + Unit() * (b - a);
}

int RandomInt(int n)
{
    if (n == 0)
        return 0;
    // Widened before abs, because |INT_MIN| does not fit an int.
    const float magnitude = static_cast<float>(std::abs(static_cast<long long>(n)));
    const float x = Unit() * magnitude;
    const float whole = std::trunc(x);
    // For n = 3, x = 1.5 gives 1 and x = 1.8 gives 2; for n = -3 the same draws give -1 and -2.
    long long rounded = static_cast<long long>(whole) + (x - whole > 0.5f ? 1 : 0);
    // |INT_MIN| and a float-rounded INT_MAX lie one past the positive range.
    rounded = std::min(rounded, static_cast<long long>(std::numeric_limits<int>::max()));
    return static_cast<int>(n < 0 ? -rounded : rounded);
}

Math::Vector2D RandomVectorBetween(const Math::Vector2D& a, const Math::Vector2D& b)
{
    // Sharing one u keeps the result on the straight line from a to b; a draw per component would
    // spread it over the whole box between them.
    const float u = Unit();
    return Math::Vector2D(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u);
}

Math::Color RandomColorBetween(const Math::Color& a, const Math::Color& b)
{
    const float u = Unit();
    return Math::Color(a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u);
}

Math::Vector2D RotateVector(const Math::Vector2D& v, float degrees)
{
    const float length = v.Length();
    // A zero vector stays zero, as its length scales the result.
    const float angle = std::atan2(v.y, v.x) + degrees * GameObject::DegreesToRadians;
    return Math::Vector2D(std::cos(angle) * length, std::sin(angle) * length);
}

}  // namespace Zantra
