#include "renderer/Renderer_ImageDecoder.h"

#include "core/Core_FailureReason.h"
#include "core/Core_ReadFile.h"
#include "window/PAL_ImageDecoder.h"

#include <algorithm>
#include <cstddef>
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

// Whether the row holds a transparent pixel.
bool HasTransparentPixel(const uint8_t* row, size_t width)
{
    bool found = false;
    for (size_t x = 0; x < width; ++x)
        found |= row[x * Channels + AlphaChannel] == 0;
    return found;
}

// Per column, whether row y or a row next to it holds a visible pixel there.
void MarkVisibleColumns(const PAL::DecodedImage& image, int y, std::vector<uint8_t>& visible)
{
    const size_t width = size_t(image.width);
    std::fill(visible.begin(), visible.end(), uint8_t(0));
    for (int row = std::max(y - 1, 0); row <= std::min(y + 1, image.height - 1); ++row) {
        const uint8_t* alpha = image.rgba.data() + size_t(row) * width * Channels + AlphaChannel;
        for (size_t x = 0; x < width; ++x)
            visible[x] |= uint8_t(alpha[x * Channels] != 0);
    }
}

// Row y's transparent pixels with a visible pixel in their 3 x 3 neighbourhood take the neighbours' mean, written to
// out (row y itself, or its copy); only the image is read, and only transparent pixels are written, so out may be
// the row itself. The column marks find those pixels (a fully opaque row needs none of it).
void FillHiddenColours(const PAL::DecodedImage& image, int y, uint8_t* out, std::vector<uint8_t>& visible)
{
    const size_t width = size_t(image.width);
    const uint8_t* in = image.rgba.data() + size_t(y) * width * Channels;
    if (!HasTransparentPixel(in, width))
        return;
    MarkVisibleColumns(image, y, visible);
    for (size_t x = 0; x < width; ++x) {
        if (in[x * Channels + AlphaChannel] != 0)
            continue;
        const bool near = visible[x] != 0 || (x > 0 && visible[x - 1] != 0) || (x + 1 < width && visible[x + 1] != 0);
        if (near)
            NeighbourMean(image, int(x), y, out + x * Channels);
    }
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

bool Renderer::DecodeImageFile(const char* fileName, PAL::DecodedImage& image, Core::FailureReason* why)
{
    if (!IsImageFileName(fileName)) {
        Core::Explain(why, "not named as a PNG, BMP or JPEG image");
        return false;
    }
    std::vector<uint8_t> bytes;
    return Core::ReadFile(fileName, MaxImageFileBytes, bytes, why) &&
           PAL::DecodeImage(bytes.data(), bytes.size(), image, PAL::MaxImageDimension, why);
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
    std::vector<uint8_t> visible(size_t(image.width));
    uint8_t* out = pixels.data();
    for (int y = image.height - 1; y >= 0 && rowBytes != 0; --y, out += rowBytes) {  // bottom row first
        std::memcpy(out, image.rgba.data() + size_t(y) * rowBytes, rowBytes);
        FillHiddenColours(image, y, out, visible);
    }
    rows.width = image.width;
    rows.height = image.height;
    rows.rgba = std::move(pixels);
    return true;
}

// The fill writes only transparent pixels and reads only visible ones, so it works on the image itself, rows from
// the top; the rows are turned over afterwards.
bool Renderer::ConvertImage(PAL::DecodedImage&& image, PixelRows& rows)
{
    if (image.width < 0 || image.height < 0)
        return false;
    const size_t width = size_t(image.width);
    const size_t rowBytes = width * Channels;
    const size_t totalBytes = rowBytes * size_t(image.height);
    if (image.rgba.size() < totalBytes)
        return false;
    image.rgba.resize(totalBytes);
    std::vector<uint8_t> visible(width);
    for (int y = 0; y < image.height && rowBytes != 0; ++y)
        FillHiddenColours(image, y, image.rgba.data() + size_t(y) * rowBytes, visible);
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.rgba.begin() + ptrdiff_t(size_t(top) * rowBytes),
                         image.rgba.begin() + ptrdiff_t(size_t(top + 1) * rowBytes),
                         image.rgba.begin() + ptrdiff_t(size_t(bottom) * rowBytes));
    rows.width = image.width;
    rows.height = image.height;
    rows.rgba = std::move(image.rgba);
    image = PAL::DecodedImage();
    return true;
}
