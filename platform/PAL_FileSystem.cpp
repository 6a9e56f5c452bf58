#include "platform/PAL_FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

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
