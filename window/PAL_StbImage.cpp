#include "window/PAL_ImageDecoder.h"

#include "window/PAL_PngLayout.h"

// The program's one copy of the stb_image decoder: PNG, BMP and JPEG from memory (files are read through the
// engine's own readers). Dimensions above the cap fail the decode instead of allocating for them.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_MAX_DIMENSIONS PAL::MaxImageDimension

#include <cstring>

namespace {

// The decoder copies zero bytes from a null buffer in places (a PNG data chunk of length 0); such a copy does
// nothing, and skipping it keeps the call defined.
void* CopyBytes(void* to, const void* from, size_t count)
{
    return count == 0 ? to : std::memcpy(to, from, count);
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define memcpy CopyBytes
#include <stb/stb_image.h>
#undef memcpy
#pragma GCC diagnostic pop

#include <climits>
#include <memory>

namespace {

// The most pixels a file can describe per byte it holds: deflate expands at most about 1032 times and a PNG
// pixel takes at least one bit; a JPEG block takes at least a few bits; the BMPs the decoder reads are
// uncompressed. A header claiming more is a damaged file: rejecting it early spares decoding a large image
// out of nothing (the decoder reads zeros past the end of its data).
constexpr int64_t MaxCompressedPixelsPerByte = 8192;
constexpr int64_t MaxBitmapPixelsPerByte = 8;

bool IsBitmap(const uint8_t* data, size_t size)
{
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

constexpr uint8_t MarkerPrefix = 0xFF;
constexpr uint8_t StartOfImage = 0xD8, EndOfImage = 0xD9, DefineHuffmanTable = 0xC4;
constexpr uint8_t FirstRestart = 0xD0, LastRestart = 0xD7, Temporary = 0x01;
constexpr size_t HuffmanCountBytes = 16;
constexpr unsigned MaxHuffmanSymbols = 256;  // the decoder's tables hold this many

// The byte at offset, or 0 past the end (as the decoder reads).
uint8_t ByteAt(const uint8_t* data, size_t size, size_t offset)
{
    return offset < size ? data[offset] : 0;
}

// The decoder builds each Huffman table from its 16 counts without checking that they sum to at most 256,
// and so writes past its tables. Every table it would read is checked here first: the walk follows the
// decoder's (segments skipped by their length, anything else searched for the next marker, which also covers
// entropy-coded data, where a marker byte is never followed by 0).
bool JpegHuffmanTablesFit(const uint8_t* data, size_t size)
{
    // The start marker may carry fill bytes (0xFF 0xFF 0xD8) as any marker may.
    size_t position = 0;
    while (position < size && data[position] == MarkerPrefix)
        ++position;
    if (position == 0 || position >= size || data[position] != StartOfImage)
        return true;  // not a JPEG
    ++position;
    while (position < size) {
        while (position < size && data[position] != MarkerPrefix)
            ++position;
        while (position < size && data[position] == MarkerPrefix)
            ++position;
        if (position >= size)
            return true;
        const uint8_t marker = data[position++];
        if (marker == 0 || marker == Temporary || marker == StartOfImage ||
            (marker >= FirstRestart && marker <= LastRestart))
            continue;  // stuffed byte or a marker without a segment
        if (marker == EndOfImage || size - position < 2)
            return true;
        const int64_t length = int64_t(data[position]) << 8 | data[position + 1];
        if (length < 2)
            return true;  // the decoder gives up on such a segment
        if (marker == DefineHuffmanTable) {
            size_t cursor = position + 2;
            for (int64_t left = length - 2; left > 0;) {
                unsigned symbols = 0;
                for (size_t i = 1; i <= HuffmanCountBytes; ++i)
                    symbols += ByteAt(data, size, cursor + i);
                if (symbols > MaxHuffmanSymbols)
                    return false;
                cursor += 1 + HuffmanCountBytes + symbols;
                left -= int64_t(1 + HuffmanCountBytes + symbols);
            }
        }
        position += size_t(length);
    }
    return true;
}

}  // namespace

bool PAL::DecodeImage(const uint8_t* data, size_t size, DecodedImage& image)
{
    constexpr int RgbaChannels = 4;
    if (data == nullptr || size == 0 || size > size_t(INT_MAX))
        return false;
    // The decoder sizes its buffers from each PNG chunk's stated length before reading it.
    if ((PAL::HasPngSignature(data, size) && !PAL::IsPngLayoutSound(data, size)) || !JpegHuffmanTablesFit(data, size))
        return false;
    const int length = static_cast<int>(size);
    // The header's size is checked before decoding, so a forged size never reaches the decoder's allocation.
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0)
        return false;
    if (width <= 0 || height <= 0 || width > MaxImageDimension || height > MaxImageDimension ||
        int64_t(width) * height > MaxImagePixels)
        return false;
    const int64_t pixelsPerByte = IsBitmap(data, size) ? MaxBitmapPixelsPerByte : MaxCompressedPixelsPerByte;
    if (int64_t(width) * height > int64_t(size) * pixelsPerByte)
        return false;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, length, &width, &height, &channels, RgbaChannels), stbi_image_free);
    if (pixels == nullptr || width <= 0 || height <= 0 || width > MaxImageDimension || height > MaxImageDimension ||
        int64_t(width) * height > MaxImagePixels)
        return false;
    const size_t bytes = size_t(width) * size_t(height) * RgbaChannels;
    image.rgba.assign(pixels.get(), pixels.get() + bytes);
    image.width = width;
    image.height = height;
    return true;
}
