#pragma once

#include "platform/PAL_ThreadManager.h"

namespace Network {

// Holds a session's channel lock (a read-write lock) for the scope, for reading or for writing. A null lock
// locks nothing; IsLocked tells.
class ChannelLockScope {
public:
    enum Mode { Read, Write };

    ChannelLockScope(PAL::ReadWriteLockHandle lock, Mode mode)
        : lock(lock), locked(mode == Write ? PAL::ThreadManager::WriteLock(lock) : PAL::ThreadManager::ReadLock(lock))
    {}
    ~ChannelLockScope()
    {
        if (locked)
            PAL::ThreadManager::UnlockReadWrite(lock);
    }
    ChannelLockScope(const ChannelLockScope&) = delete;
    ChannelLockScope& operator=(const ChannelLockScope&) = delete;

    [[nodiscard]] bool IsLocked() const { return locked; }

private:
    PAL::ReadWriteLockHandle lock;
    bool locked;
};

}  // namespace Network
