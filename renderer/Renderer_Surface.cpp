#include "renderer/Renderer_Surface.h"

#include "core/Core_ByteReader.h"
#include "core/Core_FailureReason.h"
#include "core/Core_LoadFailureLog.h"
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
constexpr size_t RawHeaderBytes = 16;

bool IsValidSize(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= PAL::MaxImageDimension && height <= PAL::MaxImageDimension &&
           width * height <= PAL::MaxImagePixels;
}

}  // namespace

Renderer::Surface::Surface(const char* fileName)
{
    std::vector<uint8_t> bytes;
    Core::FailureReason why;
    if (Core::ReadFile(fileName, MaxImageFileBytes, bytes, &why) &&
        LoadContents(fileName, bytes.data(), bytes.size(), &why))
        return;
    MakeFallbackPattern();
    // An empty name asks for no file, and the log passes it over.
    Core::LoadFailureLog::Report(fileName, why, "drawing a placeholder");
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

bool Renderer::Surface::LoadContents(const char* fileName, const uint8_t* data, size_t size, Core::FailureReason* why)
{
    if (!IsImageFileName(fileName))
        return LoadRaw(data, size, why);
    PAL::DecodedImage image;
    if (!PAL::DecodeImage(data, size, image, PAL::MaxImageDimension, why))
        return false;
    if (!AssignImage(image)) {
        Core::Explain(why, "the decoded image is shorter than its size");
        return false;
    }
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

bool Renderer::Surface::AssignImage(const PAL::DecodedImage& image)
{
    PixelRows rows;
    if (!ConvertImage(image, rows))
        return false;
    Assign(rows.width, rows.height, std::move(rows.rgba));
    return true;
}

// A file whose name is no image name is read as a raw surface file, so the reasons speak of that format.
bool Renderer::Surface::LoadRaw(const uint8_t* data, size_t size, Core::FailureReason* why)
{
    Core::ByteReader reader(data, size);
    int32_t rawFormat = 0, rawWidth = 0, rawHeight = 0, rawPitch = 0;
    reader.ReadI32(rawFormat);
    reader.ReadI32(rawWidth);
    reader.ReadI32(rawHeight);
    reader.ReadI32(rawPitch);
    if (reader.HasFailed()) {
        Core::Explain(why, "not an image name, nor a raw surface file: %zu bytes, shorter than its %zu-byte header",
                      size, RawHeaderBytes);
        return false;
    }
    if (rawFormat != FormatRgba8 || !IsValidSize(rawWidth, rawHeight)) {
        Core::Explain(why, "not an image name, nor a raw surface file: format %d, %d x %d pixels", int(rawFormat),
                      int(rawWidth), int(rawHeight));
        return false;
    }
    const size_t blockBytes = size_t(rawWidth) * size_t(rawHeight) * Channels;
    if (reader.Remaining() != blockBytes) {
        Core::Explain(why, "raw surface file of %d x %d pixels holding %zu pixel bytes, not %zu", int(rawWidth),
                      int(rawHeight), reader.Remaining(), blockBytes);
        return false;
    }
    const uint8_t* block = reader.Take(blockBytes);
    pixels.assign(block, block + blockBytes);
    format = rawFormat;
    width = rawWidth;
    height = rawHeight;
    pitch = rawPitch;
    return true;
}
