#include "core/Core_Startup.h"

#include "core/Core_Memory.h"
#include "platform/PAL_Clock.h"
#include "platform/PAL_Heap.h"

namespace {

int32_t startupCount = 0;

}  // namespace

Core::Startup::Startup()
{
    if (startupCount++ > 0)
        return;
    SetMemoryMutexActive(true);
    highResolutionClock = SelectTimeSource();
    PAL::KeepFreedHeapMemory();
}

Core::Startup::~Startup()
{
    if (startupCount <= 0 || --startupCount > 0)
        return;
    // The handle is cleared; the mutex itself is never destroyed, so a thread that read the handle just
    // before still uses a valid one.
    SetMemoryMutexActive(false);
    // The clock source stays selected; the whole-millisecond source changes no system timer setting here.
}

int32_t Core::Startup::GetCount()
{
    return startupCount;
}
