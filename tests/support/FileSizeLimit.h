#pragma once

// A file-size limit for the tests of writes cut short: while one is held, a write that would take any file of the
// process past the limit writes what fits and then fails with EFBIG, as on a full disk. SIGXFSZ, which would
// otherwise end the process, is ignored meanwhile. Both are put back when it goes, so the limit never reaches
// another test. Hold one only around the write under test: it limits every file of the process, a log that
// standard output is redirected to included.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace TestSupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_NE(previousSignal, SIG_ERR);
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit()
    {
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
        if (previousSignal != SIG_ERR)
            std::signal(SIGXFSZ, previousSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous{};
    void (*previousSignal)(int) = SIG_ERR;
};

}  // namespace TestSupport
