#pragma once

#include <cstddef>
#include <cstdint>

namespace Core {
class FailureReason;
}

namespace PAL {

struct DecodedImage;

// Decodes a PNG with libpng into 8-bit RGBA (see DecodeImage). Every chunk's CRC and the zlib stream's
// checksum are checked; a mismatch fails the decode. Only the header, palette, transparency and image data are
// read: other chunks are skipped unread. Image data going on past the last row is refused before it is inflated.
[[nodiscard]] bool DecodePng(const uint8_t* data, size_t size, int maxDimension, DecodedImage& image,
                             Core::FailureReason* why = nullptr);

}  // namespace PAL
