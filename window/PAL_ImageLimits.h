#pragma once

// The size checks every image decoder makes on a file's header before it takes memory for the pixels.

#include "core/Core_FailureReason.h"
#include "window/PAL_ImageDecoder.h"

#include <cstddef>
#include <cstdint>

namespace PAL {

// The most pixels a compressed file can describe per byte it holds, as a whole: about what deflate's 1032-fold
// expansion gives at a bit a pixel. A JPEG block of 64 pixels takes at least a fraction of a bit, and a run-length
// BMP repeats a byte 255 times; PNGs and JPEGs are held to tighter bounds of their own besides. A header claiming
// more belongs to a damaged file, and refusing it early spares decoding a large image out of nothing.
constexpr int64_t MaxCompressedPixelsPerByte = 8192;

// True when width × height lies within maxDimension a side, the global limits, and what fileBytes can describe
// at pixelsPerByte; otherwise false, with why explained.
inline bool FitsImageLimits(int64_t width, int64_t height, int maxDimension, size_t fileBytes, int64_t pixelsPerByte,
                            Core::FailureReason* why = nullptr)
{
    const auto w = static_cast<long long>(width), h = static_cast<long long>(height);
    if (width < 1 || height < 1) {
        Core::Explain(why, "the header gives an empty size, %lld x %lld pixels", w, h);
        return false;
    }
    if (width > maxDimension || height > maxDimension || width > MaxImageDimension || height > MaxImageDimension ||
        width * height > MaxImagePixels) {
        Core::Explain(why, "%lld x %lld pixels, larger than allowed", w, h);
        return false;
    }
    if (uint64_t(width * height) > uint64_t(fileBytes) * uint64_t(pixelsPerByte)) {
        Core::Explain(why, "the header claims %lld x %lld pixels, more than %zu bytes can hold", w, h, fileBytes);
        return false;
    }
    return true;
}

}  // namespace PAL
