#pragma once

// The process's soft limit on open descriptors, changed for one test and put back when the test ends. A test that
// opens more sockets than a user's usual soft limit (1024) raises it, up to the hard limit; a test of what happens
// at the limit lowers it to just above the descriptors already open.
//
// While no descriptor is free, UBSan's vptr check takes any object whose type it has not checked before for an
// invalid one (it probes the memory through a pipe, which it can't make). A test at the limit therefore runs only
// code that ran before it lowered the limit, and checks its results once the limit is back.

#include <sys/resource.h>

namespace TestSupport {

class OpenFileLimit {
public:
    OpenFileLimit() { known = getrlimit(RLIMIT_NOFILE, &original) == 0; }
    ~OpenFileLimit() { Restore(); }
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;

    // Raises the soft limit to count where the hard limit allows; true when the soft limit is at least count.
    bool AtLeast(rlim_t count)
    {
        if (!known)
            return false;
        if (original.rlim_cur == RLIM_INFINITY || original.rlim_cur >= count)
            return true;
        if (original.rlim_max != RLIM_INFINITY && original.rlim_max < count)
            return false;
        return SetSoft(count);
    }
    // Sets the soft limit to count (below the descriptors open, it only stops new ones).
    bool SetSoft(rlim_t count)
    {
        rlimit changed = original;
        changed.rlim_cur = count;
        return known && setrlimit(RLIMIT_NOFILE, &changed) == 0;
    }
    void Restore()
    {
        if (known)
            setrlimit(RLIMIT_NOFILE, &original);
    }
    [[nodiscard]] rlim_t Hard() const { return known ? original.rlim_max : 0; }

private:
    rlimit original{};
    bool known = false;
};

}  // namespace TestSupport
