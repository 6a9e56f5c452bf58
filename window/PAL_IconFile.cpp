#include "window/PAL_IconFile.h"

#include "window/PAL_ImageDecoder.h"
#include "window/PAL_PngLayout.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr size_t DirectoryHeaderBytes = 6;  // reserved, type, count
constexpr size_t DirectoryEntryBytes = 16;
constexpr uint16_t IconResourceType = 1;  // 2 would be a cursor
constexpr int FullSizeEntry = 256;        // a width or height byte of 0 means 256

constexpr uint8_t PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t PngHeaderBytes = 24;  // signature, IHDR length and tag, width, height
constexpr size_t PngWidthOffset = 16;
constexpr size_t PngHeightOffset = 20;
constexpr int RgbaChannels = 4;

constexpr uint32_t BitmapInfoHeaderBytes = 40;  // the smallest header; later versions append fields
constexpr uint32_t UncompressedBitmap = 0;      // BI_RGB
constexpr uint8_t Opaque = 255;

// Little-endian reads over a byte span; the first short read fails the reader for good and later reads give 0.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data(data), size(size) {}

    uint32_t Read(size_t bytes)
    {
        if (failed || size - offset < bytes) {
            failed = true;
            return 0;
        }
        uint32_t value = 0;
        for (size_t i = 0; i < bytes; ++i)
            value |= uint32_t(data[offset + i]) << (8 * i);
        offset += bytes;
        return value;
    }
    uint8_t U8() { return static_cast<uint8_t>(Read(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Read(2)); }
    uint32_t U32() { return Read(4); }
    int32_t I32() { return static_cast<int32_t>(Read(4)); }
    bool Failed() const { return failed; }

private:
    const uint8_t* data;
    size_t size;
    size_t offset = 0;
    bool failed = false;
};

struct Entry {
    int width = 0, height = 0, bitCount = 0;
    size_t offset = 0, bytes = 0;
};

uint32_t ReadBigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool IsValidDimension(int64_t value)
{
    return value >= 1 && value <= PAL::MaxIconDimension;
}

bool IsBetter(const Entry& candidate, const Entry& best, int preferredSize)
{
    const int candidateDistance =
        std::abs(candidate.width - preferredSize) + std::abs(candidate.height - preferredSize);
    const int bestDistance = std::abs(best.width - preferredSize) + std::abs(best.height - preferredSize);
    if (candidateDistance != bestDistance)
        return candidateDistance < bestDistance;
    return candidate.bitCount > best.bitCount;
}

// The directory and the entry to decode; entries whose image lies outside the file are passed over.
bool ChooseEntry(const uint8_t* data, size_t size, int preferredSize, Entry& chosen)
{
    ByteReader reader(data, size);
    const uint16_t reserved = reader.U16();
    const uint16_t type = reader.U16();
    const uint16_t count = reader.U16();
    if (reader.Failed() || reserved != 0 || type != IconResourceType || count == 0)
        return false;
    if (count > (size - DirectoryHeaderBytes) / DirectoryEntryBytes)
        return false;
    bool found = false;
    for (uint16_t i = 0; i < count; ++i) {
        Entry entry;
        const uint8_t width = reader.U8();
        const uint8_t height = reader.U8();
        reader.U8();   // colour count
        reader.U8();   // reserved
        reader.U16();  // planes
        entry.bitCount = reader.U16();
        entry.bytes = reader.U32();
        entry.offset = reader.U32();
        entry.width = width != 0 ? width : FullSizeEntry;
        entry.height = height != 0 ? height : FullSizeEntry;
        if (entry.offset > size || entry.bytes > size - entry.offset || entry.bytes == 0)
            continue;
        if (!found || IsBetter(entry, chosen, preferredSize)) {
            chosen = entry;
            found = true;
        }
    }
    return found && !reader.Failed();
}

