#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Core {

// A bounds-checked little-endian reader over a byte block it does not own. The first read that runs short
// fails the reader for good: that read and every later one give zero (an empty string, zero-filled bytes) and
// return false, so a parser may read a whole record and check once.
class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, std::size_t size)
        : bytes(static_cast<const std::uint8_t*>(data)), size(data == nullptr ? 0 : size)
    {}

    bool ReadU8(std::uint8_t& out);
    bool ReadU16(std::uint16_t& out);
    bool ReadU32(std::uint32_t& out);
    bool ReadU64(std::uint64_t& out);
    bool ReadI16(std::int16_t& out);
    bool ReadI32(std::int32_t& out);
    bool ReadF32(float& out);
    bool ReadF64(double& out);
    bool ReadBytes(void* out, std::size_t count);
    // Exactly count bytes into out (replacing its contents).
    bool ReadString(std::string& out, std::size_t count);
    // A text ended by a NUL at most maxBytes after its start: out views the bytes before the NUL, and the NUL is
    // read too. Without a NUL there (the text too long, or cut short) the reader fails and out is empty.
    bool ReadText(std::string_view& out, std::size_t maxBytes);
    bool Skip(std::size_t count);
    // Moves to an absolute offset; an offset past the end fails the reader.
    bool Seek(std::size_t offset);

    // The next count bytes without copying them, or null (and failed) when fewer remain.
    const std::uint8_t* Take(std::size_t count);

    // A count read from input is plausible when that many records of recordBytes each still fit in what
    // remains; otherwise the reader fails. Check before reserving memory for the records.
    bool CheckCount(std::uint64_t count, std::size_t recordBytes);

    [[nodiscard]] std::size_t Remaining() const { return failed ? 0 : size - offset; }
    [[nodiscard]] std::size_t Offset() const { return offset; }
    [[nodiscard]] std::size_t Size() const { return size; }
    [[nodiscard]] bool HasFailed() const { return failed; }
    [[nodiscard]] bool AtEnd() const { return failed || offset == size; }
    void Fail() { failed = true; }

private:
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
    bool failed = false;
};

}  // namespace Core
