#pragma once

#include "renderer/Internal_AlphaCoverage.h"
#include "renderer/Internal_ImageJob.h"
#include "renderer/Renderer_ImageDecoder.h"
#include "renderer/Renderer_TextureSize.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Renderer {

class MipmapBuild;

// How a texture stores an image file: with a live context, its level sizes follow the mipmap request, the power
// of two rule and the size limit; without one only the image's size is wanted.
struct ImageLoadSettings {
    bool live = false;
    bool mipmaps = false;
    bool nonPowerOfTwo = true;
    int maxSize = 1;
    // A wish, not part of how the image is stored: the levels past 0 are built from the decode, on the workers.
    bool levelsAhead = false;

    [[nodiscard]] bool operator==(const ImageLoadSettings& other) const
    {
        return live == other.live && mipmaps == other.mipmaps && nonPowerOfTwo == other.nonPowerOfTwo &&
               maxSize == other.maxSize;
    }
};

using FileBytes = std::shared_ptr<const std::vector<uint8_t>>;

// What a texture stores from an image file: the file's bytes decoded, the image's size and, with a live context,
// level 0 converted at its stored size and the chain of the other levels (started on the image workers for an
// image drawn shrunk from its first frame, or whose levels are asked for ahead). The job is one piece: reading the file
// (unless its bytes came with the job), decoding and converting, done by a worker or by the loading thread, whichever
// claims it first. It holds its pixels only until a texture has stored them: the image store keeps the file's bytes and
// makes a job anew when pixels are wanted again.
class ImagePixels : public ImageJob {
public:
    ImagePixels(std::string fileName, const ImageLoadSettings& settings);
    // Decodes these bytes, the file's as read before.
    ImagePixels(const ImageLoadSettings& settings, FileBytes bytes);
    ImagePixels(const ImagePixels&) = delete;
    ImagePixels& operator=(const ImagePixels&) = delete;

    bool RunNext() override;
    [[nodiscard]] bool HasUnclaimedWork() const override;
    // The storage of a texture of every level, for an image whose levels are built ahead; 0 for others.
    [[nodiscard]] std::size_t GetHeapAheadBytes() const override { return heapAheadBytes; }
    // Does the job unless another thread has claimed it, then waits for it. Main thread.
    void Finish();

    // Valid after Finish. The file's bytes are null when it could not be read.
    [[nodiscard]] const FileBytes& GetFile() const { return file; }
    [[nodiscard]] bool IsDecoded() const { return decoded; }
    [[nodiscard]] int GetWidth() const { return width; }
    [[nodiscard]] int GetHeight() const { return height; }
    [[nodiscard]] const std::vector<TextureSize>& GetLevelSizes() const { return sizes; }
    // Level 0, and whether it converted; the chain of levels 1 and on, null when there are none.
    [[nodiscard]] const PixelRows& GetBaseLevel() const { return baseLevel; }
    [[nodiscard]] bool IsBaseLevelConverted() const { return baseConverted; }
    // What the converted level 0 shows, measured with the decode; taken by the texture that stores it.
    [[nodiscard]] StoredAlpha TakeBaseAlpha() { return std::move(baseAlpha); }
    [[nodiscard]] const std::shared_ptr<MipmapBuild>& GetChain() const { return chain; }
    // Whether the chain is built ahead, for an image expected to be drawn shrunk from its first frame.
    [[nodiscard]] bool BuildsLevelsAhead() const { return levelsAhead; }

private:
    void Load();

    const std::string fileName;
    const ImageLoadSettings settings;
    FileBytes file;
    bool decoded = false;
    int width = 0;
    int height = 0;
    std::vector<TextureSize> sizes;
    PixelRows baseLevel;
    bool baseConverted = false;
    StoredAlpha baseAlpha;
    bool levelsAhead = false;
    std::size_t heapAheadBytes = 0;
    std::shared_ptr<MipmapBuild> chain;

    std::atomic<bool> claimed{false};
    std::mutex lock;
    std::condition_variable loaded;
    bool done = false;  // guarded by lock; the fields above are read only after it is seen set
};

}  // namespace Renderer
