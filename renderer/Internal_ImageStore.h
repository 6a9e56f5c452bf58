#pragma once

#include "renderer/Internal_StoredImage.h"

#include <cstddef>
#include <memory>

namespace Renderer {

// Image files made ready for textures, kept across level changes: the file's bytes and what they decode to, for
// every file loaded or asked for ahead, and the pixels of those asked for ahead until a texture stores them. A
// level that loads a file the last one used finds the texture's OpenGL name kept (see TextureOGL) once the file
// is seen to hold the same bytes; one asked for ahead finds its pixels decoded and converted, its levels built
// when drawn shrunk from the first frame. Texture objects are made anew at every load. The store keeps the images
// it was given last, within a memory budget, and exists while the texture cache does. Main thread.
class ImageStore {
public:
    static void Create();
    static void Destroy();

    // The stored image of the file for these settings, whatever the file holds now; null when there is none.
    [[nodiscard]] static std::shared_ptr<StoredImage> Find(const char* fileName, const ImageLoadSettings& settings);
    // Starts reading and decoding the file on the image workers unless the store holds its pixels (or their
    // decode) for these settings.
    static void Prefetch(const char* fileName, const ImageLoadSettings& settings);
    // The image the file holds now, settled; null when it cannot be read. Reads the file, takes the stored image of
    // the same name, settings and bytes (waiting for its first decode, or doing it, when it is not done), and
    // otherwise decodes the bytes here and stores the result.
    [[nodiscard]] static std::shared_ptr<StoredImage> Load(const char* fileName, const ImageLoadSettings& settings);

    [[nodiscard]] static size_t GetCount();
    [[nodiscard]] static size_t GetBytes();
};

}  // namespace Renderer
