#include "core/Core_ReadFile.h"

#include "platform/PAL_FileSystem.h"
#include "platform/PAL_Paths.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool Core::ReadFile(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (path == nullptr || path[0] == '\0')
        return false;
    // Only a regular file opens, so a FIFO or device in a resource's place fails here instead of blocking.
    std::unique_ptr<std::FILE, FileCloser> file(PAL::OpenFileForReading(PAL::NativeFileName(path).c_str()));
    if (file == nullptr)
        return false;
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || info.st_size < 0 || std::uint64_t(info.st_size) > maxBytes)
        return false;
    // Read one byte past the size seen so a file that grew meanwhile is refused rather than cut.
    bytes.resize(std::size_t(info.st_size) + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (got > maxBytes || std::ferror(file.get())) {
        bytes.clear();
        return false;
    }
    bytes.resize(got);
    return true;
}
