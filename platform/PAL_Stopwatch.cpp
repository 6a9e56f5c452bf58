/*
 * Reads the core clock at the start and again at each query while running, so elapsed time is a
 * plain difference.
 */
#include "platform/PAL_Stopwatch.h"

#include "platform/PAL_Clock.h"

void PAL::Stopwatch::Start()
{
    if (running)
        return;
    running = true;
    if (paused) {
        paused = false;
        return;
    }
    start = Core::GetTime();
}

double PAL::Stopwatch::Elapsed() const
{
    return running ? Core::GetTime() - start : stop - start;
}

void PAL::Stopwatch::Reset()
{
    start = 0.0;
    stop = 0.0;
    running = false;
    paused = false;
}
