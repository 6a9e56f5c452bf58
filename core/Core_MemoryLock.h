#pragma once

#include "core/Core_Memory.h"
#include "platform/PAL_FastMutex.h"

namespace Core {

// Holds the memory mutex for the scope.
class MemoryLock {
public:
    MemoryLock() noexcept : mutex(GetMemoryMutex()) { mutex.Lock(); }
    ~MemoryLock() { mutex.Unlock(); }
    MemoryLock(const MemoryLock&) = delete;
    MemoryLock& operator=(const MemoryLock&) = delete;

private:
    PAL::FastMutex& mutex;
};

}  // namespace Core
