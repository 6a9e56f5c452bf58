#pragma once
// Narrows the processors the calling thread may run on, as taskset or a container's CPU set narrows a process's,
// for as long as the mask lives; the thread's own mask comes back afterwards. Threads started meanwhile inherit it.

#include <sched.h>

namespace TestSupport {

class ProcessorMask {
public:
    // To the first `count` processors the thread may use now; IsNarrowed is false (and nothing changes) when it
    // may use fewer.
    explicit ProcessorMask(int count)
    {
        CPU_ZERO(&saved);
        if (sched_getaffinity(0, sizeof saved, &saved) != 0 || CPU_COUNT(&saved) < count)
            return;
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
            if (CPU_ISSET(cpu, &saved)) {
                CPU_SET(cpu, &narrowed);
                ++taken;
            }
        }
        narrowedNow = sched_setaffinity(0, sizeof narrowed, &narrowed) == 0;
    }
    ~ProcessorMask()
    {
        if (narrowedNow)
            (void)sched_setaffinity(0, sizeof saved, &saved);
    }
    ProcessorMask(const ProcessorMask&) = delete;
    ProcessorMask& operator=(const ProcessorMask&) = delete;

    [[nodiscard]] bool IsNarrowed() const { return narrowedNow; }

private:
    cpu_set_t saved;
    bool narrowedNow = false;
};

}  // namespace TestSupport
