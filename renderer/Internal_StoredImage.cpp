#include "renderer/Internal_StoredImage.h"

#include "core/Core_ReadFile.h"
#include "platform/PAL_Heap.h"
#include "renderer/Internal_ImageWorkers.h"
#include "renderer/Internal_MipmapBuild.h"
#include "renderer/Renderer_ImageScaler.h"
#include "window/PAL_ImageDecoder.h"

#include <cstdint>
#include <utility>

namespace {

// Levels are built ahead for images of at least the game window's pixels: a full-screen backdrop is what a level
// shows shrunk from its first frame. Smaller images, mostly drawn at their size or larger, build their levels at a
// first shrunk draw, with the workers' help; building every image's levels ahead would take the machine's
// cores from the level's own loading for images never shrunk.
constexpr int64_t EagerLevelsPixels = 1024 * 768;

}  // namespace

Renderer::StoredImage::StoredImage(std::string fileName, const ImageLoadSettings& settings)
    : fileName(std::move(fileName)), settings(settings)
{}

Renderer::StoredImage::StoredImage(std::string fileName, const ImageLoadSettings& settings, std::vector<uint8_t> bytes)
    : fileName(std::move(fileName)), settings(settings), file(std::move(bytes)), fileRead(true)
{}

bool Renderer::StoredImage::RunNext()
{
    if (claimed.exchange(true, std::memory_order_relaxed))
        return false;
    Load();
    {
        const std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    loaded.notify_all();
    return true;
}

bool Renderer::StoredImage::HasUnclaimedWork() const
{
    return !claimed.load(std::memory_order_relaxed);
}

void Renderer::StoredImage::Finish()
{
    (void)RunNext();
    std::unique_lock<std::mutex> hold(lock);
    loaded.wait(hold, [this] { return done; });
}

size_t Renderer::StoredImage::GetBytes() const
{
    return file.size() + baseLevel.rgba.size() + (chain != nullptr ? chain->GetLevelBytes() : 0);
}

// As a texture loads an image file: the level sizes of its settings, level 0 drawn from the source at its
// size (converted straight when that is the source's), and the other levels from the whole source.
void Renderer::StoredImage::Load()
{
    if (!fileRead)
        fileRead = Core::ReadFile(fileName.c_str(), MaxImageFileBytes, file);
    PAL::DecodedImage source;
    decoded = fileRead && PAL::DecodeImage(file.data(), file.size(), source);
    if (!decoded)
        return;
    width = source.width;
    height = source.height;
    sizes = ComputeLevelSizes(width, height, settings.mipmaps, settings.nonPowerOfTwo, settings.maxSize);
    if (!settings.live || sizes.empty())
        return;
    const bool unscaled = sizes[0].width == source.width && sizes[0].height == source.height;
    baseConverted = ConvertImage(unscaled ? source : ScaleImage(source, sizes[0].width, sizes[0].height), baseLevel);
    if (!baseConverted || sizes.size() == 1)
        return;
    levelsAhead = int64_t(width) * int64_t(height) >= EagerLevelsPixels;
    chain = std::make_shared<MipmapBuild>(std::move(source), std::vector<TextureSize>(sizes.begin() + 1, sizes.end()));
    if (!levelsAhead)
        return;
    ImageWorkers::Submit(chain);
    // The texture stores every level at four bytes a pixel: that much of the heap is faulted in here, on the
    // worker, instead of on the frame that makes the texture.
    PAL::TouchHeapAhead(ComputeRgbaBytes(sizes, sizes.size()));
}
