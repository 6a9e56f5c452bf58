#include "platform/PAL_Random.h"

#include <atomic>

namespace {

// PCG32 (XSH-RR): 64-bit linear congruential state, 32-bit output by xorshift and a data-dependent rotation.
constexpr uint64_t Multiplier = 6364136223846793005ull;
constexpr uint64_t Stream = 54;                      // the reference generator's demonstration stream
constexpr uint64_t Increment = (Stream << 1u) | 1u;  // must be odd; fixed so sequences never change
constexpr uint32_t DefaultSeed = 1;
constexpr int OutputShift = 17;  // keeps the top 15 bits, the best-mixed ones: 0..32767

static_assert((0xFFFFFFFFu >> OutputShift) == static_cast<uint32_t>(PAL::RandomMaximum),
              "the output shift must yield exactly the random range");

constexpr uint64_t Advance(uint64_t state)
{
    return state * Multiplier + Increment;
}

constexpr uint64_t StateForSeed(uint32_t seed)
{
    return Advance(Advance(0) + seed);
}

uint32_t Output(uint64_t state)
{
    const uint32_t xorShifted = static_cast<uint32_t>(((state >> 18u) ^ state) >> 27u);
    const uint32_t rotation = static_cast<uint32_t>(state >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((0u - rotation) & 31u));
}

std::atomic<uint64_t> generatorState{StateForSeed(DefaultSeed)};

}  // namespace

void PAL::SeedRandom(uint32_t seed)
{
    generatorState.store(StateForSeed(seed), std::memory_order_relaxed);
}

int32_t PAL::Random()
{
    uint64_t current = generatorState.load(std::memory_order_relaxed);
    while (!generatorState.compare_exchange_weak(current, Advance(current), std::memory_order_relaxed)) {
    }
    return static_cast<int32_t>(Output(current) >> OutputShift);
}
