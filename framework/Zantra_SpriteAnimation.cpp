/*
 * Loads a sprite sheet, works out the cell size and builds the engine animation that sprites play.
 * The constructor creates that animation in every case, so the other methods use it without a null
 * check. Most of them just forward to it, and only the cell size and the texture's file name are
 * kept here.
 */
#include "framework/Zantra_SpriteAnimation.h"

#include "engine/Engine_SpriteAnimation.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"

#include <algorithm>

namespace Zantra {

SpriteAnimation::SpriteAnimation(const Core::String& path, std::int32_t columns, std::int32_t rows,
                                 const std::vector<float>& delays)
{
    // Raised to at least 1 before they are used as divisors.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const Core::Ptr<Renderer::ITexture> sheet = Renderer::TextureCache::GetTexture(path.c_str(), true);
    // Without a sheet the cell size stays 0, and the animation is still built with its frames and
    // delays.
    if (sheet != nullptr) {
        frameWidth = sheet->GetWidth() / columns;
        frameHeight = sheet->GetHeight() / rows;
        textureFile = sheet->GetFileName();
    }
    Engine::SpriteAnimation::FrameList frames;
    frames.reserve(delays.size());
    for (std::size_t i = 0; i < delays.size(); ++i) {
        Engine::SpriteFrame frame;
        // With 4 columns, frame 5 gets column 1 and row 1.
        frame.column = static_cast<std::int32_t>(i % static_cast<std::size_t>(columns));
        frame.row = static_cast<std::int32_t>(i / static_cast<std::size_t>(columns));
        frame.delay = delays[i];
        frames.push_back(frame);
    }
    animation = new Engine::SpriteAnimation(sheet, frameWidth, frameHeight, frames);
}

SpriteAnimation::~SpriteAnimation() = default;

// Both copies are set, but GetName reads the engine animation's.
void SpriteAnimation::SetName(const Core::String& newName)
{
    name = newName;
    animation->SetName(newName);
}

const Core::String& SpriteAnimation::GetName() const
{
    return animation->GetName();
}

std::int32_t SpriteAnimation::GetFramesCount() const
{
    return animation->GetFramesCount();
}

float SpriteAnimation::GetFrameDelay(std::int32_t index) const
{
    if (index < 0 || index >= animation->GetFramesCount())
        return 0.0f;
    return animation->GetFrame(index).delay;
}

void SpriteAnimation::SetLoopStartingFrame(std::int32_t frame)
{
    animation->SetLoopStartingFrame(frame);
}

std::int32_t SpriteAnimation::GetLoopStartingFrame() const
{
    return animation->GetLoopStartingFrame();
}

void SpriteAnimation::SetLoopEndingFrame(std::int32_t frame)
{
    animation->SetLoopEndingFrame(frame);
}

std::int32_t SpriteAnimation::GetLoopEndingFrame() const
{
    return animation->GetLoopEndingFrame();
}

}  // namespace Zantra
