/*
 * Finds where the running program lies and turns engine paths, with either separator and differing
 * letter case, into native ones. The location is read on first use and kept for the process, and
 * the getters hand out pointers into it. The shorter mappings end in the two-argument NativePath,
 * which walks the text component by component and lists a directory only when the exact name is
 * missing there. IsSafeName stands apart: it judges a name by its text and touches no files.
 */
#include "platform/PAL_Paths.h"

#include "platform/PAL_FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace {

constexpr char Separator = '/';
constexpr char EngineSeparator = '\\';
constexpr size_t InitialLinkBufferBytes = 1024;
constexpr size_t MaximumLinkBufferBytes = 1u << 16;  // far beyond PATH_MAX; guards the growth loop

struct ExecutableLocation {
    std::string path;
    std::string name;
    std::string directory;
};

std::string ReadExecutablePath()
{
    for (size_t capacity = InitialLinkBufferBytes; capacity <= MaximumLinkBufferBytes; capacity *= 2) {
        std::string buffer(capacity, '\0');
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        // readlink neither terminates the text nor reports truncation, so a length that fills the
        // buffer may be a cut path: 1024 bytes into 1024 leads to a retry with 2048.
        if (static_cast<size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<size_t>(length));
            return buffer;
        }
    }
    return std::string();
}

const ExecutableLocation& Executable()
{
    // Built once even when several threads call first, and not changed afterwards, so the pointers
    // the getters return stay valid while the program runs.
    static const ExecutableLocation location = [] {
        ExecutableLocation result;
        result.path = ReadExecutablePath();
        const size_t split = result.path.rfind(Separator);
        // "/opt/game/run" gives the name "run" and the directory "/opt/game".
        result.name = split == std::string::npos ? result.path : result.path.substr(split + 1);
        result.directory = split == std::string::npos ? result.path : result.path.substr(0, split);
        return result;
    }();
    return location;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool EntryExists(const std::string& path)
{
    struct stat status {};
    // lstat does not follow links, so a dangling link counts as existing and keeps its spelling.
    return lstat(path.c_str(), &status) == 0;
}

std::optional<std::string> FindIgnoringCase(const std::string& directory, const std::string& name)
{
    std::vector<std::string> entries;
    // An empty directory stands for the root: NativeFileName passes "" as the base of an absolute
    // path.
    if (!PAL::ListDirectory(directory.empty() ? "/" : directory.c_str(), entries))
        return std::nullopt;
    for (const std::string& entry : entries)
        if (EqualsIgnoringCase(entry, name))
            return entry;
    return std::nullopt;
}

void AppendComponent(std::string& path, const std::string& component)
{
    if (path.empty() || path.back() != Separator)
        path += Separator;
    path += component;
}

}  // namespace

const char* PAL::GetExecutablePath()
{
    return Executable().path.c_str();
}

const char* PAL::GetExecutableName()
{
    return Executable().name.c_str();
}

const char* PAL::GetExecutableDirectory()
{
    return Executable().directory.c_str();
}

std::string PAL::NativePath(const char* literal)
{
    return NativePath(GetExecutableDirectory(), literal);
}

std::string PAL::NativeFileName(const char* path)
{
    if (path == nullptr)
        return std::string();
    return path[0] == '/' ? NativePath("", path) : NativePath(".", path);
}

std::string PAL::NativePath(const char* directory, const char* literal)
{
    std::string result = directory != nullptr ? directory : "";
    const std::string_view text = literal != nullptr ? literal : "";

    // Once a component is missing, nothing below it can exist: the rest is appended as written.
    bool resolving = true;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = begin;
        while (end < text.size() && text[end] != Separator && text[end] != EngineSeparator)
            ++end;
        // A leading or doubled separator gives an empty component, which is skipped, so "\a\\b"
        // adds "/a/b".
        if (end > begin) {
            const std::string component(text.substr(begin, end - begin));
            std::string exact = result;
            AppendComponent(exact, component);
            if (resolving && !EntryExists(exact)) {
                const std::optional<std::string> match = FindIgnoringCase(result, component);
                // With base "/opt/game" and literal "\Resources\a.png", a folder "resources" on
                // disk makes result "/opt/game/resources", and "a.png" is then looked up below
                // that.
                if (match) {
                    AppendComponent(result, *match);
                    begin = end + 1;
                    continue;
                }
                resolving = false;
            }
            result = std::move(exact);
        }
        begin = end + 1;
    }
    const bool trailingSeparator = !text.empty() && (text.back() == Separator || text.back() == EngineSeparator);
    // The loop drops a closing separator, so it is put back here; "/" on an empty base becomes "/"
    // this way.
    if (trailingSeparator && (result.empty() || result.back() != Separator))
        result += Separator;
    return result;
}

bool PAL::IsSafeName(std::string_view name)
{
    // Two dots are refused anywhere in the name, so "a..b" fails as well.
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos)
        return false;
    for (const char c : name)
        if (c == Separator || c == EngineSeparator || c == '\0')
            return false;
    return true;
}
