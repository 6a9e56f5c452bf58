#pragma once

// One named animation of a sprite sheet: the sheet's texture, the size of one cell in pixels, the frames in order
// (each names a cell by column and row and says how long it shows) and the loop range a looping sprite repeats.
// Cells are counted from the top-left corner of the image as a person views it: column 0 is the left, row 0 the top.
//
// Stored form (little-endian): int32 frame count n; n × (int32 column, int32 row, float32 delay); name (int32
// length + bytes); the sheet's file name without its folder (int32 length + bytes); int32 loop start, loop end,
// frame width, frame height. Load takes the sheet from the animation folder (SetDirectory) through the texture
// cache.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Renderer {
class ITexture;
}

namespace Engine {

struct SpriteFrame {
    int32_t column = 0;  // drawing uses the low 8 bits
    int32_t row = 0;     // drawing uses the low 8 bits
    float delay = 0.0f;  // seconds shown at animation speed 1
};

class SpriteAnimation : public Core::Object {
public:
    using FrameList = std::vector<SpriteFrame>;

    // Bytes of one stored frame.
    static constexpr std::size_t StoredFrameBytes = 12;

    // No frames, no name, no texture, cell size 0, loop range 0 to 0.
    SpriteAnimation();
    // Holds the texture and copies the frames; the loop range is the whole list.
    SpriteAnimation(const Core::Ptr<Renderer::ITexture>& texture, int32_t frameWidth, int32_t frameHeight,
                    const FrameList& frames);
    SpriteAnimation(const SpriteAnimation&) = delete;
    SpriteAnimation& operator=(const SpriteAnimation&) = delete;
    ~SpriteAnimation() override;

    void Save(Core::File& file) override;
    // Appends the stored frames. False when a count or length exceeds what the stream holds or the sheet's name
    // would leave the animation folder.
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    void SetName(const Core::String& newName) { name = newName; }
    [[nodiscard]] const Core::String& GetName() const { return name; }
    [[nodiscard]] int32_t GetFrameWidth() const { return frameWidth; }
    [[nodiscard]] int32_t GetFrameHeight() const { return frameHeight; }
    // Stored as given; playback clamps the range to the frame list.
    void SetLoopStartingFrame(int32_t frame) { loopStartingFrame = frame; }
    [[nodiscard]] int32_t GetLoopStartingFrame() const { return loopStartingFrame; }
    void SetLoopEndingFrame(int32_t frame) { loopEndingFrame = frame; }
    [[nodiscard]] int32_t GetLoopEndingFrame() const { return loopEndingFrame; }
    [[nodiscard]] int32_t GetFramesCount() const { return static_cast<int32_t>(frames.size()); }
    // The frame at the index; a zero frame outside the list.
    [[nodiscard]] SpriteFrame GetFrame(int32_t index) const;
    [[nodiscard]] const Core::Ptr<Renderer::ITexture>& GetTexture() const { return texture; }

    // The folder Load takes sheets from, an engine path such as the executable's directory + "\Resources\Animations".
    static void SetDirectory(const char* directory);
    [[nodiscard]] static const Core::String& GetDirectory();

private:
    FrameList frames;
    Core::String name;
    Core::Ptr<Renderer::ITexture> texture;
    int32_t loopStartingFrame = 0;
    int32_t loopEndingFrame = 0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
};

}  // namespace Engine
