#pragma once

#include "core/Core_File.h"
#include "core/Core_MemoryBuffer.h"

namespace Core {

// The object stream over a byte buffer in memory (network snapshots). Writes append; reads consume from the
// read position. A read past the end copies what remains, zero-fills the rest and fails the stream.
class MemoryFile : public File {
public:
    MemoryFile() = default;
    // The buffer starts as a copy of count bytes (none for count 0), read position 0.
    MemoryFile(const void* bytes, std::size_t count);

    bool Write(const void* bytes, std::size_t count) override;
    bool Read(void* bytes, std::size_t count) override;
    [[nodiscard]] std::uint64_t GetBytesRemaining() const override;

    MemoryBuffer& GetBuffer() { return buffer; }
    [[nodiscard]] const MemoryBuffer& GetBuffer() const { return buffer; }

private:
    MemoryBuffer buffer;
};

}  // namespace Core
