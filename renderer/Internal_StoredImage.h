#pragma once

#include "renderer/Internal_ImagePixels.h"
#include "renderer/Renderer_TextureSize.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Renderer {

// An image file as the image store keeps it: the file's bytes and what decoding them gave (whether they decode,
// the image's size and level sizes), and, between a decode and the texture that stores them, the pixels. Pixels a
// texture has taken are the driver's to hold; a later texture of the image that finds no kept name of it (see
// TextureOGL) decodes the bytes again, which gives the same pixels. A texture uses the image only when its file
// still holds exactly these bytes. Main thread.
class StoredImage {
public:
    // From a job of the file's first decode, done or not.
    StoredImage(const ImageLoadSettings& settings, std::shared_ptr<ImagePixels> firstDecode);
    StoredImage(const StoredImage&) = delete;
    StoredImage& operator=(const StoredImage&) = delete;

    // Finishes the first decode (does it unless a worker has claimed it, then waits) and learns what it gave.
    void Settle();
    // Starts decoding the pixels again on the image workers unless they are held, being made, or of no use (no
    // live context, a file that does not decode); with levels ahead, the decode builds them too. After Settle.
    void Prefetch(bool levelsAhead);
    // The pixels for a texture, which the image then no longer holds: those made ahead, else made here (with their
    // levels built from the decode, on the workers, when asked for ahead). After Settle, for a decoded image with a
    // live context.
    [[nodiscard]] std::shared_ptr<ImagePixels> TakePixels(bool levelsAhead);
    // Frees the pixels made ahead: a texture found them stored already.
    void DropPixels();

    // Valid after Settle.
    [[nodiscard]] bool Holds(const std::vector<uint8_t>& bytes) const { return file != nullptr && *file == bytes; }
    [[nodiscard]] bool IsDecoded() const { return decoded; }
    [[nodiscard]] int GetWidth() const { return width; }
    [[nodiscard]] int GetHeight() const { return height; }
    [[nodiscard]] const std::vector<TextureSize>& GetLevelSizes() const { return sizes; }
    // Whether the chain of levels past 0 is built ahead, for an image expected to be drawn shrunk from its first
    // frame.
    [[nodiscard]] bool BuildsLevelsAhead() const { return levelsAhead; }
    // The memory it holds: the file's bytes and the pixels made and not taken.
    [[nodiscard]] size_t GetBytes() const;
    [[nodiscard]] bool HoldsPixels() const { return pixels != nullptr; }

    [[nodiscard]] const ImageLoadSettings& GetSettings() const { return settings; }

private:
    [[nodiscard]] ImageLoadSettings SettingsWith(bool levelsAhead) const;

    const ImageLoadSettings settings;
    std::shared_ptr<ImagePixels> pixels;  // made ahead or by the first decode, until a texture takes them
    bool settled = false;
    FileBytes file;
    bool decoded = false;
    int width = 0;
    int height = 0;
    std::vector<TextureSize> sizes;
    bool levelsAhead = false;
};

}  // namespace Renderer
