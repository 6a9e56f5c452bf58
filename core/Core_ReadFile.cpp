/*
 * Loads a regular file whole into memory under a size limit, and tests whether a folder can be
 * read. Both calls turn the engine path into a native name first and word a failure through
 * FailureReason. The file handle closes itself on every return.
 */
#include "core/Core_ReadFile.h"

#include "core/Core_FailureReason.h"
#include "platform/PAL_FileSystem.h"
#include "platform/PAL_Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

// unique_ptr runs this for a non-null handle only, so fclose is not handed a null one.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void ExplainOpenError(int error, Core::FailureReason* why)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        Core::Explain(why, "no such file");
        break;
    case EISDIR:
        Core::Explain(why, "a folder, not a file");
        break;
    case EINVAL:
        Core::Explain(why, "not a regular file");
        break;
    default:
        Core::Explain(why, "cannot be opened: %s", std::strerror(error));
        break;
    }
}

}  // namespace

bool Core::ReadFile(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes, FailureReason* why)
{
    bytes.clear();
    if (path == nullptr || path[0] == '\0') {
        Explain(why, "no file name");
        return false;
    }
    // Only a regular file opens, so a FIFO or device in a resource's place fails here instead of blocking.
    std::unique_ptr<std::FILE, FileCloser> file(PAL::OpenFileForReading(PAL::NativeFileName(path).c_str()));
    if (file == nullptr) {
        ExplainOpenError(errno, why);
        return false;
    }
    // The size comes from the open handle, so it belongs to the file being read even if the path
    // is renamed meanwhile.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || info.st_size < 0) {
        Explain(why, "cannot be examined: %s", std::strerror(errno));
        return false;
    }
    // Negative sizes are refused above, since one would turn into a huge unsigned value here.
    if (std::uint64_t(info.st_size) > maxBytes) {
        Explain(why, "%llu bytes, more than the %zu allowed", static_cast<unsigned long long>(info.st_size), maxBytes);
        return false;
    }
    // Read one byte past the size seen so a file that grew meanwhile is refused rather than cut.
    bytes.resize(std::size_t(info.st_size) + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get()) || got > maxBytes) {
        if (std::ferror(file.get()))
            Explain(why, "cannot be read: %s", std::strerror(errno));
        Explain(why, "grew past the %zu bytes allowed while being read", maxBytes);
        bytes.clear();
        return false;
    }
    // Drops the spare byte: a 10-byte file gets an 11-byte buffer, fread returns 10 and 10 bytes
    // remain. A file that shrank ends shorter still.
    bytes.resize(got);
    return true;
}

bool Core::CanReadFolder(const char* path, FailureReason* why)
{
    if (path == nullptr || path[0] == '\0') {
        Explain(why, "no folder name");
        return false;
    }
    // The result is an errno value, with 0 for a readable folder.
    const int error = PAL::FolderReadError(PAL::NativeFileName(path).c_str());
    switch (error) {
    case 0:
        return true;
    case ENOENT:
        Explain(why, "no such folder");
        break;
    case ENOTDIR:
        Explain(why, "not a folder");
        break;
    default:
        Explain(why, "cannot be read: %s", std::strerror(error));
        break;
    }
    return false;
}
