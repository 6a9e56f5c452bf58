#include "tools/autoplay/Autoplay_SteppedClock.h"

#include <atomic>

namespace Autoplay {

namespace {

// Read by the sound engine's thread too. Time is computed from the count rather than summed, so it never drifts.
std::atomic<std::uint32_t> steppedFrames{0};

}  // namespace

SteppedClock::SteppedClock() : previous(Core::GetTimeSource())
{
    steppedFrames.store(0);
    Core::SetTimeSource(&SteppedClock::Read);
}

SteppedClock::~SteppedClock()
{
    if (Core::GetTimeSource() == &SteppedClock::Read)
        Core::SetTimeSource(previous);
}

void SteppedClock::Step()
{
    steppedFrames.fetch_add(1);
}

std::uint32_t SteppedClock::GetFrame() const
{
    return steppedFrames.load();
}

double SteppedClock::Read()
{
    return static_cast<double>(steppedFrames.load(std::memory_order_relaxed)) * FrameMilliseconds;
}

}  // namespace Autoplay
