#pragma once

#include <cstddef>
#include <cstdint>

namespace Core {
class FailureReason;
}

namespace PAL {

struct DecodedImage;

// Decodes a BMP file with SDL's loader into 8-bit RGBA (see DecodeImage), after checking the size its header
// claims.
[[nodiscard]] bool DecodeBmp(const uint8_t* data, size_t size, int maxDimension, DecodedImage& image,
                             Core::FailureReason* why = nullptr);

// True when data starts with the two-byte BMP signature "BM".
[[nodiscard]] bool HasBmpSignature(const uint8_t* data, size_t size);

}  // namespace PAL
