#pragma once

// Running programs from the whole-program tests: tools with a bound, processes waited for with a bound, and X
// servers of a test's own. Every wait has a bound, so a program that hangs fails its test instead of stalling it.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace ProgramRun {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

constexpr Milliseconds ToolBound{15000};         // a tool's whole run
constexpr Milliseconds ServerStartBound{60000};  // an X server's start on a loaded machine
constexpr Milliseconds PollInterval{10};

bool IsOnPath(const char* program);

// The arguments as execve takes them; the pointers are valid while `arguments` lives.
std::vector<char*> ArgumentVector(const std::vector<std::string>& arguments);

// Waits for the process at most `bound`, then kills it. The exit status, or -1 when it was killed or signalled.
int WaitForExit(pid_t pid, Milliseconds bound);

// Runs a program (searched on PATH unless the name holds a slash) for at most ToolBound; its standard output is
// collected in `output`. The exit status, or -1 when it could not start, was killed or was signalled.
int RunTool(const std::vector<std::string>& arguments, std::string* output = nullptr);

// An X server of the test's own (Xvfb) with one screen, named by DISPLAY while it runs; the name DISPLAY had
// before comes back when it stops. Programs started meanwhile inherit it.
class OwnXServer {
public:
    OwnXServer() = default;
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // Starts a server with a screen of the given size ("1280x1024") and waits until it takes clients. False, with
    // the reason in `error`, when it did not.
    bool Start(const std::string& size, std::string& error);
    // Ends the server, which closes every connection to it. False when it did not end within ToolBound.
    bool Stop();

private:
    bool EndServer();

    pid_t server = 0;
    std::optional<std::string> savedDisplay;
};

}  // namespace ProgramRun
