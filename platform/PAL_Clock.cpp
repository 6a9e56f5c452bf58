/*
 * Reads the system clocks as milliseconds in a double, and sleeps in the same unit.
 * SelectTimeSource probes the monotonic clock and stores one of the two readers; GetTime then
 * calls whichever function is stored.
 */
#include "platform/PAL_Clock.h"

#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>

namespace {

constexpr double MillisecondsPerSecond = 1000.0;
constexpr double NanosecondsPerMillisecond = 1.0e6;
constexpr uint64_t WholeMillisecondsPerSecond = 1000;
constexpr uint64_t WholeNanosecondsPerMillisecond = 1000000;

// Read on every GetTime from any thread; relaxed order is enough for a function pointer set once.
std::atomic<Core::TimeSource> selectedSource{nullptr};

}  // namespace

double Core::HighResolutionTime()
{
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return 0.0;
    // For example, 2 s and 500000 ns give 2000 + 0.5 = 2000.5.
    return static_cast<double>(now.tv_sec) * MillisecondsPerSecond +
           static_cast<double>(now.tv_nsec) / NanosecondsPerMillisecond;
}

double Core::WholeMillisecondTime()
{
    timespec now{};
    // The realtime clock is read only when the monotonic one fails; 0 means both failed.
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0 && clock_gettime(CLOCK_REALTIME, &now) != 0)
        return 0.0;
    const uint64_t milliseconds = static_cast<uint64_t>(now.tv_sec) * WholeMillisecondsPerSecond +
                                  static_cast<uint64_t>(now.tv_nsec) / WholeNanosecondsPerMillisecond;
    // Narrowing to 32 bits makes the count wrap: 4294967301 becomes 5.
    return static_cast<double>(static_cast<uint32_t>(milliseconds));
}

double Core::GetTime()
{
    // Loaded once, so the pointer tested is the one called even if another thread stores null in
    // between.
    const TimeSource source = selectedSource.load(std::memory_order_relaxed);
    return source != nullptr ? source() : HighResolutionTime();
}

bool Core::SelectTimeSource()
{
    timespec probe{};
    const bool highResolution = clock_gettime(CLOCK_MONOTONIC, &probe) == 0;
    SetTimeSource(highResolution ? &HighResolutionTime : &WholeMillisecondTime);
    return highResolution;
}

void Core::SetTimeSource(TimeSource source)
{
    selectedSource.store(source, std::memory_order_relaxed);
}

Core::TimeSource Core::GetTimeSource()
{
    return selectedSource.load(std::memory_order_relaxed);
}

void PAL::SleepMilliseconds(uint32_t milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    // 1500 ms splits into 1 s and 500000000 ns; nanosleep rejects a nanosecond field of a whole
    // second or more.
    timespec remaining{static_cast<time_t>(milliseconds / WholeMillisecondsPerSecond),
                       static_cast<long>((milliseconds % WholeMillisecondsPerSecond) * WholeNanosecondsPerMillisecond)};
    // A signal interrupts nanosleep; sleep on for what is left.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}
