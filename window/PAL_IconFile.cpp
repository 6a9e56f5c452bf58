/*
 * Picks one image out of an icon file and decodes it to RGBA pixels. ChooseEntry walks the
 * directory and keeps the entry nearest the preferred size; its payload goes to the PNG decoder
 * when it starts with the PNG signature, otherwise to the bitmap path. There ReadBitmapLayout
 * checks the sizes against the payload before any pixel is touched, and the pixel helpers rely on
 * those checks. The caller's image changes only on success.
 */
#include "window/PAL_IconFile.h"

#include "core/Core_ByteReader.h"
#include "core/Core_FailureReason.h"
#include "core/Core_ReadFile.h"
#include "window/PAL_ImageDecoder.h"

#include <cstdlib>

namespace {

constexpr size_t DirectoryEntryBytes = 16;  // after the six-byte header: reserved, type, count
constexpr uint16_t IconResourceType = 1;    // 2 would be a cursor
constexpr int FullSizeEntry = 256;          // a width or height byte of 0 means 256

constexpr int RgbaChannels = 4;

constexpr uint32_t BitmapInfoHeaderBytes = 40;  // the smallest header; later versions append fields
constexpr uint32_t UncompressedBitmap = 0;      // BI_RGB
constexpr uint8_t Opaque = 255;

struct Entry {
    int width = 0, height = 0, bitCount = 0;
    size_t offset = 0, bytes = 0;
};

bool IsValidDimension(int64_t value)
{
    return value >= 1 && value <= PAL::MaxIconDimension;
}

// Distance is the sum of the width and height differences. With 32 preferred, 16x16 and 48x48 both
// score 32, so the deeper one wins; on a full tie the result is false and the earlier entry stays.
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
bool ChooseEntry(const uint8_t* data, size_t size, int preferredSize, Entry& chosen, Core::FailureReason* why)
{
    Core::ByteReader reader(data, size);
    uint16_t reserved = 0, type = 0, count = 0;
    reader.ReadU16(reserved);
    reader.ReadU16(type);
    reader.ReadU16(count);
    if (reader.HasFailed() || reserved != 0 || type != IconResourceType || count == 0) {
        Core::Explain(why, "not an icon file");
        return false;
    }
    if (!reader.CheckCount(count, DirectoryEntryBytes)) {
        Core::Explain(why, "damaged icon file: the directory of %u images ends early", unsigned(count));
        return false;
    }
    bool found = false;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t width = 0, height = 0;
        uint16_t bitCount = 0;
        uint32_t bytes = 0, offset = 0;
        reader.ReadU8(width);
        reader.ReadU8(height);
        reader.Skip(4);  // colour count, reserved, planes
        reader.ReadU16(bitCount);
        reader.ReadU32(bytes);
        reader.ReadU32(offset);
        Entry entry;
        entry.width = width != 0 ? width : FullSizeEntry;
        entry.height = height != 0 ? height : FullSizeEntry;
        entry.bitCount = bitCount;
        entry.bytes = bytes;
        entry.offset = offset;
        // The offset is tested first so that the subtraction cannot wrap below zero. In a 100-byte
        // file, offset 90 with 20 bytes fails because only 10 remain.
        if (entry.offset > size || entry.bytes > size - entry.offset || entry.bytes == 0)
            continue;
        if (!found || IsBetter(entry, chosen, preferredSize)) {
            chosen = entry;
            found = true;
        }
    }
    if (!found)
        Core::Explain(why, "damaged icon file: no image it lists lies inside the file");
    return found && !reader.HasFailed();
}

// An icon is at most MaxIconDimension pixels a side: a larger header is refused before anything is decoded.
bool DecodePng(const uint8_t* data, size_t size, PAL::IconImage& image, Core::FailureReason* why)
{
    PAL::DecodedImage decoded;
    if (!PAL::HasPngSignature(data, size) || !PAL::DecodeImage(data, size, decoded, PAL::MaxIconDimension, why))
        return false;
    image.pixels = std::move(decoded.rgba);
    image.width = decoded.width;
    image.height = decoded.height;
    return true;
}

