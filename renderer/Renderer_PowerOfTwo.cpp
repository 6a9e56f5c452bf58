/*
 * Finds neighbouring powers of two from the position of the highest set bit, then picks the nearer
 * one by distance.
 */
#include "renderer/Renderer_PowerOfTwo.h"

namespace {

constexpr int HighestBit = 31;

// Index of the highest set bit; -1 for 0.
int HighestSetBit(uint32_t value)
{
    int bit = -1;
    while (value != 0) {
        value >>= 1;
        ++bit;
    }
    return bit;
}

}  // namespace

bool Renderer::IsPowerOfTwo(uint32_t value)
{
    // Subtracting 1 flips the lowest set bit and those below: 8 & 7 is 0, but 12 & 11 is 8.
    return value != 0 && (value & (value - 1)) == 0;
}

uint32_t Renderer::PowerOfTwoAbove(uint32_t value)
{
    const int bit = HighestSetBit(value);
    if (bit < 0)
        return 1;
    // Shifting one further would be a shift by 32, which is undefined for this type.
    if (bit == HighestBit)
        return uint32_t(1) << HighestBit;
    return uint32_t(1) << (bit + 1);
}

uint32_t Renderer::PowerOfTwoBelow(uint32_t value)
{
    const int bit = HighestSetBit(value);
    if (bit <= 0)
        return 1;
    const uint32_t highest = uint32_t(1) << bit;
    // 9 gives 8, while 8 itself gives 4.
    return value == highest ? highest >> 1 : highest;
}

uint32_t Renderer::NearestPowerOfTwo(uint32_t value)
{
    if (IsPowerOfTwo(value))
        return value;
    const uint32_t below = PowerOfTwoBelow(value);
    const uint32_t above = PowerOfTwoAbove(value);
    // Widened: above - value can reach 2^31 and the comparison must not wrap.
    return uint64_t(value) - below < uint64_t(above) - value ? below : above;
}
