#pragma once

#include "core/Core_Memory.h"
#include "platform/PAL_ThreadManager.h"

namespace Core {

// Holds the memory mutex for the scope. The handle is read once, so the unlock always matches the lock even
// if core start-up or shutdown changes the global handle meanwhile; a null handle locks nothing.
class MemoryLock {
public:
    MemoryLock() noexcept : mutex(MemoryMutex), locked(PAL::ThreadManager::LockMutex(mutex)) {}
    ~MemoryLock()
    {
        if (locked)
            PAL::ThreadManager::UnlockMutex(mutex);
    }
    MemoryLock(const MemoryLock&) = delete;
    MemoryLock& operator=(const MemoryLock&) = delete;

private:
    PAL::MutexHandle mutex;
    bool locked;
};

}  // namespace Core
