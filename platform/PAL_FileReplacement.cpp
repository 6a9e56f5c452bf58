#include "platform/PAL_FileReplacement.h"

#include "platform/PAL_FileSystem.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// A part file is named after its target, hidden, with its writer's process id and a random token:
// ".<target name>.<pid>.<16 hex digits>.part". The token keeps names from meeting even between writers whose
// process ids are alike (in other PID namespaces, on other machines), so a name once removed never comes back.
// A part named with a count in place of the token (".<target name>.<pid>.<count>.part") is one whose writer
// held no lock on it. The target's name is cut to this many bytes so that the part's name stays within the file
// system's 255-byte limit on a name even when the target's own name is long.
constexpr std::size_t MaxPartNameBytes = 128;
constexpr std::size_t TokenDigits = 16;
// Names taken by another writer (O_EXCL refuses them) are skipped; this many in a row means something is wrong.
constexpr int MaxPartAttempts = 64;
// Read, write and execute for owner, group and others; a replacement never takes set-id or sticky bits.
constexpr mode_t PermissionBits = 0777;
constexpr std::string_view PartSuffix = ".part";

// A writer holds an open-file-description lock on its part from before the part can be taken for its own until
// the rename, and such a lock is the one proof that the part is still being written: a process id says nothing
// of a writer in another PID namespace or on another machine. Where a lock may not reach every writer (a folder
// shared over the network, where it may stay on the machine that took it, or a file system not known here), a
// part is removed only when it has also not been written for a week: far longer than any write takes, even one
// whose machine slept over a weekend or whose clock is hours off the file server's. A stale part costs nothing
// but its space until then. Unlocked parts wait out the same age everywhere.
constexpr time_t StalePartSeconds = 7 * 24 * 60 * 60;

// File systems on which every process that can open a file takes its locks from this kernel.
constexpr unsigned long LocalFileSystems[] = {
    EXT4_SUPER_MAGIC,  // ext2, ext3, ext4
    XFS_SUPER_MAGIC,
    BTRFS_SUPER_MAGIC,
    F2FS_SUPER_MAGIC,
    TMPFS_MAGIC,
    RAMFS_MAGIC,
    OVERLAYFS_SUPER_MAGIC,  // a container's root, over a local file system
    REISERFS_SUPER_MAGIC,
    NILFS_SUPER_MAGIC,
    MSDOS_SUPER_MAGIC,
    EXFAT_SUPER_MAGIC,
    0x2FC12FC1,  // ZFS
};

enum class PartScheme { None, Locked, Unlocked };

bool AllDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool IsToken(std::string_view text)
{
    if (text.size() != TokenDigits)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// How every part file name of a target starts: the dot that hides it, the target's name cut short, and a dot.
std::string PartPrefix(const std::string& name)
{
    return "." + name.substr(0, MaxPartNameBytes) + ".";
}

// Which scheme named one of the target's part files ("<prefix><pid>.<token or count>.part"); None for any
// other name. A count is at most ten digits, so it is never taken for a token.
PartScheme SchemeOf(std::string_view entry, std::string_view prefix)
{
    if (entry.size() <= prefix.size() + PartSuffix.size() || entry.substr(0, prefix.size()) != prefix ||
        entry.substr(entry.size() - PartSuffix.size()) != PartSuffix)
        return PartScheme::None;
    const std::string_view middle = entry.substr(prefix.size(), entry.size() - prefix.size() - PartSuffix.size());
    const std::size_t dot = middle.find('.');
    if (dot == std::string_view::npos || !AllDigits(middle.substr(0, dot)))
        return PartScheme::None;
    const std::string_view last = middle.substr(dot + 1);
    if (IsToken(last))
        return PartScheme::Locked;
    return AllDigits(last) ? PartScheme::Unlocked : PartScheme::None;
}

std::atomic<uint64_t> tokenCount{0};

// Random where the kernel can give randomness without waiting; otherwise the clock, the process and a count,
// mixed, which still tells this part from every other one made at about the same time.
std::string NewToken()
{
    uint64_t value = 0;
    if (getrandom(&value, sizeof(value), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(value))) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        value = (static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec)) ^
                static_cast<uint64_t>(getpid()) << 40 ^ tokenCount.fetch_add(1);
        // splitmix64's finaliser spreads every input bit over the whole value.
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
        value ^= value >> 31;
    }
    char digits[TokenDigits + 1];
    std::snprintf(digits, sizeof(digits), "%016llx", static_cast<unsigned long long>(value));
    return digits;
}

enum class LockResult { Taken, Held, Unsupported };

