#pragma once

#include <cstdint>

// The process clock in milliseconds. One function pointer selects the source; it is chosen once at core
// start-up (Core::Startup) and may be replaced by tests. Before start-up the high-resolution source is read
// directly, so the clock works at any time.
namespace Core {

using TimeSource = double (*)();

// Milliseconds from the selected source. Safe to call from any thread.
double GetTime();

// Probes the monotonic clock and selects it; selects the whole-millisecond source when the probe fails.
// Returns true when the high-resolution source was selected.
bool SelectTimeSource();

// Replaces the selected source (tests inject their own clock); null returns to the unselected state.
void SetTimeSource(TimeSource source);
TimeSource GetTimeSource();

// Monotonic milliseconds with fractions (CLOCK_MONOTONIC).
double HighResolutionTime();

// Whole milliseconds as an unsigned 32-bit count converted to double; wraps after about 49.7 days.
double WholeMillisecondTime();

}  // namespace Core

namespace PAL {

// Suspends the calling thread for the given milliseconds; 0 gives up the rest of the time slice.
void SleepMilliseconds(uint32_t milliseconds);

}  // namespace PAL
