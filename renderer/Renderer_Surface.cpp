#include "renderer/Renderer_Surface.h"

#include "core/Core_ByteReader.h"
#include "core/Core_ReadFile.h"
#include "renderer/Renderer_ImageDecoder.h"
#include "window/PAL_ImageDecoder.h"

#include <utility>

// The raw surface file, little-endian, no signature:
//   int32 format (0), int32 width, int32 height, int32 pitch (kept as stated)
//   width × height × 4 bytes of red, green, blue, alpha, the first row being the bottom row; nothing follows.
// The header is accepted only when it describes an image within the limits and the file is exactly as long as
// it says, so a damaged file never sizes an allocation or leaves pixels unread.
namespace {

constexpr int Channels = 4;
constexpr int32_t FallbackOpaque = 255;

bool IsValidSize(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= PAL::MaxImageDimension && height <= PAL::MaxImageDimension &&
           width * height <= PAL::MaxImagePixels;
}

}  // namespace

Renderer::Surface::Surface(const char* fileName)
{
    std::vector<uint8_t> bytes;
    if (Core::ReadFile(fileName, MaxImageFileBytes, bytes) && LoadContents(fileName, bytes.data(), bytes.size()))
        return;
    MakeFallbackPattern();
}

Renderer::Surface::Surface(int32_t width, int32_t height, int32_t format) : format(format)
{
    if (!IsValidSize(width, height))
        return;
    this->width = width;
    this->height = height;
    pitch = width * Channels;
    pixels.assign(size_t(width) * size_t(height) * Channels, 0);
}

Renderer::Surface::~Surface() = default;

bool Renderer::Surface::LoadImage(const char* fileName)
{
    PAL::DecodedImage image;
    return DecodeImageFile(fileName, image) && AssignImage(image);
}

bool Renderer::Surface::LoadContents(const char* fileName, const uint8_t* data, size_t size)
{
    if (!IsImageFileName(fileName))
        return LoadRaw(data, size);
    PAL::DecodedImage image;
    return PAL::DecodeImage(data, size, image) && AssignImage(image);
}

void Renderer::Surface::MakeFallbackPattern()
{
    std::vector<uint8_t> pattern(size_t(FallbackSize) * FallbackSize * Channels);
    uint8_t* pixel = pattern.data();
    for (int32_t row = 0; row < FallbackSize; ++row) {
        for (int32_t column = 0; column < FallbackSize; ++column, pixel += Channels) {
            const uint8_t grey = uint8_t(row ^ column);
            pixel[0] = pixel[1] = pixel[2] = grey;
            pixel[3] = FallbackOpaque;
        }
    }
    format = FormatRgba8;
    Assign(FallbackSize, FallbackSize, std::move(pattern));
}

void Renderer::Surface::Assign(int32_t newWidth, int32_t newHeight, std::vector<uint8_t>&& newPixels)
{
    format = FormatRgba8;
    width = newWidth;
    height = newHeight;
    pitch = newWidth * Channels;
    pixels = std::move(newPixels);
}

bool Renderer::Surface::AssignImage(const PAL::DecodedImage& image)
{
    PixelRows rows;
    if (!ConvertImage(image, rows))
        return false;
    Assign(rows.width, rows.height, std::move(rows.rgba));
    return true;
}

bool Renderer::Surface::LoadRaw(const uint8_t* data, size_t size)
{
    Core::ByteReader reader(data, size);
    int32_t rawFormat = 0, rawWidth = 0, rawHeight = 0, rawPitch = 0;
    reader.ReadI32(rawFormat);
    reader.ReadI32(rawWidth);
    reader.ReadI32(rawHeight);
    reader.ReadI32(rawPitch);
    if (reader.HasFailed() || rawFormat != FormatRgba8 || !IsValidSize(rawWidth, rawHeight))
        return false;
    const size_t blockBytes = size_t(rawWidth) * size_t(rawHeight) * Channels;
    if (reader.Remaining() != blockBytes)
        return false;
    const uint8_t* block = reader.Take(blockBytes);
    pixels.assign(block, block + blockBytes);
    format = rawFormat;
    width = rawWidth;
    height = rawHeight;
    pitch = rawPitch;
    return true;
}
