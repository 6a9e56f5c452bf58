#include "renderer/Renderer_Surface.h"

#include "renderer/Renderer_ImageDecoder.h"
#include "window/PAL_ImageDecoder.h"

#include <cstring>

// The raw surface file, little-endian, no signature:
//   int32 format (0), int32 width, int32 height, int32 pitch (kept as stated)
//   width × height × 4 bytes of red, green, blue, alpha, the first row being the bottom row; nothing follows.
// The header is accepted only when it describes an image within the limits and the file is exactly as long as
// it says, so a damaged file never sizes an allocation or leaves pixels unread.
namespace {

constexpr int Channels = 4;
constexpr size_t RawHeaderBytes = 16;
constexpr size_t WidthOffset = 4, HeightOffset = 8, PitchOffset = 12;  // the format is at 0
constexpr int32_t FallbackOpaque = 255;

int32_t ReadInt32(const uint8_t* bytes)
{
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

bool IsValidSize(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= PAL::MaxImageDimension && height <= PAL::MaxImageDimension &&
           width * height <= PAL::MaxImagePixels;
}

}  // namespace

Renderer::Surface::Surface(const char* fileName)
{
    std::vector<uint8_t> bytes;
    constexpr size_t MaxFileBytes = RawHeaderBytes + size_t(PAL::MaxImagePixels) * Channels;
    if (ReadWholeFile(fileName, MaxFileBytes, bytes) && LoadContents(fileName, bytes.data(), bytes.size()))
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
    if (!DecodeImageFile(fileName, image))
        return false;
    ConvertImage(image, *this);
    return true;
}

bool Renderer::Surface::LoadContents(const char* fileName, const uint8_t* data, size_t size)
{
    if (!IsImageFileName(fileName))
        return LoadRaw(data, size);
    PAL::DecodedImage image;
    if (!PAL::DecodeImage(data, size, image))
        return false;
    ConvertImage(image, *this);
    return true;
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

bool Renderer::Surface::LoadRaw(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < RawHeaderBytes)
        return false;
    const int32_t rawFormat = ReadInt32(data);
    const int32_t rawWidth = ReadInt32(data + WidthOffset);
    const int32_t rawHeight = ReadInt32(data + HeightOffset);
    const int32_t rawPitch = ReadInt32(data + PitchOffset);
    if (rawFormat != FormatRgba8 || !IsValidSize(rawWidth, rawHeight))
        return false;
    const size_t blockBytes = size_t(rawWidth) * size_t(rawHeight) * Channels;
    if (size - RawHeaderBytes != blockBytes)
        return false;
    pixels.assign(data + RawHeaderBytes, data + size);
    format = rawFormat;
    width = rawWidth;
    height = rawHeight;
    pitch = rawPitch;
    return true;
}
