#pragma once

#include <cstddef>
#include <cstdint>

namespace Core {
class FailureReason;
}

namespace PAL {

struct DecodedImage;

// A JPEG's pixels are tied to the bytes that carry them, its scans' coded data: a file may claim a picture of
// FreeCodedPixels whatever its scans hold, and MaxPixelsPerCodedByte more for each coded byte. Comments,
// application data and tables can pad a file to any size, and scans that end at once decode as flat grey, so
// neither stands for a picture. Huffman coding takes at least one bit for each block of 64 pixels in the scan of a
// component's first coefficients, and two in a baseline scan: the flattest picture an ordinary encoder writes
// holds at most 512 pixels a coded byte (libjpeg's 256), half the bound. Arithmetic coding can code a flat picture
// of any size in a few bytes; such a picture loads within the free one only.
constexpr int64_t MaxPixelsPerCodedByte = 1024;
constexpr int64_t FreeCodedPixels = int64_t(1) << 22;  // 2048 x 2048

// The bytes of a JPEG that carry its picture: the entropy-coded data of its scans up to the end-of-image marker,
// without the zero stuffed after each 0xFF byte of it, the fill bytes before a marker and the restart markers.
[[nodiscard]] size_t JpegCodedBytes(const uint8_t* data, size_t size);

// Decodes a JPEG with libjpeg-turbo into 8-bit RGBA (see DecodeImage). Data that ends early or whose coded
// data is corrupt fails the decode rather than yielding a grey or garbled image, and so does a picture larger
// than its coded data may claim, before anything is decoded.
[[nodiscard]] bool DecodeJpeg(const uint8_t* data, size_t size, int maxDimension, DecodedImage& image,
                              Core::FailureReason* why = nullptr);

}  // namespace PAL