// Describes where the parts of an icon bitmap lie. The pointers lead into the caller's buffer and
// own nothing, so they last only as long as it does.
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
    Core::ByteReader reader(data, size);
    uint32_t headerBytes = 0, compression = 0, coloursUsed = 0;
    int32_t width = 0, doubledHeight = 0;  // the colour rows and the mask rows
    uint16_t bitCount = 0;
    reader.ReadU32(headerBytes);
    reader.ReadI32(width);
    reader.ReadI32(doubledHeight);
    reader.Skip(2);  // planes
    reader.ReadU16(bitCount);
    reader.ReadU32(compression);
    reader.Skip(12);  // image size, horizontal and vertical resolution
    reader.ReadU32(coloursUsed);
    if (reader.HasFailed() || headerBytes < BitmapInfoHeaderBytes || headerBytes > size)
        return false;
    // A negative height, which would mean top-down rows, fails the range check, so later code can
    // count on bottom-up rows.
    if (compression != UncompressedBitmap || !IsValidDimension(width) || !IsValidDimension(doubledHeight / 2))
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;
    // An indexed image has at most 2^bitCount colours: 16 for 4 bits, 256 for 8. A stored count of
    // 0 means the full table. Above 8 bits a table may still be present, and its length is needed
    // only to step over it to the colour rows.
    const uint64_t maxPaletteEntries = uint64_t(1) << (bitCount <= 8 ? bitCount : 0);
    uint64_t paletteEntries = bitCount <= 8 ? (coloursUsed != 0 ? coloursUsed : maxPaletteEntries) : coloursUsed;
    if (bitCount <= 8 && paletteEntries > maxPaletteEntries)
        return false;
    bitmap.width = width;
    bitmap.height = doubledHeight / 2;
    bitmap.bitCount = bitCount;
    const uint64_t rows = uint64_t(bitmap.height);
    const uint64_t paletteBytes = paletteEntries * 4;
    // Rows are padded to whole 4-byte units: 17 pixels of 24 bits are 408 bits, which round up to
    // 13 units or 52 bytes. The mask row of the same image needs 4 bytes.
    bitmap.colourStride = static_cast<size_t>((uint64_t(width) * bitCount + 31) / 32 * 4);
    bitmap.maskStride = static_cast<size_t>((uint64_t(width) + 31) / 32 * 4);
    // The sums stay in 64 bits, so a huge colour count from the file makes the end exceed size
    // instead of wrapping to a small value.
    const uint64_t colourStart = uint64_t(headerBytes) + paletteBytes;
    const uint64_t colourEnd = colourStart + bitmap.colourStride * rows;
    if (colourEnd > size)
        return false;
    bitmap.palette = bitCount <= 8 ? data + headerBytes : nullptr;
    bitmap.paletteEntries = bitCount <= 8 ? static_cast<size_t>(paletteEntries) : 0;
    bitmap.colour = data + colourStart;
    // A mask that would run past the payload counts as absent; only 32-bit images are accepted
    // without one.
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
    // The leftmost pixel sits in the highest bits. With 4 bits a pixel, x = 0 shifts by 4 and x =
    // 1 by 0; with 1 bit, x = 9 reads byte 1 shifted by 6.
    const int shift = 8 - bitmap.bitCount * (1 + x % pixelsPerByte);
    const size_t index = (row[x / pixelsPerByte] >> shift) & ((1u << bitmap.bitCount) - 1);
    out[0] = out[1] = out[2] = 0;
    // The table may be shorter than the indices can reach; an index past its end stays black
    // rather than reading outside it.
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

bool DecodeBitmap(const uint8_t* data, size_t size, PAL::IconImage& image, Core::FailureReason* why)
{
    Bitmap bitmap;
    if (!ReadBitmapLayout(data, size, bitmap)) {
        Core::Explain(why, "damaged or unsupported icon bitmap");
        return false;
    }
    std::vector<uint8_t> pixels(size_t(bitmap.width) * size_t(bitmap.height) * RgbaChannels);
    bool anyAlpha = false;
    for (int fileRow = 0; fileRow < bitmap.height; ++fileRow) {
        const uint8_t* row = bitmap.colour + size_t(fileRow) * bitmap.colourStride;
        // Flips the rows: with a height of 32, file row 0 is written to output row 31.
        uint8_t* out = pixels.data() + size_t(bitmap.height - 1 - fileRow) * size_t(bitmap.width) * RgbaChannels;
        for (int x = 0; x < bitmap.width; ++x, out += RgbaChannels) {
            ReadColour(bitmap, row, x, out);
            // One non-zero alpha anywhere is enough to keep the alpha values as stored and leave
            // the mask unused.
            anyAlpha = anyAlpha || (bitmap.bitCount == 32 && out[3] != 0);
        }
    }
    // Colour rows without any alpha take their transparency from the mask, as older 32-bit icons expect.
    if (!anyAlpha) {
        // Images below 32 bits always come through here, since anyAlpha is never set for them; a
        // 32-bit one without a mask turns fully opaque.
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

bool PAL::DecodeIcon(const uint8_t* data, size_t size, int preferredSize, IconImage& image, Core::FailureReason* why)
{
    Entry entry;
    if (data == nullptr || !ChooseEntry(data, size, preferredSize, entry, why)) {
        Core::Explain(why, "not an icon file");
        return false;
    }
    const uint8_t* payload = data + entry.offset;
    // Decoding into a local keeps the caller's image untouched when it fails.
    IconImage decoded;
    const bool isPng = PAL::HasPngSignature(payload, entry.bytes);
    if (!(isPng ? DecodePng(payload, entry.bytes, decoded, why) : DecodeBitmap(payload, entry.bytes, decoded, why)))
        return false;
    image = std::move(decoded);
    return true;
}

bool PAL::LoadIconFile(const char* path, int preferredSize, IconImage& image, Core::FailureReason* why)
{
    // The file bytes can go at return, as the decoded image holds its own pixels.
    std::vector<uint8_t> bytes;
    return Core::ReadFile(path, MaxIconFileBytes, bytes, why) &&
           DecodeIcon(bytes.data(), bytes.size(), preferredSize, image, why);
}
