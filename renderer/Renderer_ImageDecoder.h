#pragma once

#include "window/PAL_ImageDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Image files and their way into surfaces and texture levels. File names are the engine's: absolute (the
// executable's directory followed by a backslash literal) or relative to the working directory; they are
// mapped onto the native file system when the file is opened.
namespace Renderer {

class Surface;
class TextureOGL;

// Sizes of the levels of a texture made from an image.
struct LevelSize {
    int width = 0;
    int height = 0;
};

// The largest image or raw surface file read: a raw file (16-byte header, 4 bytes a pixel) of the largest image
// the limits allow.
constexpr size_t MaxImageFileBytes = 16 + size_t(PAL::MaxImagePixels) * 4;

// True when the name, upper-cased byte by byte, ends with ".PNG", ".BMP" or ".JPG".
[[nodiscard]] bool IsImageFileName(const char* fileName);

// Decodes the file when its name is an image name; false otherwise or when it does not decode.
[[nodiscard]] bool DecodeImageFile(const char* fileName, PAL::DecodedImage& image);

// Writes the image into the surface with the first row at the bottom. A fully transparent pixel takes the
// truncated mean colour of its non-transparent neighbours in the image (alpha stays 0), so filtered edges
// do not pull in the colour hidden under transparency; with no such neighbour it is kept as it is.
void ConvertImage(const PAL::DecodedImage& image, Surface& surface);

// The levels of a texture made from a width × height image: level 0 is the image size, or its nearest powers
// of two when non-power-of-two sizes are not allowed, each limited to maxSize; level n halves level 0 n
// times (at least 1). Without mipmaps only level 0; with them, down to 1 × 1.
[[nodiscard]] std::vector<LevelSize> ComputeLevelSizes(int width, int height, bool mipmaps, bool nonPowerOfTwo,
                                                       int maxSize);

// Decodes an image file into the levels of the texture, each drawn from the source image, and uploads them.
// Sets the texture's size to the image's. False (texture size 0 × 0, nothing uploaded) when the name is not
// an image name or the file does not decode.
bool LoadImageFile(TextureOGL& texture, const char* fileName, bool mipmaps, bool nonPowerOfTwo, int maxSize);

}  // namespace Renderer
