/*
 * Walks a PNG's chunk headers without decoding anything: CRCs are not checked, and bytes after
 * IEND are ignored.
 */
#include "window/PAL_PngLayout.h"

#include <cstring>

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t ChunkFrameBytes = 12;  // length, type, CRC around the chunk's data
constexpr uint32_t MaxChunkBytes = 0x7FFFFFFF;

uint32_t ReadBigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool IsType(const uint8_t* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

}  // namespace

bool PAL::HasPngSignature(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= sizeof(Signature) && std::memcmp(data, Signature, sizeof(Signature)) == 0;
}

bool PAL::IsPngLayoutSound(const uint8_t* data, size_t size)
{
    if (!HasPngSignature(data, size))
        return false;
    size_t offset = sizeof(Signature);
    bool first = true;
    // offset never passes size, because each length is checked before it is added, so the
    // subtraction cannot wrap.
    while (size - offset >= ChunkFrameBytes) {
        const uint32_t length = ReadBigEndian32(data + offset);
        const uint8_t* type = data + offset + 4;
        // Compared with the bytes left, not added to offset, so a huge length cannot overflow.
        if (length > MaxChunkBytes || length > size - offset - ChunkFrameBytes)
            return false;
        // Refuses both a first chunk other than IHDR and a second IHDR later on.
        if (first != IsType(type, "IHDR"))
            return false;
        if (IsType(type, "IEND"))
            return true;
        first = false;
        offset += ChunkFrameBytes + length;
    }
    // The data ran out before an IEND chunk.
    return false;
}
