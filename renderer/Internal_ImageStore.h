#pragma once

#include "renderer/Internal_StoredImage.h"

#include <cstddef>
#include <memory>

namespace Renderer {

// Image files made ready for textures, kept across level changes: a level that loads a file the last one used
// (or one it asked for ahead) finds it decoded, converted and its levels built, once the file is seen to hold
// the same bytes; texture objects are made anew at every load (their OpenGL names may be kept names of the same
// stored image, see TextureOGL). The store keeps the images it was given last, within a memory budget, and exists
// while the texture cache does. Main thread.
class ImageStore {
public:
    static void Create();
    static void Destroy();

    // Starts reading and decoding the file on the image workers unless the store holds it for these settings.
    static void Prefetch(const char* fileName, const ImageLoadSettings& settings);
    // The image the file holds now; null when it cannot be read. Reads the file, takes the stored image of the
    // same name, settings and bytes (waiting for its decode, or doing it, when it is not done), and otherwise
    // decodes the bytes here and stores the result.
    [[nodiscard]] static std::shared_ptr<StoredImage> Load(const char* fileName, const ImageLoadSettings& settings);

    [[nodiscard]] static size_t GetCount();
    [[nodiscard]] static size_t GetBytes();
};

}  // namespace Renderer
