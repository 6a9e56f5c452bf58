#pragma once

#include "renderer/Internal_ImageJob.h"
#include "renderer/Renderer_ImageDecoder.h"
#include "renderer/Renderer_TextureSize.h"
#include "window/PAL_ImageDecoder.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Renderer {

// Levels 1 and on of a mipmapped image, each drawn from the whole decoded source as level 0 was, so they are the
// bytes an upload of every level at once would have stored. Levels are claimed one at a time, so the image
// workers and the textures that need the levels can share one chain: the workers build what they get to while
// the level loads, and a texture builds the rest itself at its first draw.
//
// Most images are never drawn shrunk, so a chain left for a first shrunk draw holds the file's bytes instead of
// the decoded source: the first level claimed decodes them. The same bytes decode to the same source, so the
// levels are the same.
class MipmapBuild : public ImageJob {
public:
    // One level as built: its rows, whether they converted (a level that did not ends the chain) and whether
    // every texel is opaque.
    struct Level {
        PixelRows rows;
        bool converted = false;
        bool opaque = false;
    };

    // From the decoded source.
    MipmapBuild(PAL::DecodedImage source, std::vector<TextureSize> sizes);
    // From an image file's bytes, decoded when the first level is claimed.
    MipmapBuild(std::shared_ptr<const std::vector<uint8_t>> file, std::vector<TextureSize> sizes);
    MipmapBuild(const MipmapBuild&) = delete;
    MipmapBuild& operator=(const MipmapBuild&) = delete;

    // Claims the next level nobody has claimed and builds it (any thread); false when none was left.
    bool RunNext() override;
    [[nodiscard]] bool HasUnclaimedWork() const override;
    // Builds every level not yet claimed, waits for those claimed elsewhere and gives them all, in order (level
    // i + 1 in element i). Any number of times, on any thread.
    [[nodiscard]] const std::vector<Level>& Finish();
    // The bytes the finished chain holds (its source not counted).
    [[nodiscard]] size_t GetLevelBytes() const;

private:
    void Build(size_t index);
    // The source for a level's build, decoded from the file by the first build that needs it; null when the file
    // does not decode.
    [[nodiscard]] const PAL::DecodedImage* AcquireSource();

    const std::shared_ptr<const std::vector<uint8_t>> file;
    const std::vector<TextureSize> sizes;
    std::vector<Level> levels;  // element i is level i + 1, written only by the thread that claimed it
    std::atomic<size_t> nextLevel{0};
    std::mutex lock;
    std::condition_variable levelDone;
    PAL::DecodedImage source;  // written under lock, before any level reads it; freed once every level is done
    bool sourceHeld = false;   // guarded by lock
    bool decodeTried = false;  // guarded by lock
    size_t doneCount = 0;      // guarded by lock
};

}  // namespace Renderer
