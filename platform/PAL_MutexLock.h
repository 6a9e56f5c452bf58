#pragma once

#include "platform/PAL_ThreadManager.h"

namespace PAL {

// Holds a PAL mutex for the scope; a null handle locks nothing.
class MutexLock {
public:
    explicit MutexLock(MutexHandle mutex) : mutex(mutex), locked(ThreadManager::LockMutex(mutex)) {}
    ~MutexLock()
    {
        if (locked)
            ThreadManager::UnlockMutex(mutex);
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    [[nodiscard]] bool IsLocked() const { return locked; }

private:
    MutexHandle mutex;
    bool locked;
};

}  // namespace PAL
