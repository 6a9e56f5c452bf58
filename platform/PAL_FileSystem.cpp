#include "platform/PAL_FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Opening a FIFO blocks until its other end is opened, so every open is non-blocking; once the descriptor is
// known to be a regular file the flag is cleared (it means nothing there) and a stdio stream takes it over.
std::FILE* OpenRegularFile(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    const int statusFlags = fcntl(descriptor, F_GETFL);
    const bool examined = fstat(descriptor, &status) == 0;
    if (!examined || !S_ISREG(status.st_mode) || statusFlags < 0 ||
        fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) {
        int error = errno;
        if (examined && !S_ISREG(status.st_mode))
            error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        close(descriptor);
        errno = error;
        return nullptr;
    }
    std::FILE* stream = fdopen(descriptor, "rb");
    if (stream == nullptr)
        close(descriptor);
    return stream;
}

}  // namespace

bool PAL::IsDirectory(const char* path)
{
    struct stat status {};
    return path != nullptr && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool PAL::IsSystemFile(const char*)
{
    return false;
}

bool PAL::FileExists(const char* path)
{
    struct stat status {};
    return path != nullptr && stat(path, &status) == 0;
}

int PAL::FolderReadError(const char* path)
{
    if (path == nullptr)
        return ENOENT;
    struct stat status {};
    if (stat(path, &status) != 0)
        return errno == ENOTDIR ? ENOENT : errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    DIR* stream = opendir(path);
    if (stream == nullptr)
        return errno;
    closedir(stream);
    // Listing takes read permission, opening the files in it search permission.
    return access(path, X_OK) == 0 ? 0 : errno;
}

std::FILE* PAL::OpenFileForReading(const char* path)
{
    return OpenRegularFile(path);
}

bool PAL::ListDirectory(const char* directory, std::vector<std::string>& names)
{
    if (directory == nullptr)
        return false;
    DIR* stream = opendir(directory);
    if (stream == nullptr)
        return false;

    std::vector<std::string> found;
    bool failed = false;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(stream);
        if (entry == nullptr) {
            failed = errno != 0;
            break;
        }
        found.emplace_back(entry->d_name);
    }
    closedir(stream);
    if (failed)
        return false;

    // Some file systems leave out the two navigation entries; listings always carry them.
    for (const char* navigation : {".", ".."})
        if (std::find(found.begin(), found.end(), navigation) == found.end())
            found.emplace_back(navigation);
    std::sort(found.begin(), found.end());
    names.insert(names.end(), found.begin(), found.end());
    return true;
}
