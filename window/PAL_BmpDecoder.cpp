#include "window/PAL_BmpDecoder.h"

#include "core/Core_ByteReader.h"
#include "core/Core_FailureReason.h"
#include "window/PAL_ImageLimits.h"

#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// The file header (signature, file size, reserved, pixel offset: 14 bytes) is followed by a bitmap header whose
// first field is its own size: 12 bytes for the old core header (16-bit width and height), 40 or more for the
// later ones (32-bit width and height, planes, bit count, compression). A negative height means rows top-down.
namespace {

constexpr size_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeaderBytes = 12;
constexpr int RgbaChannels = 4;
// Uncompressed rows take at least one bit a pixel; run-length coded ones can repeat a byte 255 times.
constexpr int64_t MaxUncompressedPixelsPerByte = 8;
constexpr uint32_t RunLength8 = 1, RunLength4 = 2;

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The width and height the header claims, and whether its rows are run-length coded.
bool ReadHeaderSize(const uint8_t* data, size_t size, int64_t& width, int64_t& height, bool& runLength)
{
    Core::ByteReader reader(data, size);
    uint32_t headerBytes = 0;
    if (!reader.Skip(FileHeaderBytes) || !reader.ReadU32(headerBytes))
        return false;
    if (headerBytes == CoreHeaderBytes) {
        uint16_t coreWidth = 0, coreHeight = 0;
        reader.ReadU16(coreWidth);
        reader.ReadU16(coreHeight);
        width = coreWidth;
        height = coreHeight;
        runLength = false;
        return !reader.HasFailed();
    }
    int32_t infoWidth = 0, infoHeight = 0;
    uint32_t compression = 0;
    reader.ReadI32(infoWidth);
    reader.ReadI32(infoHeight);
    reader.Skip(4);  // planes, bit count
    reader.ReadU32(compression);
    width = infoWidth;
    height = std::llabs(int64_t(infoHeight));
    runLength = compression == RunLength8 || compression == RunLength4;
    return !reader.HasFailed();
}

}  // namespace

bool PAL::HasBmpSignature(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= 2 && data[0] == 'B' && data[1] == 'M';
}

bool PAL::DecodeBmp(const uint8_t* data, size_t size, int maxDimension, DecodedImage& image, Core::FailureReason* why)
{
    int64_t width = 0, height = 0;
    bool runLength = false;
    if (!HasBmpSignature(data, size) || size > size_t(INT_MAX) ||
        !ReadHeaderSize(data, size, width, height, runLength)) {
        Core::Explain(why, "damaged BMP image: the header ends early");
        return false;
    }
    const int64_t pixelsPerByte = runLength ? MaxCompressedPixelsPerByte : MaxUncompressedPixelsPerByte;
    if (!FitsImageLimits(width, height, maxDimension, size, pixelsPerByte, why))
        return false;
    SDL_RWops* source = SDL_RWFromConstMem(data, int(size));
    if (source == nullptr) {
        Core::Explain(why, "no memory to decode a BMP image");
        return false;
    }
    // SDL keeps its error text per thread, so the text read here is this load's.
    const SurfacePtr loaded(SDL_LoadBMP_RW(source, 1));  // closes the source
    if (loaded == nullptr) {
        const char* text = SDL_GetError();
        Core::Explain(why, "damaged BMP image%s%s", text[0] != '\0' ? ": " : "", text);
        return false;
    }
    if (loaded->w != width || loaded->h != height) {
        Core::Explain(why, "damaged BMP image: its size is not the one its header gives");
        return false;
    }
    const SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (rgba == nullptr || rgba->w != loaded->w || rgba->h != loaded->h) {
        Core::Explain(why, "BMP image of an unsupported pixel layout");
        return false;
    }
    const size_t rowBytes = size_t(rgba->w) * RgbaChannels;
    std::vector<uint8_t> pixels(rowBytes * size_t(rgba->h));
    const auto* rows = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + size_t(y) * rowBytes, rows + size_t(y) * size_t(rgba->pitch), rowBytes);
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba = std::move(pixels);
    return true;
}
