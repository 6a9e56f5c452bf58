/*
 * Backs the object stream with a disk file, using a C stream for reading and a replacement file
 * for writing; one object uses only one of the two. Errors collect in the failed state that
 * HasFailed reports, and Close consults it to decide whether the written file is committed or
 * discarded.
 */
#include "core/Core_DiskFile.h"

#include "platform/PAL_FileSystem.h"

#include <cerrno>
#include <cstring>
#include <sys/types.h>

namespace Core {

DiskFile::DiskFile(const char* path, int mode)
{
    if (path == nullptr || (mode != ReadMode && mode != WriteMode)) {
        MarkFailed();
        return;
    }
    if (mode == WriteMode) {
        if (!replacement.Open(path)) {
            error = replacement.GetError();
            MarkFailed();
        }
        return;
    }
    stream = PAL::OpenFileForReading(path);
    if (stream == nullptr) {
        error = errno;
        MarkFailed();
        return;
    }
    // The size is found by seeking to the end and back; -1 stays in place when the first seek
    // fails, so one test covers every failure.
    off_t size = -1;
    if (fseeko(stream, 0, SEEK_END) == 0)
        size = ftello(stream);
    if (size < 0 || fseeko(stream, 0, SEEK_SET) != 0) {
        error = errno;
        MarkFailed();
        return;
    }
    fileSize = static_cast<std::uint64_t>(size);
}

DiskFile::~DiskFile()
{
    // What a writer that was never closed holds may stop mid-record.
    replacement.Discard();
    // Must follow the discard, because Close commits a replacement that is still open and has not
    // failed.
    Close();
}

void DiskFile::Close()
{
    if (stream != nullptr) {
        // A closed file delivers no more bytes: its reads fail from here on.
        std::fclose(stream);
        stream = nullptr;
        MarkFailed();
    }
    if (replacement.IsOpen()) {
        // A stream that failed may hold half a record: it never takes the old file's place.
        if (HasFailed()) {
            replacement.Discard();
        } else if (!replacement.Commit()) {
            error = replacement.GetError();
            MarkFailed();
        }
    }
    ClearObjectTable();
}

bool DiskFile::Write(const void* bytes, std::size_t count)
{
    // Also reached for a file opened for reading, so a stray write fails that stream.
    if (!replacement.IsOpen()) {
        MarkFailed();
        return false;
    }
    if (count == 0)
        return !HasFailed();
    if (replacement.Write(bytes, count))
        return true;
    error = replacement.GetError();
    MarkFailed();
    return false;
}

bool DiskFile::Read(void* bytes, std::size_t count)
{
    if (count == 0)
        return !HasFailed();
    if (HasFailed() || stream == nullptr) {
        std::memset(bytes, 0, count);
        MarkFailed();
        return false;
    }
    const std::size_t copied = std::fread(bytes, 1, count, stream);
    if (copied == count)
        return true;
    // The part that could not be read is zeroed: if 8 bytes are asked for and 5 arrive, the last 3
    // become zero.
    std::memset(static_cast<unsigned char*>(bytes) + copied, 0, count - copied);
    MarkFailed();
    return false;
}

std::uint64_t DiskFile::GetBytesRemaining() const
{
    if (HasFailed() || stream == nullptr)
        return 0;
    const off_t position = ftello(stream);
    // A file that grew after opening can be read past fileSize; returning 0 keeps the unsigned
    // subtraction from wrapping.
    if (position < 0 || static_cast<std::uint64_t>(position) > fileSize)
        return 0;
    return fileSize - static_cast<std::uint64_t>(position);
}

bool DiskFile::HasFailed() const
{
    // The end-of-file flag is set only once a read tries to go beyond the end, so reading exactly
    // the last byte is no failure.
    return File::HasFailed() || (stream != nullptr && (std::ferror(stream) != 0 || std::feof(stream) != 0));
}

}  // namespace Core
