#include "platform/PAL_Processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

int PAL::CountUsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(CPU_COUNT(&set), 1);
    // A mask wider than cpu_set_t (more than 1024 processors) does not fit: the machine's count stands in.
    return std::max(int(std::thread::hardware_concurrency()), 1);
}

int PAL::CountHelperThreads(int maxThreads)
{
    return std::max(std::min(CountUsableProcessors() - 1, maxThreads), 1);
}