// Locks the whole file for this open file description without waiting. Such a lock belongs to the description,
// not the process: a second description in this process conflicts with it as another process's would, closing
// another descriptor of the file leaves it alone, and a child that inherits the descriptor across a fork shares
// it (dropping it at an exec, as the descriptor is close-on-exec).
LockResult LockWhole(int descriptor, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (fcntl(descriptor, F_OFD_SETLK, &lock) == 0)
        return LockResult::Taken;
    return errno == EAGAIN || errno == EACCES ? LockResult::Held : LockResult::Unsupported;
}

// True while path names the file open on descriptor.
bool StillNamed(const std::string& path, int descriptor)
{
    struct stat named {};
    struct stat open {};
    return lstat(path.c_str(), &named) == 0 && fstat(descriptor, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

bool LocksReachEveryWriter(const std::string& folder)
{
    struct statfs system {};
    if (statfs(folder.empty() ? "." : folder.c_str(), &system) != 0)
        return false;
    for (const unsigned long type : LocalFileSystems)
        if (static_cast<unsigned long>(system.f_type) == type)
            return true;
    return false;
}

// Removes one part file when no writer holds it, as the lock shows, and, unless the lock is proof enough, when
// it has not been written for the stale age. The lock is held across the removal, so no writer can take the
// part for its own meanwhile; one that created it just before finds it locked or gone and makes another.
void RemoveIfStale(const std::string& path, bool lockIsProof, time_t now)
{
    // Only regular files are opened, and O_NONBLOCK keeps one swapped for a FIFO meanwhile from stalling the
    // open. Read access takes a read lock, which a writer's write lock excludes; a part without read permission
    // is tried for writing.
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    short type = F_RDLCK;
    int descriptor = open(path.c_str(), O_RDONLY | Flags);
    if (descriptor < 0) {
        type = F_WRLCK;
        descriptor = open(path.c_str(), O_WRONLY | Flags);
    }
    if (descriptor < 0)
        return;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        LockWhole(descriptor, type) == LockResult::Taken &&
        (lockIsProof || now - status.st_mtime >= StalePartSeconds) && StillNamed(path, descriptor))
        unlink(path.c_str());
    close(descriptor);
}

// Removes the target's part files that no writer holds any more. Best effort: a part file that cannot be
// removed costs nothing but its space.
void RemoveStaleParts(const std::string& folder, const std::string& name)
{
    std::vector<std::string> entries;
    if (!PAL::ListDirectory(folder.empty() ? "." : folder.c_str(), entries))
        return;
    const std::string prefix = PartPrefix(name);
    const bool locksReach = LocksReachEveryWriter(folder);
    const time_t now = time(nullptr);
    for (const std::string& entry : entries) {
        const PartScheme scheme = SchemeOf(entry, prefix);
        if (scheme != PartScheme::None)
            RemoveIfStale(folder + entry, scheme == PartScheme::Locked && locksReach, now);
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
        const std::string candidate = stem + NewToken() + std::string(PartSuffix);
        const int descriptor = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            return Fail(errno);
        // Until the lock is taken, another writer's clean-up may take the new part for a dead writer's: if it
        // holds the part's lock now, or has already removed the part, this one is given up for another. Where
        // the file system gives no locks, the part goes on without one: a clean-up there can take none either.
        const bool locked = LockWhole(descriptor, F_WRLCK) != LockResult::Held;
        const bool named = StillNamed(candidate, descriptor);
        if (!locked || !named) {
            if (named)
                unlink(candidate.c_str());  // still empty, and no clean-up's to remove if it keeps it
            close(descriptor);
            continue;
        }
        // fchmod is not subject to the umask: the replacement gets exactly the old file's bits.
        if (permissions != 0u && fchmod(descriptor, static_cast<mode_t>(permissions)) != 0) {
            Fail(errno);
            unlink(candidate.c_str());
            close(descriptor);
            return false;
        }
        // The stream writes through a second descriptor of the same description: closing it at the commit
        // checks the close, while this one keeps the lock until the part has been renamed.
        const int writing = dup(descriptor);
        stream = writing >= 0 ? fdopen(writing, "wb") : nullptr;
        if (stream == nullptr) {
            Fail(errno);
            if (writing >= 0)
                close(writing);
            unlink(candidate.c_str());
            close(descriptor);
            return false;
        }
        lockHolder = descriptor;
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
    close(lockHolder);
    lockHolder = -1;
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
    // Removed while still locked, so no clean-up takes it meanwhile.
    if (!part.empty()) {
        unlink(part.c_str());
        part.clear();
    }
    if (lockHolder >= 0) {
        close(lockHolder);
        lockHolder = -1;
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
