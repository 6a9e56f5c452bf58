#pragma once

#include "window/PAL_ImageDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {
class FailureReason;
}

// Image files and their way into pixel rows. File names are the engine's: absolute (the executable's directory
// followed by a backslash literal) or relative to the working directory; they are mapped onto the native file
// system when the file is opened.
namespace Renderer {

// Pixels as OpenGL takes them: width × height pixels of 4 bytes (red, green, blue, alpha), the first row being
// the bottom row of the image, rows packed (width × 4 bytes each).
struct PixelRows {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The largest image or raw surface file read: a raw file (16-byte header, 4 bytes a pixel) of the largest image
// the limits allow.
constexpr size_t MaxImageFileBytes = 16 + size_t(PAL::MaxImagePixels) * 4;

// True when the name, upper-cased byte by byte, ends with ".PNG", ".BMP" or ".JPG".
[[nodiscard]] bool IsImageFileName(const char* fileName);

// Decodes the file when its name is an image name; false otherwise or when it does not decode, with why explained.
[[nodiscard]] bool DecodeImageFile(const char* fileName, PAL::DecodedImage& image, Core::FailureReason* why = nullptr);

// Writes the image into rows with the first row at the bottom. A fully transparent pixel takes the truncated
// mean colour of its non-transparent neighbours in the image (alpha stays 0), so filtered edges do not pull in
// the colour hidden under transparency; with no such neighbour it is kept as it is. False, leaving rows as they
// were, when the image holds fewer pixels than its size says.
[[nodiscard]] bool ConvertImage(const PAL::DecodedImage& image, PixelRows& rows);
// The same rows made in the image's own memory, which the rows then take (no second picture is held meanwhile);
// on failure the image stays as it was.
[[nodiscard]] bool ConvertImage(PAL::DecodedImage&& image, PixelRows& rows);

}  // namespace Renderer
