/*
 * Puts the file stream interface over a byte buffer, with a short read marking the whole stream as
 * failed.
 */
#include "core/Core_MemoryFile.h"

#include <cstring>

namespace Core {

MemoryFile::MemoryFile(const void* bytes, std::size_t count) : buffer(bytes, count)
{}

bool MemoryFile::Write(const void* bytes, std::size_t count)
{
    buffer.Append(bytes, count);
    return true;
}

bool MemoryFile::Read(void* bytes, std::size_t count)
{
    if (count == 0)
        return !HasFailed();
    if (HasFailed()) {
        std::memset(bytes, 0, count);
        return false;
    }
    const std::size_t copied = buffer.Read(bytes, count);
    if (copied == count)
        return true;
    // With 3 bytes left and 8 asked for, the first 3 are kept and the last 5 become zero.
    std::memset(static_cast<unsigned char*>(bytes) + copied, 0, count - copied);
    MarkFailed();
    return false;
}

std::uint64_t MemoryFile::GetBytesRemaining() const
{
    return HasFailed() ? 0 : buffer.GetRemaining();
}

}  // namespace Core
