#include "core/Core_Startup.h"

#include "core/Core_Memory.h"
#include "platform/PAL_Clock.h"
#include "platform/PAL_ThreadManager.h"

namespace {

int32_t startupCount = 0;

}  // namespace

Core::Startup::Startup()
{
    if (startupCount++ > 0)
        return;
    // From here on every allocation is made under the mutex; a failed creation leaves allocation unlocked.
    MemoryMutex = PAL::CoreThreadManager.CreateMutex(PAL::MutexTypeNormal);
    highResolutionClock = SelectTimeSource();
}

Core::Startup::~Startup()
{
    if (startupCount <= 0 || --startupCount > 0)
        return;
    // Taking the mutex waits out an allocation in progress; with the handle cleared, later allocation runs
    // unlocked. Unlock before destroying: a held mutex is never destroyed.
    const PAL::MutexHandle mutex = MemoryMutex;
    PAL::ThreadManager::LockMutex(mutex);
    MemoryMutex = nullptr;
    PAL::ThreadManager::UnlockMutex(mutex);
    PAL::CoreThreadManager.DestroyMutex(mutex);
    // The clock source stays selected; the whole-millisecond source changes no system timer setting here.
}

int32_t Core::Startup::GetCount()
{
    return startupCount;
}
