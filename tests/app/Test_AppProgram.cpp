// The real program under the test display, closed the way a window manager closes a window (WM_DELETE_WINDOW):
// it must end by itself with status 0. Nothing here may make it show a message box.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace {

constexpr int PollMilliseconds = 100;
constexpr int MaxPolls = 600;  // a minute: far beyond the few seconds start-up takes under the sanitizers

bool Spawn(const char* path, char* const arguments[], pid_t& pid)
{
    return posix_spawn(&pid, path, nullptr, nullptr, arguments, environ) == 0;
}

// Runs xclose for the window with the program's title and process id; true when it found and closed one.
bool CloseProgramWindow(pid_t program)
{
    std::string programId = std::to_string(program);
    char* const arguments[] = {const_cast<char*>(ZAN_XCLOSE_PATH), const_cast<char*>("Sugarloom"), programId.data(),
                               nullptr};
    pid_t pid = 0;
    if (!Spawn(ZAN_XCLOSE_PATH, arguments, pid))
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(AppProgram, EndsWithStatusZeroWhenTheWindowManagerClosesItsWindow)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
    ASSERT_EQ(access(ZAN_XCLOSE_PATH, X_OK), 0) << "the xclose tool is missing: " << ZAN_XCLOSE_PATH;

    char* const arguments[] = {const_cast<char*>(ZAN_SUGARLOOM_PATH), nullptr};
    pid_t program = 0;
    ASSERT_TRUE(Spawn(ZAN_SUGARLOOM_PATH, arguments, program));
    bool closed = false;
    bool ended = false;
    int status = 0;
    for (int poll = 0; poll < MaxPolls && !ended; ++poll) {
        usleep(PollMilliseconds * 1000);
        ended = waitpid(program, &status, WNOHANG) == program;
        if (!ended && !closed)
            closed = CloseProgramWindow(program);  // retried until the window exists and carries its title
    }
    if (!ended) {
        kill(program, SIGKILL);
        waitpid(program, &status, 0);
        FAIL() << (closed ? "the program did not end after its window was closed" : "no program window appeared");
    }
    EXPECT_TRUE(closed) << "the program ended before its window was closed";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
