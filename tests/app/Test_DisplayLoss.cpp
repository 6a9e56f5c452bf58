// The real program losing its window or its display under it, on X servers of the test's own: its window destroyed
// by another client (as `xdotool windowclose` does), in full screen on a 1024x768 screen and in a window on a
// 1280x1024 one, and its X server ended. Each time the program must end by itself, with a failure status and one
// line of its own naming what was lost. In full screen the error of a swap on the destroyed window must not lead to
// the display mode being changed back from inside Xlib's error handling, which waits there for ever.

#include "tests/app/ProgramRun.h"
#include "window/PAL_FailureReport.h"
#include "window/PAL_LastError.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace ProgramRun;

constexpr Milliseconds StartBound{60000};  // a program start under the sanitizers takes a few seconds
// The most a lost program may take to end. What is caught is a program that never ends; one under the sanitizers
// on a busy machine takes seconds to finish loading its first level and to check its heap at exit.
constexpr Milliseconds EndBound{30000};
constexpr Milliseconds RoundPause{400};  // each round loses the program this much later than the one before

enum class Loss { Window, Server };

struct LossCase {
    const char* name;
    const char* screen;
    Loss loss;
    int rounds;
    const char* lineStart;  // what the program's own line about the loss begins with
};

void PrintTo(const LossCase& loss, std::ostream* out)
{
    *out << loss.name;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

class DisplayLoss : public ::testing::TestWithParam<LossCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(IsOnPath("xdotool")) << "needs xdotool (scripts/install-deps installs it)";
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr ? temporary : "/tmp") + "/zan_loss_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        errorPath = directory + "/stderr.txt";
    }

    void TearDown() override
    {
        if (program != 0)
            WaitForExit(program, Milliseconds(0));
        std::remove(errorPath.c_str());
        if (!directory.empty())
            rmdir(directory.c_str());
    }

    // Starts the program on the current DISPLAY with its standard error in a file, and waits for its window to
    // show, which it does once the screen mode is set.
    void Launch()
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        char* const arguments[] = {const_cast<char*>(ZAN_SUGARLOOM_PATH), nullptr};
        const int spawned = posix_spawn(&program, ZAN_SUGARLOOM_PATH, &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
        const Clock::time_point deadline = Clock::now() + StartBound;
        while (window.empty() && Clock::now() < deadline) {
            ASSERT_EQ(waitpid(program, nullptr, WNOHANG), 0) << "the program ended before its window showed";
            std::string found;
            // --sync waits for the window; RunTool's bound keeps that wait finite, so it is retried.
            if (RunTool({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Sugarloom$"}, &found) == 0)
                std::istringstream(found) >> window;
        }
        ASSERT_FALSE(window.empty()) << "no program window appeared";
    }

    // One round: a program started, lost after the pause, and ended. Its standard error must hold only its line
    // about the loss (a sound line aside, which tells of the machine, not of the loss).
    void PlayRound(int round, OwnXServer& server)
    {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        window.clear();
        Launch();
        ASSERT_FALSE(HasFatalFailure());
        std::this_thread::sleep_for(RoundPause * round);
        if (GetParam().loss == Loss::Window)
            ASSERT_EQ(RunTool({"xdotool", "windowclose", window}), 0);
        else
            ASSERT_TRUE(server.Stop()) << "Xvfb did not stop";
        const int status = WaitForExit(program, EndBound);
        program = 0;
        EXPECT_EQ(status, PAL::ExitStatusForError(PAL::ErrorCode::WindowSystemLost))
            << (status < 0 ? "the program did not end in time, or a signal ended it" : "");
        std::vector<std::string> lines;
        for (const std::string& line : ReadLines(errorPath)) {
            if (line.rfind("sound: ", 0) != 0)
                lines.push_back(line);
        }
        ASSERT_EQ(lines.size(), 1u) << "standard error:\n" << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0].rfind(GetParam().lineStart, 0), 0u) << lines[0];
    }

    std::string directory, errorPath;
    pid_t program = 0;
    std::string window;
};

TEST_P(DisplayLoss, TheProgramEndsPromptlyWithItsOwnLineAndAFailureStatus)
{
    for (int round = 0; round < GetParam().rounds && !HasFailure(); ++round) {
        OwnXServer server;
        std::string error;
        ASSERT_TRUE(server.Start(GetParam().screen, error)) << error;
        PlayRound(round, server);
    }
}

INSTANTIATE_TEST_SUITE_P(
    App, DisplayLoss,
    ::testing::Values(
        // The screen has a 1024x768 mode: the program goes full screen.
        LossCase{"FullScreenWindowDestroyed", "1024x768", Loss::Window, 5, "display: the game's window "},
        // No mode of the window's size: the program stays a window.
        LossCase{"WindowDestroyed", "1280x1024", Loss::Window, 3, "display: the game's window "},
        LossCase{"ServerEnded", "1024x768", Loss::Server, 2, "display: the connection to the X server "}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

}  // namespace
