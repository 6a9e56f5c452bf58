#include "renderer/Renderer_ImageDecoder.h"

#include "core/Core_Ptr.h"
#include "platform/PAL_Paths.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/Renderer_ImageScaler.h"
#include "renderer/Renderer_PowerOfTwo.h"
#include "renderer/Renderer_Surface.h"
#include "window/PAL_ImageDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int Channels = 4;
constexpr int AlphaChannel = 3;
// Large enough for the largest raw surface file the image limits allow.
constexpr size_t MaxImageFileBytes = 16 + size_t(PAL::MaxImagePixels) * Channels;
constexpr const char* ImageExtensions[] = {".PNG", ".BMP", ".JPG"};
constexpr size_t ExtensionLength = 4;

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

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

bool Renderer::ReadWholeFile(const char* fileName, size_t maxBytes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (fileName == nullptr || fileName[0] == '\0')
        return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(PAL::NativeFileName(fileName).c_str(), "rb"));
    if (file == nullptr)
        return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file.get());
    if (end < 0 || uint64_t(end) > maxBytes || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    bytes.resize(size_t(end));
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        bytes.clear();
        return false;
    }
    return true;
}

bool Renderer::DecodeImageFile(const char* fileName, PAL::DecodedImage& image)
{
    if (!IsImageFileName(fileName))
        return false;
    std::vector<uint8_t> bytes;
    return ReadWholeFile(fileName, MaxImageFileBytes, bytes) && PAL::DecodeImage(bytes.data(), bytes.size(), image);
}

void Renderer::ConvertImage(const PAL::DecodedImage& image, Surface& surface)
{
    const size_t rowBytes = size_t(image.width) * Channels;
    std::vector<uint8_t> pixels(rowBytes * size_t(image.height));
    if (image.rgba.size() < pixels.size())
        return;
    uint8_t* out = pixels.data();
    for (int y = image.height - 1; y >= 0; --y) {  // bottom row first
        const uint8_t* in = image.rgba.data() + size_t(y) * rowBytes;
        for (int x = 0; x < image.width; ++x, in += Channels, out += Channels) {
            std::memcpy(out, in, Channels);
            if (in[AlphaChannel] == 0)
                NeighbourMean(image, x, y, out);  // reads the source only, never a filled pixel
        }
    }
    surface.Assign(image.width, image.height, std::move(pixels));
}

std::vector<Renderer::LevelSize> Renderer::ComputeLevelSizes(int width, int height, bool mipmaps, bool nonPowerOfTwo,
                                                             int maxSize)
{
    std::vector<LevelSize> levels;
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
    levels.push_back(LevelSize{levelWidth, levelHeight});
    for (float divisor = 2.0f; mipmaps && (levels.back().width > 1 || levels.back().height > 1); divisor *= 2.0f) {
        const int w = std::max(1, int(std::floor(float(levelWidth) / divisor)));
        const int h = std::max(1, int(std::floor(float(levelHeight) / divisor)));
        levels.push_back(LevelSize{w, h});
    }
    return levels;
}

bool Renderer::LoadImageFile(TextureOGL& texture, const char* fileName, bool mipmaps, bool nonPowerOfTwo, int maxSize)
{
    texture.SetSourceSize(0, 0);
    PAL::DecodedImage source;
    if (!DecodeImageFile(fileName, source))
        return false;
    texture.SetSourceSize(source.width, source.height);
    std::vector<Core::Ptr<Surface>> surfaces;
    for (const LevelSize& size : ComputeLevelSizes(source.width, source.height, mipmaps, nonPowerOfTwo, maxSize)) {
        Core::Ptr<Surface> surface(new Surface(0, 0, Surface::FormatRgba8));
        ConvertImage(ScaleImage(source, size.width, size.height), *surface);
        surfaces.push_back(std::move(surface));
    }
    texture.UploadLevels(surfaces);
    return true;
}
