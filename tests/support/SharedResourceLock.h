#pragma once

// Every program of a build reads the one resource tree the build baked (through the Resources link beside it). A
// test that puts a file of its own into the tree for a while, and a test that checks the baked files themselves,
// hold this lock so they never meet: an exclusive flock on a file at the tree's root, waited for. One process may
// hold it several times at once (an flock belongs to its open file, so the process opens that file only once).

#include "platform/PAL_Paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace TestSupport {

class SharedResourceLock {
public:
    SharedResourceLock()
    {
        if (holders++ == 0) {
            const std::string path = std::string(PAL::GetExecutableDirectory()) + "/Resources/.test-lock";
            descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (descriptor >= 0)
                ::flock(descriptor, LOCK_EX);
        }
    }
    ~SharedResourceLock()
    {
        if (--holders == 0 && descriptor >= 0) {
            ::close(descriptor);
            descriptor = -1;
        }
    }
    SharedResourceLock(const SharedResourceLock&) = delete;
    SharedResourceLock& operator=(const SharedResourceLock&) = delete;

private:
    static inline int holders = 0;
    static inline int descriptor = -1;
};

}  // namespace TestSupport