bool DecodePng(const uint8_t* data, size_t size, PAL::IconImage& image)
{
    if (size < PngHeaderBytes || !PAL::HasPngSignature(data, size))
        return false;
    const int64_t headerWidth = ReadBigEndian32(data + PngWidthOffset);
    const int64_t headerHeight = ReadBigEndian32(data + PngHeightOffset);
    // An icon is at most 256 pixels a side: a larger header is refused before anything is decoded.
    if (!IsValidDimension(headerWidth) || !IsValidDimension(headerHeight))
        return false;
    PAL::DecodedImage decoded;
    if (!PAL::DecodeImage(data, size, decoded) || decoded.width != headerWidth || decoded.height != headerHeight)
        return false;
    image.pixels = std::move(decoded.rgba);
    image.width = decoded.width;
    image.height = decoded.height;
    return true;
}

struct Bitmap {
    int width = 0, height = 0, bitCount = 0;
    const uint8_t* palette = nullptr;
    size_t paletteEntries = 0;
    const uint8_t* colour = nullptr;  // rows bottom-up
    size_t colourStride = 0;
    const uint8_t* mask = nullptr;  // 1 bit per pixel, set = transparent; null when absent
    size_t maskStride = 0;
};

bool ReadBitmapLayout(const uint8_t* data, size_t size, Bitmap& bitmap)
{
    ByteReader reader(data, size);
    const uint32_t headerBytes = reader.U32();
    const int32_t width = reader.I32();
    const int32_t doubledHeight = reader.I32();  // the colour rows and the mask rows
    reader.U16();                                // planes
    const uint16_t bitCount = reader.U16();
    const uint32_t compression = reader.U32();
    reader.U32();  // image size
    reader.I32();  // horizontal resolution
    reader.I32();  // vertical resolution
    const uint32_t coloursUsed = reader.U32();
    if (reader.Failed() || headerBytes < BitmapInfoHeaderBytes || headerBytes > size)
        return false;
    if (compression != UncompressedBitmap || !IsValidDimension(width) || !IsValidDimension(doubledHeight / 2))
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;
    const uint64_t maxPaletteEntries = uint64_t(1) << (bitCount <= 8 ? bitCount : 0);
    uint64_t paletteEntries = bitCount <= 8 ? (coloursUsed != 0 ? coloursUsed : maxPaletteEntries) : coloursUsed;
    if (bitCount <= 8 && paletteEntries > maxPaletteEntries)
        return false;
    bitmap.width = width;
    bitmap.height = doubledHeight / 2;
    bitmap.bitCount = bitCount;
    const uint64_t rows = uint64_t(bitmap.height);
    const uint64_t paletteBytes = paletteEntries * 4;
    bitmap.colourStride = static_cast<size_t>((uint64_t(width) * bitCount + 31) / 32 * 4);
    bitmap.maskStride = static_cast<size_t>((uint64_t(width) + 31) / 32 * 4);
    const uint64_t colourStart = uint64_t(headerBytes) + paletteBytes;
    const uint64_t colourEnd = colourStart + bitmap.colourStride * rows;
    if (colourEnd > size)
        return false;
    bitmap.palette = bitCount <= 8 ? data + headerBytes : nullptr;
    bitmap.paletteEntries = bitCount <= 8 ? static_cast<size_t>(paletteEntries) : 0;
    bitmap.colour = data + colourStart;
    if (colourEnd + bitmap.maskStride * rows <= size)
        bitmap.mask = data + colourEnd;
    // Below 32 bits the mask is the only transparency there is.
    return bitmap.mask != nullptr || bitCount == 32;
}

