// The main of every test program (linked by zan_test). It sets the test environment before anything else runs, so
// a test program started by hand gets the same settings as under CTest, and it installs the live-object check.
//
// Environment defaults (a value already set in the environment is kept, so one run can try another driver):
//   ALSOFT_DRIVERS=null      OpenAL Soft plays into nothing: no sound device needed.
//   GALLIUM_DRIVER=softpipe  Mesa's plain software rasterizer. With llvmpipe, LeakSanitizer's exit scan crashed
//                            inside the driver's memory now and then ("Tracer caught signal 11").
//   LP_NUM_THREADS=0         should llvmpipe be chosen: it rasterizes on the calling thread, deterministically.
// Programs the tests spawn (the game, the recording game) inherit these.

#include "tests/support/LiveObjectCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void SetDefault(const char* name, const char* value)
{
    constexpr int KeepExisting = 0;
    setenv(name, value, KeepExisting);
}

}  // namespace

int main(int argc, char** argv)
{
    SetDefault("ALSOFT_DRIVERS", "null");
    SetDefault("GALLIUM_DRIVER", "softpipe");
    SetDefault("LP_NUM_THREADS", "0");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ZanTest::LiveObjectCheck);
    return RUN_ALL_TESTS();
}
