#pragma once

#include <cstdint>

// The process-wide pseudo-random generator (a 32-bit PCG). The same seed gives the same sequence on every
// platform and build, which replays and the network rely on.
namespace PAL {

constexpr int32_t RandomMaximum = 32767;  // every result lies in 0..RandomMaximum

// Restarts the sequence for the given seed.
void SeedRandom(uint32_t seed);

// The next number of the sequence, 0..RandomMaximum. Safe to call from any thread; calls from several
// threads at once each take a distinct step of the one sequence.
int32_t Random();

}  // namespace PAL
