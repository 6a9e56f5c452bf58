#pragma once

#include <cstdint>

// Power-of-two rules for texture sizes. The arguments are positive 32-bit integers; values are treated as
// unsigned bit patterns.
namespace Renderer {

// Exactly one bit set.
[[nodiscard]] bool IsPowerOfTwo(uint32_t value);
// 1 for 0; otherwise the power of two just above the highest set bit (2 for 1, 16 for 8 and for 9); 2^31
// when the highest set bit is bit 31.
[[nodiscard]] uint32_t PowerOfTwoAbove(uint32_t value);
// 1 when the highest set bit is bit 0; the highest power of two not above the value when another bit is also
// set; half of the value when it is itself a power of two.
[[nodiscard]] uint32_t PowerOfTwoBelow(uint32_t value);
// The value itself when it is a power of two; otherwise the closer of PowerOfTwoBelow and PowerOfTwoAbove,
// the upper one on a tie (3 -> 4, 5 -> 4, 6 -> 8, 96 -> 128, 80 -> 64).
[[nodiscard]] uint32_t NearestPowerOfTwo(uint32_t value);

}  // namespace Renderer
