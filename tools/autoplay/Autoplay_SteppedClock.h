#pragma once
// The process clock while a play runs (Core::SetTimeSource): it reads frame x 1000/60 ms and moves only when the
// runner steps it, once before every frame after the first, so every measured frame lasts exactly 1/60 s and a
// run repeats to the last bit whatever the machine's speed or uptime. Installed for its lifetime, after core
// start-up (which selects the real clock) and before the game exists, so that every stopwatch the game and its
// threads start reads this clock.

#include "platform/PAL_Clock.h"

#include <cstdint>

namespace Autoplay {

class SteppedClock {
public:
    static constexpr double FrameMilliseconds = 1000.0 / 60.0;

    // Installs the clock at frame 0.
    SteppedClock();
    // Puts back the source that was selected before.
    ~SteppedClock();
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    void Step();
    [[nodiscard]] std::uint32_t GetFrame() const;

private:
    // The source itself: a plain function, read from any thread.
    static double Read();

    Core::TimeSource previous;
};

}  // namespace Autoplay
