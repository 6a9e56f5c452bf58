/*
 * Appends bytes at the end of a vector and copies them out from a read position that stays between
 * 0 and the size.
 */
#include "core/Core_MemoryBuffer.h"

#include <cstring>

namespace Core {

MemoryBuffer::MemoryBuffer(const void* bytes, std::size_t count)
{
    Append(bytes, count);
}

void MemoryBuffer::Append(const void* source, std::size_t count)
{
    if (count == 0)
        return;
    const auto* first = static_cast<const std::uint8_t*>(source);
    bytes.insert(bytes.end(), first, first + count);
}

std::size_t MemoryBuffer::Read(void* destination, std::size_t count)
{
    const std::size_t available = count < GetRemaining() ? count : GetRemaining();
    // memcpy is skipped for 0 bytes, since an empty vector's data may be null.
    if (available > 0)
        std::memcpy(destination, bytes.data() + readPosition, available);
    readPosition += available;
    return available;
}

void MemoryBuffer::Clear()
{
    bytes.clear();
    readPosition = 0;
}

}  // namespace Core
