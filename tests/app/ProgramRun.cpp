/*
 * Runs helper programs for tests as child processes and keeps a private X server for them.
 * Programs start through posix_spawnp with a pipe back to the parent, which polls it in short
 * steps against a deadline, and WaitForExit then reaps the child. OwnXServer points DISPLAY of
 * this process at its server in Start, so programs started afterwards inherit it, and Stop puts
 * the old value back before ending the server.
 */
#include "tests/app/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

bool ProgramRun::IsOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::istringstream directories(path != nullptr ? path : "");
    std::string directory;
    // An unset PATH reads as an empty list and gives false; empty entries are skipped.
    while (std::getline(directories, directory, ':')) {
        if (!directory.empty() && access((directory + "/" + program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// The pointers lead into the strings of arguments, which must outlive the result and stay
// unchanged while it is used.
std::vector<char*> ProgramRun::ArgumentVector(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// The exit code, or -1 when the child was ended by a signal or had to be killed at the bound. The
// state is read before the clock, so a child that has already exited gives its code even with a
// bound of 0.
int ProgramRun::WaitForExit(pid_t pid, Milliseconds bound)
{
    const Clock::time_point deadline = Clock::now() + bound;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this wait without WNOHANG ends soon and leaves no
            // zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(PollInterval);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ProgramRun::RunTool(const std::vector<std::string>& arguments, std::string* output)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv = ArgumentVector(arguments);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The read below reports the end of output only when no process holds the write end, so the
    // parent gives up its copy.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }
    // Read until the tool closes its output or the bound passes; a tool that hangs is killed by WaitForExit.
    const Clock::time_point deadline = Clock::now() + ToolBound;
    std::string collected;
    char buffer[256];
    while (Clock::now() < deadline) {
        pollfd readable{fds[0], POLLIN, 0};
        // A timeout or an interrupted poll both go round again, until the deadline.
        if (poll(&readable, 1, int(PollInterval.count())) <= 0)
            continue;
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        collected.append(buffer, size_t(got));
    }
    close(fds[0]);
    if (output != nullptr)
        *output = collected;
    // Reading and exiting share one ToolBound: a tool that took 3/4 of it to close its output has
    // 1/4 left to exit.
    const Clock::time_point now = Clock::now();
    const Milliseconds left =
        now < deadline ? std::chrono::duration_cast<Milliseconds>(deadline - now) : Milliseconds(0);
    return WaitForExit(pid, left);
}

ProgramRun::OwnXServer::~OwnXServer()
{
    Stop();
}

// The server picks a free display number and writes it to the pipe once it takes clients.
bool ProgramRun::OwnXServer::Start(const std::string& size, std::string& error)
{
    if (!IsOnPath("Xvfb")) {
        error = "needs Xvfb (scripts/install-deps installs it)";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        error = "no pipe for Xvfb's display number";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The write end keeps its number across the spawn, so Xvfb can be told it as text. A size of
    // "1024x768" becomes the screen "1024x768x24".
    const std::vector<std::string> arguments = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset", "-nolisten", "tcp", "-screen", "0", size + "x24"};
    std::vector<char*> argv = ArgumentVector(arguments);
    const int spawned = posix_spawnp(&server, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        // A failed spawn leaves the pid unspecified; 0 marks that no server runs, which Stop
        // relies on.
        server = 0;
        close(fds[0]);
        error = "Xvfb did not start";
        return false;
    }
    std::string number;
    const Clock::time_point deadline = Clock::now() + ServerStartBound;
    // The number may arrive in pieces, so only the newline shows it is whole: "9" and then "9\n"
    // give ":99".
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd readable{fds[0], POLLIN, 0};
        if (poll(&readable, 1, int(PollInterval.count())) <= 0)
            continue;
        char buffer[16];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, size_t(got));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        error = "Xvfb gave no display number";
        EndServer();
        return false;
    }
    const char* display = std::getenv("DISPLAY");
    // An empty optional records that DISPLAY was unset, so Stop removes it again instead of
    // setting it to an empty string.
    savedDisplay = display != nullptr ? std::optional<std::string>(display) : std::nullopt;
    setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
    return true;
}

bool ProgramRun::OwnXServer::Stop()
{
    // Makes a second Stop, or the destructor after one, leave DISPLAY alone.
    if (server == 0)
        return true;
    if (savedDisplay)
        setenv("DISPLAY", savedDisplay->c_str(), 1);
    else
        unsetenv("DISPLAY");
    savedDisplay.reset();
    return EndServer();
}

bool ProgramRun::OwnXServer::EndServer()
{
    kill(server, SIGTERM);
    // True only when the server exits by itself within ToolBound; death by a signal counts as
    // false.
    const bool ended = WaitForExit(server, ToolBound) >= 0;
    server = 0;
    return ended;
}
