#pragma once

#include "renderer/Renderer_ImageDecoder.h"
#include "renderer/Renderer_TextureSize.h"
#include "window/PAL_ImageDecoder.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace Renderer {

// Levels 1 and on of a mipmapped image, each drawn from the whole decoded source as level 0 was, so they are the
// bytes an upload of every level at once would have stored. Levels are claimed one at a time, so the image
// workers and the texture that needs the levels can share one chain: the workers build what they get to while
// the level loads, and the texture builds the rest itself at its first draw.
class MipmapBuild {
public:
    // One level as built: its rows, whether they converted (a level that did not ends the chain) and whether
    // every texel is opaque.
    struct Level {
        PixelRows rows;
        bool converted = false;
        bool opaque = false;
    };

    MipmapBuild(PAL::DecodedImage source, std::vector<TextureSize> sizes);
    MipmapBuild(const MipmapBuild&) = delete;
    MipmapBuild& operator=(const MipmapBuild&) = delete;

    // Claims the next level nobody has claimed and builds it (any thread); false when none was left.
    bool BuildNext();
    // Builds every level not yet claimed, waits for those claimed elsewhere and hands them all over in order.
    // Once only, on the thread that owns the chain.
    [[nodiscard]] std::vector<Level> Finish();
    // Levels claimed from now on are not built (a texture that no longer wants them).
    void Cancel();
    [[nodiscard]] bool HasUnclaimedLevels() const;

private:
    void Build(size_t index);

    PAL::DecodedImage source;  // freed by the thread that finishes the last level
    const std::vector<TextureSize> sizes;
    std::vector<Level> levels;  // element i is level i + 1, written only by the thread that claimed it
    std::atomic<size_t> nextLevel{0};
    std::atomic<bool> cancelled{false};
    std::mutex lock;
    std::condition_variable levelDone;
    size_t doneCount = 0;  // guarded by lock
};

}  // namespace Renderer
