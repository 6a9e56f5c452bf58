#pragma once

#include <cstddef>
#include <vector>

// The sizes a texture is stored at, from the size of its source image and what the OpenGL context allows.
namespace Renderer {

// Width and height of a stored texture or one of its levels.
struct TextureSize {
    int width = 0;
    int height = 0;
};

// The size a width × height image is stored at without mipmaps: unchanged unless a side exceeds maxSize, or a
// side is not a power of two and such sizes are not allowed; then each side becomes its nearest power of two,
// limited to maxSize.
[[nodiscard]] TextureSize ComputeUploadSize(int width, int height, int maxSize, bool nonPowerOfTwo);

// The levels of a texture made from a width × height image: level 0 is the image size, or its nearest powers
// of two when non-power-of-two sizes are not allowed, each limited to maxSize; level n halves level 0 n
// times (at least 1). Without mipmaps only level 0; with them, down to 1 × 1. Empty for an empty image.
[[nodiscard]] std::vector<TextureSize> ComputeLevelSizes(int width, int height, bool mipmaps, bool nonPowerOfTwo,
                                                         int maxSize);

// The bytes the first `count` levels take at four bytes a texel.
[[nodiscard]] size_t ComputeRgbaBytes(const std::vector<TextureSize>& levels, size_t count);

}  // namespace Renderer
