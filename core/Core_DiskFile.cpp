#include "core/Core_DiskFile.h"

#include "platform/PAL_FileSystem.h"

#include <cstring>
#include <sys/types.h>

namespace Core {

DiskFile::DiskFile(const char* path, int mode)
{
    if (path == nullptr || (mode != ReadMode && mode != WriteMode))
        return;
    stream = mode == ReadMode ? PAL::OpenFileForReading(path) : PAL::OpenFileForWriting(path);
    if (stream == nullptr || mode != ReadMode)
        return;
    off_t size = -1;
    if (fseeko(stream, 0, SEEK_END) == 0)
        size = ftello(stream);
    if (size < 0 || fseeko(stream, 0, SEEK_SET) != 0) {
        MarkFailed();
        return;
    }
    fileSize = static_cast<std::uint64_t>(size);
}

DiskFile::~DiskFile()
{
    Close();
}

void DiskFile::Close()
{
    if (stream != nullptr) {
        if (std::fclose(stream) != 0)
            MarkFailed();
        stream = nullptr;
    }
    ClearObjectTable();
}

bool DiskFile::Write(const void* bytes, std::size_t count)
{
    if (stream == nullptr) {
        MarkFailed();
        return false;
    }
    if (count == 0)
        return !HasFailed();
    return std::fwrite(bytes, 1, count, stream) == count;
}

bool DiskFile::Read(void* bytes, std::size_t count)
{
    if (count == 0)
        return !HasFailed();
    if (HasFailed()) {
        std::memset(bytes, 0, count);
        return false;
    }
    const std::size_t copied = std::fread(bytes, 1, count, stream);
    if (copied == count)
        return true;
    std::memset(static_cast<unsigned char*>(bytes) + copied, 0, count - copied);
    MarkFailed();
    return false;
}

std::uint64_t DiskFile::GetBytesRemaining() const
{
    if (HasFailed())
        return 0;
    const off_t position = ftello(stream);
    if (position < 0 || static_cast<std::uint64_t>(position) > fileSize)
        return 0;
    return fileSize - static_cast<std::uint64_t>(position);
}

bool DiskFile::HasFailed() const
{
    return File::HasFailed() || stream == nullptr || std::ferror(stream) != 0 || std::feof(stream) != 0;
}

}  // namespace Core
