#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {
class FailureReason;
}

// The platform's image decoder: PNG, BMP and JPEG files held in memory become 8-bit RGBA pixels.
namespace PAL {

// Larger images are refused before any pixel memory is taken for them.
constexpr int MaxImageDimension = 1 << 14;            // pixels per side
constexpr int64_t MaxImagePixels = int64_t(1) << 26;  // 256 MiB of RGBA

// A decoded image: width × height pixels of 4 bytes (red, green, blue, alpha), rows from the top.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes a PNG, BMP or JPEG held in memory. False, leaving image as it was and why explained, when the bytes are
// no such image, are damaged (a chunk or stream checksum that does not match, data that ends early), describe an
// image wider or taller than maxDimension or beyond the limits above, or claim more pixels than their size can
// hold. Channels of 16 bits are rounded to 8.
[[nodiscard]] bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& image,
                               int maxDimension = MaxImageDimension, Core::FailureReason* why = nullptr);

// True when data starts with the eight-byte PNG signature.
[[nodiscard]] bool HasPngSignature(const uint8_t* data, size_t size);

}  // namespace PAL
