#pragma once

// The size checks every image decoder makes on a file's header before it takes memory for the pixels.

#include "window/PAL_ImageDecoder.h"

#include <cstddef>
#include <cstdint>

namespace PAL {

// The most pixels a compressed file can describe per byte it holds: deflate expands at most about 1032 times
// and a PNG pixel takes at least one bit; a JPEG block of 64 pixels takes at least a fraction of a bit. A header
// claiming more belongs to a damaged file, and refusing it early spares decoding a large image out of nothing.
constexpr int64_t MaxCompressedPixelsPerByte = 8192;

// True when width × height lies within maxDimension a side, the global limits, and what fileBytes can describe
// at pixelsPerByte.
inline bool FitsImageLimits(int64_t width, int64_t height, int maxDimension, size_t fileBytes, int64_t pixelsPerByte)
{
    if (width < 1 || height < 1 || width > maxDimension || height > maxDimension || width > MaxImageDimension ||
        height > MaxImageDimension)
        return false;
    const int64_t pixels = width * height;
    return pixels <= MaxImagePixels && uint64_t(pixels) <= uint64_t(fileBytes) * uint64_t(pixelsPerByte);
}

}  // namespace PAL
