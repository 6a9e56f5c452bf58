#pragma once

#include "core/Core_Memory.h"
#include "platform/PAL_FastMutex.h"

namespace Core {

// Holds the memory mutex for the scope. The handle is read once, so the unlock always matches the lock even
// if core start-up or shutdown changes the global handle meanwhile (the mutex itself is never destroyed); a
// null handle locks nothing.
class MemoryLock {
public:
    MemoryLock() noexcept : mutex(MemoryMutex.load(std::memory_order_acquire))
    {
        if (mutex != nullptr)
            mutex->Lock();
    }
    ~MemoryLock()
    {
        if (mutex != nullptr)
            mutex->Unlock();
    }
    MemoryLock(const MemoryLock&) = delete;
    MemoryLock& operator=(const MemoryLock&) = delete;

private:
    PAL::FastMutex* mutex;
};

}  // namespace Core
