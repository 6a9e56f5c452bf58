#pragma once

#include <cstddef>
#include <cstdint>

namespace Core {
class FailureReason;
}

namespace PAL {

struct DecodedImage;

// Decodes a JPEG with libjpeg-turbo into 8-bit RGBA (see DecodeImage). Data that ends early or whose coded
// data is corrupt fails the decode rather than yielding a grey or garbled image.
[[nodiscard]] bool DecodeJpeg(const uint8_t* data, size_t size, int maxDimension, DecodedImage& image,
                              Core::FailureReason* why = nullptr);

}  // namespace PAL
