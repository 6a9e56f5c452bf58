#pragma once

#include "core/Core_Ptr.h"
#include "core/Core_String.h"

#include <cstddef>
#include <map>

namespace Renderer {

class ITexture;

// When a mipmapped texture's levels past 0 are built: at its first shrunk draw (most images are never drawn
// shrunk), or ahead, on the image workers, from the decode the load makes anyway, for an image a level draws
// shrunk from its first frame (a font).
enum class LevelBuild { AtFirstShrunkDraw, Ahead };

// The process's texture cache: file name (byte-wise, case-sensitive) to the texture loaded from it. It holds
// no reference: an entry only finds a texture while something else holds it, and a texture leaves the cache
// when it is destroyed, so a file is loaded again once every holder has let go. The renderer creates the cache
// at the end of its construction and destroys it at the start of its destruction; textures call OpenGL only
// while the cache that was current when they loaded exists and was made on a real context.
class TextureCache {
public:
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Makes the process's cache (nothing when one exists).
    static void Create();
    // Empties and destroys the cache; textures still alive stay valid and no longer call OpenGL.
    static void Destroy();
    // Null when no cache exists.
    [[nodiscard]] static TextureCache* GetInstance();

    // The texture cached under the name, else a new one loaded from the file and entered under the name. The
    // mipmap flag is not part of the key; asking for levels ahead of a cached texture starts building those it still
    // waits for. Without a cache the texture is made uncached and without OpenGL (its size is read from the file;
    // its handle is 0).
    [[nodiscard]] static Core::Ptr<ITexture> GetTexture(const char* fileName, bool mipmaps,
                                                        LevelBuild levels = LevelBuild::AtFirstShrunkDraw);

    // Starts decoding the file on the image workers, for a GetTexture to come, unless a texture of that name is
    // cached or a released one's OpenGL name is kept for it; then the workers build the levels that texture leaves
    // for a first shrunk draw. With levels asked for ahead, the decode ahead builds them too. Nothing else changes:
    // the load still reads the file and makes the texture as it would have.
    static void Prefetch(const char* fileName, bool mipmaps, LevelBuild levels = LevelBuild::AtFirstShrunkDraw);

    // A level change has released the old level's textures and is about to build the next level: the OpenGL names
    // of textures released before the previous change that the coming level did not ask for ahead (Prefetch) are
    // deleted, so its textures take their memory. Names released since, and those asked for, stay kept for a texture
    // of the same image.
    static void BeginLevelBuild();

    // Removes the name's entry when it refers to this texture.
    void Remove(const Core::String& fileName, const ITexture* texture);
    [[nodiscard]] size_t GetCount() const { return entries.size(); }
    // Whether a real OpenGL context was current when the cache was made (the renderer makes it with its
    // context current). Without one, textures are sized from their files and never call OpenGL.
    [[nodiscard]] bool HasLiveContext() const { return liveContext; }

private:
    explicit TextureCache(bool liveContext);
    ~TextureCache();

    std::map<Core::String, ITexture*> entries;
    bool liveContext;
};

}  // namespace Renderer
