/*
 * Stores and restores one sprite-sheet animation and answers frame lookups for the sprites that
 * play it. Save writes only the sheet's base name; Load joins that name to the shared directory
 * and asks the texture cache for the sheet, so SetDirectory has to run before animations are
 * loaded. Load reads everything into locals and changes the members only once all checks have
 * passed.
 */
#include "engine/Engine_SpriteAnimation.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "platform/PAL_Paths.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"

#include <string_view>

namespace Engine {

namespace {

// A function-local static is built on first use, so it is ready even if called during static
// initialisation.
Core::String& Directory()
{
    static Core::String directory;
    return directory;
}

// The text after the last folder separator of either kind.
std::string_view BaseName(std::string_view path)
{
    // "Sheets\hero.png" and "Sheets/hero.png" both give "hero.png"; a name without a separator is
    // returned whole.
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

CORE_REGISTER_CLASS(SpriteAnimation, "Engine::SpriteAnimation");

SpriteAnimation::SpriteAnimation() = default;

// Eight frames give a loop end of 7; an empty list gives 0 rather than -1.
SpriteAnimation::SpriteAnimation(const Core::Ptr<Renderer::ITexture>& texture, int32_t frameWidth, int32_t frameHeight,
                                 const FrameList& frames)
    : frames(frames), texture(texture), loopEndingFrame(frames.empty() ? 0 : static_cast<int32_t>(frames.size()) - 1),
      frameWidth(frameWidth), frameHeight(frameHeight)
{}

SpriteAnimation::~SpriteAnimation() = default;

void SpriteAnimation::Save(Core::File& file)
{
    file.WriteInt32(static_cast<int32_t>(frames.size()));
    for (const SpriteFrame& frame : frames) {
        file.WriteInt32(frame.column);
        file.WriteInt32(frame.row);
        file.WriteFloat(frame.delay);
    }
    file << name;
    const std::string_view sheet = texture ? BaseName(texture->GetFileName().View()) : std::string_view();
    file.WriteText(sheet.data(), sheet.size());
    file.WriteInt32(loopStartingFrame);
    file.WriteInt32(loopEndingFrame);
    file.WriteInt32(frameWidth);
    file.WriteInt32(frameHeight);
}

bool SpriteAnimation::Load(Core::File& file)
{
    int32_t count = 0;
    if (!file.ReadInt32(count))
        return false;
    // Checked before the vector is allocated: with 30 bytes left, 2 frames of 12 bytes fit and a
    // count of 3 is refused.
    if (count < 0 || static_cast<uint64_t>(count) > file.GetBytesRemaining() / StoredFrameBytes) {
        file.MarkFailed();
        return false;
    }
    FrameList read(static_cast<std::size_t>(count));
    for (SpriteFrame& frame : read) {
        file.ReadInt32(frame.column);
        file.ReadInt32(frame.row);
        file.ReadFloat(frame.delay);
    }
    Core::String readName;
    Core::String sheet;
    file >> readName >> sheet;
    int32_t loopStart = 0, loopEnd = 0, width = 0, height = 0;
    file.ReadInt32(loopStart);
    file.ReadInt32(loopEnd);
    file.ReadInt32(width);
    file.ReadInt32(height);
    // Covers all the unchecked reads above, the frames included.
    if (file.HasFailed())
        return false;
    // The sheet's name comes from a saved game or a peer: it must stay inside the animation folder.
    if (!PAL::IsSafeName(sheet.View())) {
        file.MarkFailed();
        return false;
    }
    frames.insert(frames.end(), read.begin(), read.end());
    name = readName;
    const Core::String path = Directory() + Core::String("\\") + sheet;
    // The result is not tested: Load still returns true when the texture is null, and Sprite::Draw
    // then queues nothing.
    texture = Renderer::TextureCache::GetTexture(path.c_str(), true);
    // Kept unclamped, as Sprite::Step limits the range to the frame list at each advance.
    loopStartingFrame = loopStart;
    loopEndingFrame = loopEnd;
    frameWidth = width;
    frameHeight = height;
    return true;
}

const char* SpriteAnimation::GetTypeName() const
{
    return "Engine::SpriteAnimation";
}

std::size_t SpriteAnimation::GetSize() const
{
    return sizeof(SpriteAnimation);
}

SpriteFrame SpriteAnimation::GetFrame(int32_t index) const
{
    if (index < 0 || index >= GetFramesCount())
        return SpriteFrame();
    return frames[static_cast<std::size_t>(index)];
}

// Null is stored as empty text. Only later loads use the new folder; textures already held stay.
void SpriteAnimation::SetDirectory(const char* directory)
{
    Directory() = directory != nullptr ? directory : "";
}

const Core::String& SpriteAnimation::GetDirectory()
{
    return Directory();
}

}  // namespace Engine
