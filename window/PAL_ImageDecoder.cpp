/*
 * Picks a decoder by the leading bytes of the data, and hands its image to the caller only when
 * that decoder succeeds.
 */
#include "window/PAL_ImageDecoder.h"

#include "core/Core_FailureReason.h"
#include "window/PAL_BmpDecoder.h"
#include "window/PAL_JpegDecoder.h"
#include "window/PAL_PngDecoder.h"

#include <cstring>

namespace {

constexpr uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t JpegSignature[3] = {0xFF, 0xD8, 0xFF};  // start-of-image marker, then the next marker

}  // namespace

bool PAL::HasPngSignature(const uint8_t* data, size_t size)
{
    // The size is tested before the comparison, since memcmp would read past the end of data
    // shorter than eight bytes.
    return data != nullptr && size >= sizeof(PngSignature) &&
           std::memcmp(data, PngSignature, sizeof(PngSignature)) == 0;
}

bool PAL::DecodeImage(const uint8_t* data, size_t size, DecodedImage& image, int maxDimension, Core::FailureReason* why)
{
    // Each decoder fills a fresh image, so a failure leaves the caller's as it was.
    DecodedImage decoded;
    // Stays false when no signature matches, so the last two branches only have to explain.
    bool ok = false;
    if (HasPngSignature(data, size))
        ok = DecodePng(data, size, maxDimension, decoded, why);
    else if (HasBmpSignature(data, size))
        ok = DecodeBmp(data, size, maxDimension, decoded, why);
    else if (data != nullptr && size >= sizeof(JpegSignature) &&
             std::memcmp(data, JpegSignature, sizeof(JpegSignature)) == 0)
        ok = DecodeJpeg(data, size, maxDimension, decoded, why);
    else if (data == nullptr || size == 0)
        Core::Explain(why, "an empty file, not an image");
    else
        Core::Explain(why, "not a PNG, BMP or JPEG image");
    // Moving hands over the pixel buffer without copying it, which for a large image saves a
    // second allocation.
    if (ok)
        image = std::move(decoded);
    return ok;
}
