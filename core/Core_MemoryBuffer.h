#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {

// A growable byte vector with a read position: writes append at the end, reads consume from the position.
class MemoryBuffer {
public:
    MemoryBuffer() = default;
    MemoryBuffer(const void* bytes, std::size_t count);

    void Append(const void* bytes, std::size_t count);
    // Copies up to count bytes from the read position and advances it; returns the number copied.
    std::size_t Read(void* bytes, std::size_t count);

    [[nodiscard]] std::size_t GetSize() const { return bytes.size(); }
    [[nodiscard]] const std::uint8_t* GetData() const { return bytes.data(); }
    [[nodiscard]] std::size_t GetReadPosition() const { return readPosition; }
    [[nodiscard]] std::size_t GetRemaining() const { return bytes.size() - readPosition; }
    // Empties the buffer and rewinds the read position.
    void Clear();

private:
    std::vector<std::uint8_t> bytes;
    std::size_t readPosition = 0;
};

}  // namespace Core
