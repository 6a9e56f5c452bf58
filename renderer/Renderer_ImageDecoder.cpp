#include "renderer/Renderer_ImageDecoder.h"

#include "core/Core_ReadFile.h"
#include "window/PAL_ImageDecoder.h"

#include <cstring>
#include <utility>

namespace {

constexpr int Channels = 4;
constexpr int AlphaChannel = 3;
constexpr const char* ImageExtensions[] = {".PNG", ".BMP", ".JPG"};
constexpr size_t ExtensionLength = 4;

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The mean colour of the pixel's non-transparent neighbours; false when it has none.
bool NeighbourMean(const PAL::DecodedImage& image, int x, int y, uint8_t mean[3])
{
    int count = 0;
    int sums[3] = {0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= image.width || ny >= image.height)
                continue;
            const uint8_t* pixel = image.rgba.data() + (size_t(ny) * size_t(image.width) + size_t(nx)) * Channels;
            if (pixel[AlphaChannel] == 0)
                continue;
            ++count;
            for (int c = 0; c < 3; ++c)
                sums[c] += pixel[c];
        }
    }
    if (count == 0)
        return false;
    for (int c = 0; c < 3; ++c)
        mean[c] = uint8_t(float(sums[c]) / float(count));  // truncated toward zero
    return true;
}

// For every pixel, how many of itself and its left and right neighbours are not transparent (0..3).
std::vector<uint8_t> OpaqueRowCounts(const PAL::DecodedImage& image)
{
    const size_t width = size_t(image.width);
    std::vector<uint8_t> counts(width * size_t(image.height));
    for (size_t y = 0; y < size_t(image.height); ++y) {
        const uint8_t* alpha = image.rgba.data() + y * width * Channels + AlphaChannel;
        uint8_t* row = counts.data() + y * width;
        for (size_t x = 0; x < width; ++x) {
            const int opaque = alpha[x * Channels] != 0;
            row[x] += uint8_t(opaque);
            if (x > 0)
                row[x - 1] += uint8_t(opaque);
            if (x + 1 < width)
                row[x + 1] += uint8_t(opaque);
        }
    }
    return counts;
}

}  // namespace

bool Renderer::IsImageFileName(const char* fileName)
{
    if (fileName == nullptr)
        return false;
    const size_t length = std::strlen(fileName);
    if (length < ExtensionLength)
        return false;
    char ending[ExtensionLength];
    for (size_t i = 0; i < ExtensionLength; ++i)
        ending[i] = UpperAscii(fileName[length - ExtensionLength + i]);
    for (const char* extension : ImageExtensions)
        if (std::memcmp(ending, extension, ExtensionLength) == 0)
            return true;
    return false;
}

bool Renderer::DecodeImageFile(const char* fileName, PAL::DecodedImage& image)
{
    if (!IsImageFileName(fileName))
        return false;
    std::vector<uint8_t> bytes;
    return Core::ReadFile(fileName, MaxImageFileBytes, bytes) && PAL::DecodeImage(bytes.data(), bytes.size(), image);
}

bool Renderer::ConvertImage(const PAL::DecodedImage& image, PixelRows& rows)
{
    if (image.width < 0 || image.height < 0)
        return false;
    const size_t rowBytes = size_t(image.width) * Channels;
    const size_t totalBytes = rowBytes * size_t(image.height);
    if (image.rgba.size() < totalBytes)
        return false;
    std::vector<uint8_t> pixels(totalBytes);
    // Most transparent pixels of a sprite sheet have no opaque neighbour and keep their colour; the row counts find
    // the few at a figure's edge that take their neighbours' mean, in one pass over the image.
    const std::vector<uint8_t> opaqueNear = OpaqueRowCounts(image);
    const size_t width = size_t(image.width);
    uint8_t* out = pixels.data();
    for (int y = image.height - 1; y >= 0; --y) {  // bottom row first
        const uint8_t* in = image.rgba.data() + size_t(y) * rowBytes;
        const uint8_t* counts = opaqueNear.data() + size_t(y) * width;
        const uint8_t* above = y > 0 ? counts - width : nullptr;
        const uint8_t* below = y + 1 < image.height ? counts + width : nullptr;
        for (int x = 0; x < image.width; ++x, in += Channels, out += Channels) {
            std::memcpy(out, in, Channels);
            if (in[AlphaChannel] != 0)
                continue;
            const int near = counts[x] + (above != nullptr ? above[x] : 0) + (below != nullptr ? below[x] : 0);
            if (near > 0)
                NeighbourMean(image, x, y, out);  // reads the source only, never a filled pixel
        }
    }
    rows.width = image.width;
    rows.height = image.height;
    rows.rgba = std::move(pixels);
    return true;
}