// Colour of pixel x in a bottom-up row, as R, G, B (alpha is set by the caller).
void ReadColour(const Bitmap& bitmap, const uint8_t* row, int x, uint8_t* out)
{
    if (bitmap.bitCount >= 24) {
        const uint8_t* p = row + size_t(x) * size_t(bitmap.bitCount / 8);  // B, G, R(, A)
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        out[3] = bitmap.bitCount == 32 ? p[3] : Opaque;
        return;
    }
    const int pixelsPerByte = 8 / bitmap.bitCount;
    const int shift = 8 - bitmap.bitCount * (1 + x % pixelsPerByte);
    const size_t index = (row[x / pixelsPerByte] >> shift) & ((1u << bitmap.bitCount) - 1);
    out[0] = out[1] = out[2] = 0;
    if (index < bitmap.paletteEntries) {
        const uint8_t* entry = bitmap.palette + index * 4;  // B, G, R, unused
        out[0] = entry[2];
        out[1] = entry[1];
        out[2] = entry[0];
    }
    out[3] = Opaque;
}

bool IsMaskedOut(const Bitmap& bitmap, int x, int fileRow)
{
    const uint8_t* row = bitmap.mask + size_t(fileRow) * bitmap.maskStride;
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

bool DecodeBitmap(const uint8_t* data, size_t size, PAL::IconImage& image)
{
    Bitmap bitmap;
    if (!ReadBitmapLayout(data, size, bitmap))
        return false;
    std::vector<uint8_t> pixels(size_t(bitmap.width) * size_t(bitmap.height) * RgbaChannels);
    bool anyAlpha = false;
    for (int fileRow = 0; fileRow < bitmap.height; ++fileRow) {
        const uint8_t* row = bitmap.colour + size_t(fileRow) * bitmap.colourStride;
        uint8_t* out = pixels.data() + size_t(bitmap.height - 1 - fileRow) * size_t(bitmap.width) * RgbaChannels;
        for (int x = 0; x < bitmap.width; ++x, out += RgbaChannels) {
            ReadColour(bitmap, row, x, out);
            anyAlpha = anyAlpha || (bitmap.bitCount == 32 && out[3] != 0);
        }
    }
    // Colour rows without any alpha take their transparency from the mask, as older 32-bit icons expect.
    if (!anyAlpha) {
        for (int fileRow = 0; fileRow < bitmap.height; ++fileRow) {
            uint8_t* out = pixels.data() + size_t(bitmap.height - 1 - fileRow) * size_t(bitmap.width) * RgbaChannels;
            for (int x = 0; x < bitmap.width; ++x, out += RgbaChannels)
                out[3] = bitmap.mask != nullptr && IsMaskedOut(bitmap, x, fileRow) ? 0 : Opaque;
        }
    }
    image.pixels = std::move(pixels);
    image.width = bitmap.width;
    image.height = bitmap.height;
    return true;
}

}  // namespace

bool PAL::DecodeIcon(const uint8_t* data, size_t size, int preferredSize, IconImage& image)
{
    if (data == nullptr)
        return false;
    Entry entry;
    if (!ChooseEntry(data, size, preferredSize, entry))
        return false;
    const uint8_t* payload = data + entry.offset;
    IconImage decoded;
    const bool isPng =
        entry.bytes >= sizeof(PngSignature) && std::memcmp(payload, PngSignature, sizeof(PngSignature)) == 0;
    if (!(isPng ? DecodePng(payload, entry.bytes, decoded) : DecodeBitmap(payload, entry.bytes, decoded)))
        return false;
    image = std::move(decoded);
    return true;
}

bool PAL::LoadIconFile(const char* nativePath, int preferredSize, IconImage& image)
{
    if (nativePath == nullptr)
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(nativePath, "rb"), std::fclose);
    if (file == nullptr)
        return false;
    constexpr size_t ChunkBytes = 64 * 1024;
    std::vector<uint8_t> bytes;
    for (;;) {
        const size_t before = bytes.size();
        bytes.resize(before + ChunkBytes);
        const size_t read = std::fread(bytes.data() + before, 1, ChunkBytes, file.get());
        bytes.resize(before + read);
        if (bytes.size() > MaxIconFileBytes)
            return false;
        if (read < ChunkBytes)
            break;
    }
    if (std::ferror(file.get()))
        return false;
    return DecodeIcon(bytes.data(), bytes.size(), preferredSize, image);
}
