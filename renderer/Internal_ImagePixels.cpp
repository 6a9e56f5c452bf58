#include "renderer/Internal_ImagePixels.h"

#include "core/Core_ReadFile.h"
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
// cores from the level's own loading, and memory, for images never shrunk.
constexpr int64_t EagerLevelsPixels = 1024 * 768;

}  // namespace

Renderer::ImagePixels::ImagePixels(std::string fileName, const ImageLoadSettings& settings)
    : fileName(std::move(fileName)), settings(settings)
{}

Renderer::ImagePixels::ImagePixels(const ImageLoadSettings& settings, FileBytes bytes)
    : settings(settings), file(std::move(bytes))
{}

bool Renderer::ImagePixels::RunNext()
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

bool Renderer::ImagePixels::HasUnclaimedWork() const
{
    return !claimed.load(std::memory_order_relaxed);
}

void Renderer::ImagePixels::Finish()
{
    (void)RunNext();
    std::unique_lock<std::mutex> hold(lock);
    loaded.wait(hold, [this] { return done; });
}

// As a texture loads an image file: the level sizes of its settings, level 0 drawn from the source at its
// size (converted straight when that is the source's), and the other levels from the whole source.
void Renderer::ImagePixels::Load()
{
    if (file == nullptr) {
        std::vector<uint8_t> bytes;
        if (!Core::ReadFile(fileName.c_str(), MaxImageFileBytes, bytes))
            return;
        file = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    }
    PAL::DecodedImage source;
    decoded = PAL::DecodeImage(file->data(), file->size(), source);
    if (!decoded)
        return;
    width = source.width;
    height = source.height;
    sizes = ComputeLevelSizes(width, height, settings.mipmaps, settings.nonPowerOfTwo, settings.maxSize);
    if (!settings.live || sizes.empty())
        return;
    const bool ahead = sizes.size() > 1 && int64_t(width) * int64_t(height) >= EagerLevelsPixels;
    // Levels asked for ahead are built from this decode and wait in the chain for the first shrunk draw; they are
    // stored then, not with level 0, as those of any image not drawn full screen.
    const bool fromSource = sizes.size() > 1 && (ahead || settings.levelsAhead);
    // Level 0 of the source's size is converted from the source itself, or from a copy while the levels still read
    // it.
    if (sizes[0].width != source.width || sizes[0].height != source.height)
        baseConverted = ConvertImage(ScaleImage(source, sizes[0].width, sizes[0].height), baseLevel);
    else if (fromSource)
        baseConverted = ConvertImage(source, baseLevel);
    else
        baseConverted = ConvertImage(std::move(source), baseLevel);
    if (!baseConverted)
        return;
    // Here rather than on the frame that stores the texture: a level's pictures are decoded ahead of it.
    baseAlpha = MeasureAlpha(baseLevel.rgba.data(), baseLevel.rgba.size(), baseLevel.width, baseLevel.height);
    if (sizes.size() == 1)
        return;
    levelsAhead = ahead;
    std::vector<TextureSize> levelSizes(sizes.begin() + 1, sizes.end());
    if (!fromSource) {
        chain = std::make_shared<MipmapBuild>(file, std::move(levelSizes));  // until a first shrunk draw, if one comes
        return;
    }
    chain = std::make_shared<MipmapBuild>(std::move(source), std::move(levelSizes));
    ImageWorkers::Submit(chain);
    // The texture stores every level at four bytes a pixel: that much of the heap is faulted in on a worker, once
    // the level's other pictures are decoded (they would take it first), instead of on the frame that makes the
    // texture.
    if (levelsAhead)
        heapAheadBytes = ComputeRgbaBytes(sizes, sizes.size());
}
