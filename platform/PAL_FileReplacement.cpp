#include "platform/PAL_FileReplacement.h"

#include "platform/PAL_FileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <vector>

namespace {

// A part file is named after its target, hidden, with the process id and a per-process count:
// ".<target name>.<pid>.<count>.part". The target's name is cut to this many bytes so that the part's name stays
// within the file system's 255-byte limit on a name even when the target's own name is long.
constexpr std::size_t MaxPartNameBytes = 128;
// Names taken by another writer (O_EXCL refuses them) are skipped; this many in a row means something is wrong.
constexpr int MaxPartAttempts = 64;
// Read, write and execute for owner, group and others; a replacement never takes set-id or sticky bits.
constexpr mode_t PermissionBits = 0777;
constexpr std::string_view PartSuffix = ".part";

std::atomic<unsigned> partCount{0};

// How every part file name of a target starts: the dot that hides it, the target's name cut short, and a dot.
std::string PartPrefix(const std::string& name)
{
    return "." + name.substr(0, MaxPartNameBytes) + ".";
}

bool AllDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The process id in the name of one of the target's part files ("<prefix><pid>.<count>.part"); 0 for any
// other name.
pid_t PartWriter(std::string_view entry, std::string_view prefix)
{
    if (entry.size() <= prefix.size() + PartSuffix.size() || entry.substr(0, prefix.size()) != prefix ||
        entry.substr(entry.size() - PartSuffix.size()) != PartSuffix)
        return 0;
    const std::string_view middle = entry.substr(prefix.size(), entry.size() - prefix.size() - PartSuffix.size());
    const std::size_t dot = middle.find('.');
    if (dot == std::string_view::npos || !AllDigits(middle.substr(0, dot)) || !AllDigits(middle.substr(dot + 1)))
        return 0;
    pid_t writer = 0;
    const auto parsed = std::from_chars(middle.data(), middle.data() + dot, writer);
    return parsed.ec == std::errc() ? writer : 0;
}

// True only when no process with the id runs: one that runs as another user still counts as running.
bool ProcessIsGone(pid_t process)
{
    return process > 0 && kill(process, 0) != 0 && errno == ESRCH;
}

// Removes the target's part files whose writers no longer run. Best effort: a part file that cannot be removed
// costs nothing but its space. This process's own are left alone, since another writer here may be filling one.
void RemoveStaleParts(const std::string& folder, const std::string& name)
{
    std::vector<std::string> entries;
    if (!PAL::ListDirectory(folder.empty() ? "." : folder.c_str(), entries))
        return;
    const std::string prefix = PartPrefix(name);
    const pid_t self = getpid();
    for (const std::string& entry : entries) {
        const pid_t writer = PartWriter(entry, prefix);
        if (writer != self && ProcessIsGone(writer))
            unlink((folder + entry).c_str());
    }
}

// Makes the rename itself durable. Best effort: some file systems refuse to sync a folder, and by now the
// target already holds the whole new file, so reporting a failure here would misstate what is on the disk.
void SyncFolder(const std::string& folder)
{
    const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    (void)fsync(descriptor);
    close(descriptor);
}

}  // namespace

namespace PAL {

FileReplacement::~FileReplacement()
{
    Discard();
}

bool FileReplacement::Fail(int number)
{
    if (error == 0)
        error = number != 0 ? number : EIO;
    return false;
}

bool FileReplacement::Open(const char* path)
{
    Discard();
    error = 0;
    target.clear();
    if (path == nullptr || path[0] == '\0')
        return Fail(EINVAL);

    // A path that is not a regular file is refused before anything is made beside it.
    struct stat status {};
    bool keepPermissions = false;
    if (stat(path, &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return Fail(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
        keepPermissions = true;
    } else if (errno != ENOENT) {
        return Fail(errno);
    }

    target = path;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        return Fail(EISDIR);
    RemoveStaleParts(folder, name);
    return CreatePart(folder, name, keepPermissions ? status.st_mode & PermissionBits : 0u);
}

bool FileReplacement::CreatePart(const std::string& folder, const std::string& name, unsigned permissions)
{
    const std::string stem = folder + PartPrefix(name) + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < MaxPartAttempts; ++attempt) {
        const std::string candidate = stem + std::to_string(partCount.fetch_add(1)) + std::string(PartSuffix);
        const int descriptor = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            return Fail(errno);
        // fchmod is not subject to the umask: the replacement gets exactly the old file's bits.
        if (permissions != 0u && fchmod(descriptor, static_cast<mode_t>(permissions)) != 0) {
            Fail(errno);
            close(descriptor);
            unlink(candidate.c_str());
            return false;
        }
        stream = fdopen(descriptor, "wb");
        if (stream == nullptr) {
            Fail(errno);
            close(descriptor);
            unlink(candidate.c_str());
            return false;
        }
        part = candidate;
        return true;
    }
    return Fail(EEXIST);
}

bool FileReplacement::Write(const void* bytes, std::size_t count)
{
    if (stream == nullptr)
        return Fail(EBADF);
    if (error != 0)
        return false;
    if (count == 0)
        return true;
    errno = 0;
    if (std::fwrite(bytes, 1, count, stream) != count)
        return Fail(errno);
    return true;
}

bool FileReplacement::Commit()
{
    if (stream == nullptr)
        return Fail(EBADF);
    if (error != 0) {
        Discard();
        return false;
    }
    // Each step is checked: stdio's buffer may hold the bytes that do not fit, so a full disk or a file-size
    // limit can first show at the flush, and a delayed write error at the sync or the close.
    errno = 0;
    if (std::fflush(stream) != 0 || fsync(fileno(stream)) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    std::FILE* closing = stream;
    stream = nullptr;
    errno = 0;
    if (std::fclose(closing) != 0 || rename(part.c_str(), target.c_str()) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    part.clear();
    const std::size_t slash = target.rfind('/');
    SyncFolder(slash == std::string::npos ? std::string() : target.substr(0, slash + 1));
    return true;
}

void FileReplacement::Discard()
{
    if (stream != nullptr) {
        std::fclose(stream);
        stream = nullptr;
    }
    if (!part.empty()) {
        unlink(part.c_str());
        part.clear();
    }
}

bool FileReplacement::WriteWhole(const char* path, const void* bytes, std::size_t count, int* why)
{
    FileReplacement file;
    const bool written = file.Open(path) && file.Write(bytes, count) && file.Commit();
    if (!written && why != nullptr)
        *why = file.GetError();
    return written;
}

}  // namespace PAL
