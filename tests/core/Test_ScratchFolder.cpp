// The scratch folder every test program makes for itself (tests/support/TestMain): it belongs to the process that
// made it. A death test's child, whether run anew or forked, makes none of its own to leave behind, and a forked child
// that leaves by exit does not take its parent's with it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

// Sets an environment variable for the scope, then puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name(name)
    {
        if (const char* present = std::getenv(name))
            previous = present;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

// Sets gtest's death-test style for the scope.
class ScopedDeathTestStyle {
public:
    explicit ScopedDeathTestStyle(const char* style) : previous(GTEST_FLAG_GET(death_test_style))
    {
        GTEST_FLAG_SET(death_test_style, style);
    }
    ~ScopedDeathTestStyle() { GTEST_FLAG_SET(death_test_style, previous); }
    ScopedDeathTestStyle(const ScopedDeathTestStyle&) = delete;
    ScopedDeathTestStyle& operator=(const ScopedDeathTestStyle&) = delete;

private:
    std::string previous;
};

TEST(ScratchFolder, DeathTestChildrenLeaveNoFolderAndKeepTheirParents)
{
    namespace fs = std::filesystem;
    const fs::path scratch = ::testing::TempDir();
    ASSERT_TRUE(fs::is_directory(scratch));
    // The child run anew takes its temporary folder from TMPDIR: one of its own would show there. It ends by _exit,
    // which runs no exit handler. (It runs this test again up to the death test, in its parent's scratch folder.)
    const fs::path temporary = scratch / "child_temporary";
    fs::create_directories(temporary);
    {
        const ScopedDeathTestStyle style("threadsafe");
        const ScopedVariable variable("TMPDIR", temporary.string());
        EXPECT_EXIT(_exit(0), ::testing::ExitedWithCode(0), "");
    }
    EXPECT_TRUE(fs::is_empty(temporary));
    fs::remove(temporary);
    {
        const ScopedDeathTestStyle style("fast");
        EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
    }
    EXPECT_TRUE(fs::is_directory(scratch));
}

}  // namespace
