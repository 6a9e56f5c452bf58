// The main of every test program (linked by zan_test). It sets the test environment before anything else runs, so
// a test program started by hand gets the same settings as under CTest, and it installs the live-object check.
//
// Environment defaults (a value already set in the environment is kept, so one run can try another driver):
//   ALSOFT_DRIVERS=null      OpenAL Soft plays into nothing: no sound device needed.
//   GALLIUM_DRIVER=softpipe  Mesa's plain software rasterizer. With llvmpipe, LeakSanitizer's exit scan crashed
//                            inside the driver's memory now and then ("Tracer caught signal 11").
//   LP_NUM_THREADS=0         should llvmpipe be chosen: it rasterizes on the calling thread, deterministically.
// Programs the tests spawn (the game, the recording game) inherit these.
//
// Each run gets a scratch folder of its own (gtest's TempDir), removed at exit: the same program runs whole and
// shuffled at the same time in CI, and fixed file names in a shared folder would collide. A death test's child
// (gtest's threadsafe style runs this main again) works in its parent's folder, which it inherits in TEST_TMPDIR: it
// may end by _exit or a signal, which run no exit handler, so a folder of its own would be left behind.

#include "tests/support/LiveObjectCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

void SetDefault(const char* name, const char* value)
{
    constexpr int KeepExisting = 0;
    setenv(name, value, KeepExisting);
}

bool IsDeathTestChild(int argc, char** argv)
{
    constexpr std::string_view ChildFlag = "--gtest_internal_run_death_test";
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).substr(0, ChildFlag.size()) == ChildFlag)
            return true;
    return false;
}

// Removed at exit only by the process that made it: a forked child (gtest's fast death-test style) shares it and may
// leave by exit.
void UseOwnScratchFolder()
{
    static std::string folder = std::filesystem::temp_directory_path().string() + "/zan_test_XXXXXX";
    static const pid_t owner = getpid();
    if (mkdtemp(folder.data()) == nullptr)
        return;  // gtest's shared default stays
    setenv("TEST_TMPDIR", (folder + "/").c_str(), 1);
    std::atexit([] {
        if (getpid() != owner)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    SetDefault("ALSOFT_DRIVERS", "null");
    SetDefault("GALLIUM_DRIVER", "softpipe");
    SetDefault("LP_NUM_THREADS", "0");
    if (!IsDeathTestChild(argc, argv))
        UseOwnScratchFolder();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ZanTest::LiveObjectCheck);
    return RUN_ALL_TESTS();
}
