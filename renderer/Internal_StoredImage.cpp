/*
 * Keeps an image's file bytes and decode results so that its pixels can be handed away and made
 * again without rereading the file. Settle copies those results out of the first decode's job
 * once; Prefetch does nothing before that. Afterwards Prefetch queues a fresh job, TakePixels
 * gives one away finished, and DropPixels discards it.
 */
#include "renderer/Internal_StoredImage.h"

#include "renderer/Internal_ImageWorkers.h"

#include <utility>

Renderer::StoredImage::StoredImage(const ImageLoadSettings& settings, std::shared_ptr<ImagePixels> firstDecode)
    : settings(settings), pixels(std::move(firstDecode))
{}

void Renderer::StoredImage::Settle()
{
    if (settled)
        return;
    settled = true;
    // With no first decode the defaults stand: not decoded, size 0 × 0, no file.
    if (pixels == nullptr)
        return;
    pixels->Finish();
    file = pixels->GetFile();
    decoded = pixels->IsDecoded();
    width = pixels->GetWidth();
    height = pixels->GetHeight();
    sizes = pixels->GetLevelSizes();
    levelsAhead = pixels->BuildsLevelsAhead();
    // Without a live context nothing is ever stored, so only the size was wanted.
    if (!decoded || !settings.live)
        pixels.reset();
}

void Renderer::StoredImage::Prefetch(bool levelsAhead)
{
    if (!settled || pixels != nullptr || !decoded || !settings.live || sizes.empty())
        return;
    pixels = std::make_shared<ImagePixels>(SettingsWith(levelsAhead), file);
    ImageWorkers::Submit(pixels);
}

std::shared_ptr<Renderer::ImagePixels> Renderer::StoredImage::TakePixels(bool levelsAhead)
{
    Settle();
    std::shared_ptr<ImagePixels> taken = std::move(pixels);
    pixels.reset();
    if (taken == nullptr)
        taken = std::make_shared<ImagePixels>(SettingsWith(levelsAhead), file);
    // A prefetched job may still be queued or running, so it is finished before the texture reads
    // it.
    taken->Finish();
    return taken;
}

void Renderer::StoredImage::DropPixels()
{
    // Before Settle the job still carries the only copy of the results, so it must stay.
    if (settled)
        pixels.reset();
}

// The pixels are counted from the level sizes: a job under way on a worker is not looked into.
size_t Renderer::StoredImage::GetBytes() const
{
    return (file != nullptr ? file->size() : 0) + (pixels != nullptr ? ComputeRgbaBytes(sizes, sizes.size()) : 0);
}

Renderer::ImageLoadSettings Renderer::StoredImage::SettingsWith(bool levelsAhead) const
{
    ImageLoadSettings wished = settings;
    wished.levelsAhead = levelsAhead;
    return wished;
}
