/*
 * Decodes little-endian values from a borrowed byte block, assembling them byte by byte so the
 * host's byte order and alignment do not matter. Fixed-size reads go through Take, which checks
 * the bounds and advances the offset; wider, signed and floating-point reads build on the unsigned
 * ones. Failure is sticky and shared by every read, and offset never exceeds size.
 */
#include "core/Core_ByteReader.h"

#include <cstring>

namespace Core {

const std::uint8_t* ByteReader::Take(std::size_t count)
{
    // Comparing with the bytes left cannot wrap, since offset never passes size; offset + count
    // could wrap for a huge count.
    if (failed || size - offset < count) {
        failed = true;
        return nullptr;
    }
    const std::uint8_t* at = bytes + offset;
    offset += count;
    return at;
}

bool ByteReader::ReadBytes(void* out, std::size_t count)
{
    const std::uint8_t* at = Take(count);
    if (at == nullptr) {
        if (count != 0)
            std::memset(out, 0, count);
        return false;
    }
    if (count != 0)
        std::memcpy(out, at, count);
    return true;
}

bool ByteReader::ReadU8(std::uint8_t& out)
{
    const std::uint8_t* p = Take(1);
    out = p == nullptr ? 0 : p[0];
    return p != nullptr;
}

bool ByteReader::ReadU16(std::uint16_t& out)
{
    const std::uint8_t* p = Take(2);
    // The low byte comes first: bytes 0x34, 0x12 give 0x1234.
    out = p == nullptr ? 0 : std::uint16_t(p[0] | p[1] << 8);
    return p != nullptr;
}

bool ByteReader::ReadU32(std::uint32_t& out)
{
    const std::uint8_t* p = Take(4);
    // Each byte is widened before its shift, because a promoted int would overflow at << 24 for
    // bytes of 0x80 and above.
    out = p == nullptr
              ? 0
              : std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    return p != nullptr;
}

bool ByteReader::ReadU64(std::uint64_t& out)
{
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    const bool ok = ReadU32(low) && ReadU32(high);
    out = ok ? std::uint64_t(high) << 32 | low : 0;
    return ok;
}

bool ByteReader::ReadI16(std::int16_t& out)
{
    std::uint16_t bits = 0;
    const bool ok = ReadU16(bits);
    out = std::int16_t(bits);
    return ok;
}

bool ByteReader::ReadI32(std::int32_t& out)
{
    std::uint32_t bits = 0;
    const bool ok = ReadU32(bits);
    out = std::int32_t(bits);
    return ok;
}

bool ByteReader::ReadF32(float& out)
{
    std::uint32_t bits = 0;
    const bool ok = ReadU32(bits);
    std::memcpy(&out, &bits, sizeof out);
    return ok;
}

bool ByteReader::ReadF64(double& out)
{
    std::uint64_t bits = 0;
    const bool ok = ReadU64(bits);
    std::memcpy(&out, &bits, sizeof out);
    return ok;
}

bool ByteReader::ReadString(std::string& out, std::size_t count)
{
    out.clear();
    const std::uint8_t* at = Take(count);
    if (at == nullptr)
        return false;
    out.assign(reinterpret_cast<const char*>(at), count);
    return true;
}

bool ByteReader::ReadText(std::string_view& out, std::size_t maxBytes)
{
    out = {};
    if (failed)
        return false;
    const std::size_t left = size - offset;
    // One byte more than maxBytes is searched, for the NUL itself: with maxBytes 4 and 10 bytes
    // left, 5 are searched, so a four-character text passes. Adding 1 only when maxBytes is below
    // left keeps it from overflowing.
    const std::size_t searched = maxBytes < left ? maxBytes + 1 : left;
    const void* end = searched > 0 ? std::memchr(bytes + offset, 0, searched) : nullptr;
    if (end == nullptr) {
        failed = true;
        return false;
    }
    const auto count = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (bytes + offset));
    out = std::string_view(reinterpret_cast<const char*>(bytes + offset), count);
    offset += count + 1;
    return true;
}

bool ByteReader::Skip(std::size_t count)
{
    return Take(count) != nullptr;
}

bool ByteReader::Seek(std::size_t to)
{
    // Seeking back does not revive a failed reader; to == size is allowed and leaves it at the
    // end.
    if (failed || to > size) {
        failed = true;
        return false;
    }
    offset = to;
    return true;
}

bool ByteReader::CheckCount(std::uint64_t count, std::size_t recordBytes)
{
    if (failed)
        return false;
    const std::uint64_t left = size - offset;
    // Dividing avoids the overflow of count * recordBytes: with 10 bytes left and 4-byte records,
    // 10 / 4 = 2, so a count of 3 fails. Records of zero bytes fit in any number.
    const bool fits = recordBytes == 0 ? true : count <= left / recordBytes;
    if (!fits)
        failed = true;
    return fits;
}

}  // namespace Core
