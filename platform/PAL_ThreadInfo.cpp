#include "platform/PAL_ThreadInfo.h"

#include "platform/PAL_Clock.h"

namespace {

constexpr uint32_t SleepStepMilliseconds = 1;  // the stop latency of InterruptibleSleep

}  // namespace

bool PAL::ThreadInfo::ShouldRun()
{
    if (!stopRequested.load(std::memory_order_acquire) && manager.load(std::memory_order_acquire) != nullptr)
        return true;
    result.store(-1, std::memory_order_relaxed);
    return false;
}

bool PAL::InterruptibleSleep(uint32_t milliseconds, ThreadInfo* thread)
{
    if (thread == nullptr || milliseconds == 0) {
        SleepMilliseconds(milliseconds);
        return true;
    }
    // Wall time from the monotonic clock: the process clock may be pinned (tests replace its source), and the
    // sleep must still end.
    const double start = Core::HighResolutionTime();
    for (;;) {
        if (!thread->ShouldRun())
            return false;
        SleepMilliseconds(SleepStepMilliseconds);
        if (Core::HighResolutionTime() - start >= milliseconds)
            return true;
    }
}
