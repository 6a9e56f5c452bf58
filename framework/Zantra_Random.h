#pragma once
// The random draws of particle effects, all on the process-wide generator (PAL::Random, 0..32767), so a
// seeded run repeats exactly. u below is the generator's value divided by 32767: 0 <= u <= 1, drawn anew at
// every call.
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"

namespace Zantra {

// a + u * (b - a).
[[nodiscard]] float RandomFloat(float a, float b);
// sign(n) * round(u * |n|), a fraction of exactly one half rounding down; 0 for n = 0. So RandomInt(3)
// gives 0 and 3 half as often as 1 and 2.
[[nodiscard]] int RandomInt(int n);
// a + (b - a) * u, one u for both components.
[[nodiscard]] Math::Vector2D RandomVectorBetween(const Math::Vector2D& a, const Math::Vector2D& b);
// a + (b - a) * u, one u for all four components.
[[nodiscard]] Math::Color RandomColorBetween(const Math::Color& a, const Math::Color& b);
// The vector of the same length turned by degrees counter-clockwise.
[[nodiscard]] Math::Vector2D RotateVector(const Math::Vector2D& v, float degrees);

}  // namespace Zantra
