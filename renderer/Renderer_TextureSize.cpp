/*
 * Works out stored texture sizes by arithmetic alone, with no OpenGL call. The two size functions
 * differ for an oversized image where any size is allowed: ComputeUploadSize goes to powers of
 * two, ComputeLevelSizes only cuts each side to the limit. ComputeRgbaBytes adds up a list such as
 * ComputeLevelSizes returns.
 */
#include "renderer/Renderer_TextureSize.h"

#include "renderer/Renderer_PowerOfTwo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

Renderer::TextureSize Renderer::ComputeUploadSize(int width, int height, int maxSize, bool nonPowerOfTwo)
{
    const bool tooLarge = width > maxSize || height > maxSize;
    const bool needsPowerOfTwo = !nonPowerOfTwo && (!IsPowerOfTwo(uint32_t(width)) || !IsPowerOfTwo(uint32_t(height)));
    if (!tooLarge && !needsPowerOfTwo)
        return TextureSize{width, height};
    // A limit of zero or less would otherwise become the stored size.
    maxSize = std::max(maxSize, 1);
    return TextureSize{std::min(int(NearestPowerOfTwo(uint32_t(width))), maxSize),
                       std::min(int(NearestPowerOfTwo(uint32_t(height))), maxSize)};
}

std::vector<Renderer::TextureSize> Renderer::ComputeLevelSizes(int width, int height, bool mipmaps, bool nonPowerOfTwo,
                                                               int maxSize)
{
    std::vector<TextureSize> levels;
    if (width <= 0 || height <= 0)
        return levels;
    maxSize = std::max(maxSize, 1);
    int levelWidth = width, levelHeight = height;
    if (!nonPowerOfTwo) {
        levelWidth = int(NearestPowerOfTwo(uint32_t(width)));
        levelHeight = int(NearestPowerOfTwo(uint32_t(height)));
    }
    levelWidth = std::min(levelWidth, maxSize);
    levelHeight = std::min(levelHeight, maxSize);
    levels.push_back(TextureSize{levelWidth, levelHeight});
    // Each level is divided from level 0, and a side that reaches 1 stays there: 5 × 3 gives 2 ×
    // 1, then 1 × 1.
    for (float divisor = 2.0f; mipmaps && (levels.back().width > 1 || levels.back().height > 1); divisor *= 2.0f) {
        const int w = std::max(1, int(std::floor(float(levelWidth) / divisor)));
        const int h = std::max(1, int(std::floor(float(levelHeight) / divisor)));
        levels.push_back(TextureSize{w, h});
    }
    return levels;
}

// Sides are widened before they are multiplied, so large ones do not overflow int; a count past
// the list stops at its end.
size_t Renderer::ComputeRgbaBytes(const std::vector<TextureSize>& levels, size_t count)
{
    size_t bytes = 0;
    for (size_t level = 0; level < count && level < levels.size(); ++level)
        bytes += size_t(levels[level].width) * size_t(levels[level].height) * 4;
    return bytes;
}
