#include "core/Core_LoadFailureLog.h"

#include "core/Core_FailureReason.h"
#include "platform/PAL_Paths.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <utility>

namespace {

struct LogState {
    std::mutex lock;
    std::vector<Core::LoadFailure> entries;  // guarded by lock, as are the count and the folders
    std::vector<std::string> folders;        // the native paths of the folders reported, without a final '/'
    std::size_t unrecorded = 0;
};

// Never destroyed: a worker thread may still report while the process exits.
LogState& State()
{
    static LogState* const state = new LogState();
    return *state;
}

bool HoldsLocked(const LogState& state, std::string_view path)
{
    return std::any_of(state.entries.begin(), state.entries.end(),
                       [path](const Core::LoadFailure& entry) { return entry.path == path; });
}

bool BelowFolderLocked(const LogState& state, std::string_view native)
{
    return std::any_of(state.folders.begin(), state.folders.end(), [native](const std::string& folder) {
        return native.size() > folder.size() && native.compare(0, folder.size(), folder) == 0 &&
               native[folder.size()] == '/';
    });
}

// The native file name, relative to the executable's directory when it lies below it.
std::string ShownPath(std::string native)
{
    const std::string_view directory = PAL::GetExecutableDirectory();
    if (!directory.empty() && native.size() > directory.size() + 1 &&
        native.compare(0, directory.size(), directory) == 0 && native[directory.size()] == '/')
        native.erase(0, directory.size() + 1);
    native.resize(std::min(native.size(), Core::LoadFailureLog::MaxPathBytes));
    return native;
}

// A name from a script or a message quoting a file's bytes may hold control characters: shown as '?', so that
// no text can start a line of its own or drive the terminal.
std::string Printable(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return text;
}

// One call, so that lines from different threads never interleave.
void PrintLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void PrintReport(const std::string& shownPath, const std::string& why, const char* outcome)
{
    std::string line = "resource: " + Printable(shownPath) + ": " + why;
    if (outcome != nullptr && outcome[0] != '\0')
        line += "; " + Printable(outcome);
    PrintLine(line + '\n');
}

// False for a path already reported; a path that finds the record full is counted, and the first such prints a
// line saying so.
bool IsNew(LogState& state, std::string_view key)
{
    bool full = false;
    {
        const std::lock_guard<std::mutex> hold(state.lock);
        if (HoldsLocked(state, key))
            return false;
        full = state.entries.size() >= Core::LoadFailureLog::MaxEntries;
        if (full && state.unrecorded++ != 0)
            return false;
    }
    if (full)
        PrintLine("resource: more than " + std::to_string(Core::LoadFailureLog::MaxEntries) +
                  " files failed to load; later failures are not reported\n");
    return !full;
}

}  // namespace

bool Core::LoadFailureLog::Report(const char* path, const FailureReason& reason, const char* outcome)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    const std::string_view key = std::string_view(path).substr(0, MaxPathBytes);
    LogState& state = State();
    if (!IsNew(state, key))
        return false;
    // Mapping the name looks at the file system, so it is done outside the lock, once per new path.
    std::string native = PAL::NativeFileName(path);
    const std::string why = Printable(reason.IsSet() ? reason.Text() : "cannot be loaded");
    {
        const std::lock_guard<std::mutex> hold(state.lock);
        // Another thread may have reported the same path meanwhile.
        if (HoldsLocked(state, key) || state.entries.size() >= MaxEntries || BelowFolderLocked(state, native))
            return false;
        state.entries.push_back(LoadFailure{std::string(key), why});
    }
    PrintReport(ShownPath(std::move(native)), why, outcome);
    return true;
}

bool Core::LoadFailureLog::ReportFolder(const char* path, const FailureReason& reason, const char* outcome)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    const std::string_view key = std::string_view(path).substr(0, MaxPathBytes);
    std::string native = PAL::NativeFileName(path);
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    LogState& state = State();
    if (!IsNew(state, key))
        return false;
    const std::string why = Printable(reason.IsSet() ? reason.Text() : "cannot be read");
    {
        const std::lock_guard<std::mutex> hold(state.lock);
        if (HoldsLocked(state, key) || state.entries.size() >= MaxEntries)
            return false;
        state.entries.push_back(LoadFailure{std::string(key), why});
        state.folders.push_back(native);
    }
    // The full path: where the program looked is what a person needs to know.
    native.resize(std::min(native.size(), MaxPathBytes));
    PrintReport(native, why, outcome);
    return true;
}

std::vector<Core::LoadFailure> Core::LoadFailureLog::GetEntries()
{
    LogState& state = State();
    const std::lock_guard<std::mutex> hold(state.lock);
    return state.entries;
}

bool Core::LoadFailureLog::Holds(const char* path)
{
    if (path == nullptr)
        return false;
    LogState& state = State();
    const std::lock_guard<std::mutex> hold(state.lock);
    return HoldsLocked(state, std::string_view(path).substr(0, MaxPathBytes));
}

std::size_t Core::LoadFailureLog::GetUnrecordedCount()
{
    LogState& state = State();
    const std::lock_guard<std::mutex> hold(state.lock);
    return state.unrecorded;
}

void Core::LoadFailureLog::Clear()
{
    LogState& state = State();
    const std::lock_guard<std::mutex> hold(state.lock);
    state.entries.clear();
    state.folders.clear();
    state.unrecorded = 0;
}
