/*
 * Builds the levels of a mipmap chain, each scaled straight from the whole source, on whichever
 * threads call RunNext. An atomic counter hands out the levels, so a level's claimant alone writes
 * it and needs no lock, while the lock guards the source and the count of finished levels. Finish
 * uses up the unclaimed levels on the calling thread, then sleeps until those claimed elsewhere
 * are counted.
 */
#include "renderer/Internal_MipmapBuild.h"

#include "renderer/Internal_AlphaCoverage.h"
#include "renderer/Renderer_ImageScaler.h"

#include <utility>

Renderer::MipmapBuild::MipmapBuild(PAL::DecodedImage source, std::vector<TextureSize> sizes)
    : sizes(std::move(sizes)), levels(this->sizes.size()), source(std::move(source)), sourceHeld(true)
{}

Renderer::MipmapBuild::MipmapBuild(std::shared_ptr<const std::vector<uint8_t>> file, std::vector<TextureSize> sizes)
    : file(std::move(file)), sizes(std::move(sizes)), levels(this->sizes.size())
{}

bool Renderer::MipmapBuild::RunNext()
{
    // Relaxed order is enough, as the counter only hands out distinct indices; results are
    // published through the lock. Calls after the last level still raise it, hence the comparison
    // with >=.
    const size_t index = nextLevel.fetch_add(1, std::memory_order_relaxed);
    if (index >= sizes.size())
        return false;
    Build(index);
    return true;
}

// Levels only read the source: it is decoded under the lock by the first build that needs it, and freed only once
// every level is done.
const PAL::DecodedImage* Renderer::MipmapBuild::AcquireSource()
{
    const std::lock_guard<std::mutex> hold(lock);
    // A failed decode is not repeated: later levels get null and stay unconverted.
    if (!sourceHeld && file != nullptr && !decodeTried) {
        decodeTried = true;
        PAL::DecodedImage decoded;
        sourceHeld = PAL::DecodeImage(file->data(), file->size(), decoded);
        source = std::move(decoded);
    }
    return sourceHeld ? &source : nullptr;
}

void Renderer::MipmapBuild::Build(size_t index)
{
    Level& level = levels[index];
    if (const PAL::DecodedImage* from = AcquireSource()) {
        level.converted = ConvertImage(ScaleImage(*from, sizes[index].width, sizes[index].height), level.rows);
        level.opaque = level.converted && AllOpaque(level.rows.rgba.data(), level.rows.rgba.size());
    }
    // Failed levels count too, or Finish would wait forever.
    const std::lock_guard<std::mutex> hold(lock);
    if (++doneCount == sizes.size()) {
        source = PAL::DecodedImage();  // every level that reads it is done
        sourceHeld = false;
        levelDone.notify_all();
    }
}

const std::vector<Renderer::MipmapBuild::Level>& Renderer::MipmapBuild::Finish()
{
    while (RunNext()) {
    }
    std::unique_lock<std::mutex> hold(lock);
    levelDone.wait(hold, [this] { return doneCount == sizes.size(); });
    return levels;
}

size_t Renderer::MipmapBuild::GetLevelBytes() const
{
    return ComputeRgbaBytes(sizes, sizes.size());
}

bool Renderer::MipmapBuild::HasUnclaimedWork() const
{
    return nextLevel.load(std::memory_order_relaxed) < sizes.size();
}
