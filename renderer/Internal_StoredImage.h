#pragma once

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

    [[nodiscard]] bool operator==(const ImageLoadSettings& other) const
    {
        return live == other.live && mipmaps == other.mipmaps && nonPowerOfTwo == other.nonPowerOfTwo &&
               maxSize == other.maxSize;
    }
};

// An image file made ready for a texture: the file's bytes, whether they decode, the image's size and, with a
// live context, level 0 converted at its stored size and the chain of the other levels (started on the image
// workers). A texture uses it only when the file still holds exactly these bytes, so what it stores is what
// decoding the file there and then would give. The job is one piece: reading (unless the bytes came with it),
// decoding and converting, done by a worker or by the loading thread, whichever claims it first.
class StoredImage : public ImageJob {
public:
    StoredImage(std::string fileName, const ImageLoadSettings& settings);
    // With the file's bytes already read.
    StoredImage(std::string fileName, const ImageLoadSettings& settings, std::vector<uint8_t> bytes);
    StoredImage(const StoredImage&) = delete;
    StoredImage& operator=(const StoredImage&) = delete;

    bool RunNext() override;
    [[nodiscard]] bool HasUnclaimedWork() const override;
    // Does the job unless another thread has claimed it, then waits for it. Main thread.
    void Finish();

    // Valid after Finish.
    [[nodiscard]] bool Holds(const std::vector<uint8_t>& bytes) const { return fileRead && file == bytes; }
    [[nodiscard]] bool IsDecoded() const { return decoded; }
    [[nodiscard]] int GetWidth() const { return width; }
    [[nodiscard]] int GetHeight() const { return height; }
    [[nodiscard]] const std::vector<TextureSize>& GetLevelSizes() const { return sizes; }
    // Level 0, and whether it converted; the chain of levels 1 and on, null when there are none.
    [[nodiscard]] const PixelRows& GetBaseLevel() const { return baseLevel; }
    [[nodiscard]] bool IsBaseLevelConverted() const { return baseConverted; }
    [[nodiscard]] const std::shared_ptr<MipmapBuild>& GetChain() const { return chain; }
    // Whether the chain is built ahead, for an image expected to be drawn shrunk from its first frame.
    [[nodiscard]] bool BuildsLevelsAhead() const { return levelsAhead; }
    // The memory it holds once finished and its chain built (file, level 0, the other levels).
    [[nodiscard]] size_t GetBytes() const;

    [[nodiscard]] const ImageLoadSettings& GetSettings() const { return settings; }

private:
    void Load();

    const std::string fileName;
    const ImageLoadSettings settings;
    std::vector<uint8_t> file;
    bool fileRead = false;
    bool decoded = false;
    int width = 0;
    int height = 0;
    std::vector<TextureSize> sizes;
    PixelRows baseLevel;
    bool baseConverted = false;
    bool levelsAhead = false;
    std::shared_ptr<MipmapBuild> chain;

    std::atomic<bool> claimed{false};
    std::mutex lock;
    std::condition_variable loaded;
    bool done = false;  // guarded by lock; the fields above are read only after it is seen set
};

}  // namespace Renderer
