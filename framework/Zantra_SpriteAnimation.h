#pragma once
// One animation of a sprite as the level content describes it: a sprite-sheet image cut into a grid of equal
// cells (width / columns by height / rows pixels, remainders dropped), one display time per frame, and a
// name. Frame i shows cell (i mod columns, i div columns): row by row from the top-left cell. The engine
// animation built from it is what a sprite plays; this object is never stored.
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"

#include <cstdint>
#include <vector>

namespace Engine {
class SpriteAnimation;
}

namespace Zantra {

class SpriteAnimation : public Core::Object {
public:
    // columns and rows below 1 count as 1.
    SpriteAnimation(const Core::String& path, std::int32_t columns, std::int32_t rows,
                    const std::vector<float>& delays);
    ~SpriteAnimation() override;
    SpriteAnimation(const SpriteAnimation&) = delete;
    SpriteAnimation& operator=(const SpriteAnimation&) = delete;

    // Scripts (Zantra_SpriteAnimation_Script.cpp): the "SpriteAnimation" table.
    int PushToLua(lua_State* state) override;

    // Names this object and its engine animation.
    void SetName(const Core::String& newName);
    [[nodiscard]] const Core::String& GetName() const;
    [[nodiscard]] std::int32_t GetFrameWidth() const { return frameWidth; }
    [[nodiscard]] std::int32_t GetFrameHeight() const { return frameHeight; }
    [[nodiscard]] std::int32_t GetFramesCount() const;
    // The delay of frame index; 0 outside the frames.
    [[nodiscard]] float GetFrameDelay(std::int32_t index) const;
    void SetLoopStartingFrame(std::int32_t frame);
    [[nodiscard]] std::int32_t GetLoopStartingFrame() const;
    void SetLoopEndingFrame(std::int32_t frame);
    [[nodiscard]] std::int32_t GetLoopEndingFrame() const;
    [[nodiscard]] const Core::String& GetTextureFile() const { return textureFile; }
    [[nodiscard]] const Core::Ptr<Engine::SpriteAnimation>& GetAnimation() const { return animation; }

private:
    Core::Ptr<Engine::SpriteAnimation> animation;
    Core::String textureFile;
    Core::String name;
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
};

}  // namespace Zantra
