#include "renderer/Internal_TextureOGL.h"

#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ImageDecoder.h"
#include "renderer/Renderer_PowerOfTwo.h"
#include "renderer/Renderer_Surface.h"
#include "renderer/Renderer_TextureCache.h"
#include "window/PAL_ImageDecoder.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

namespace {

constexpr const char* NonPowerOfTwoExtension = "GL_ARB_texture_non_power_of_two";

int MaxTextureSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? int(size) : 1;
}

// For the length of an upload: unpack alignment 1, and afterwards the alignment and the active unit's 2D
// binding as they were, so loading a texture never changes what the renderer has bound.
class UploadScope {
public:
    UploadScope()
    {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~UploadScope()
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(binding));
    }
    UploadScope(const UploadScope&) = delete;
    UploadScope& operator=(const UploadScope&) = delete;

private:
    GLint alignment = 4;
    GLint binding = 0;
};

}  // namespace

Renderer::TextureOGL::TextureOGL(const char* fileName, bool mipmaps) : fileName(fileName != nullptr ? fileName : "")
{
    LoadFromFile(mipmaps);
}

Renderer::TextureOGL::~TextureOGL()
{
    if (TextureCache* cache = TextureCache::GetInstance())
        cache->Remove(fileName, this);
    DeleteHandle();
}

void Renderer::TextureOGL::Reload()
{
    DeleteHandle();
    LoadFromFile(mipmapsRequested);
}

void Renderer::TextureOGL::Unload()
{
    DeleteHandle();
}

void Renderer::TextureOGL::LoadFromFile(bool mipmaps)
{
    const TextureCache* cache = TextureCache::GetInstance();
    cacheGeneration = cache != nullptr && cache->HasLiveContext() ? cache->GetGeneration() : 0;
    // Without a renderer on a real context nothing is uploaded: only the source size is wanted, so one unscaled
    // level is made.
    const bool live = cacheGeneration != 0;
    const int maxSize = live ? MaxTextureSize() : PAL::MaxImageDimension;
    const bool nonPowerOfTwo = live && HasExtension(NonPowerOfTwoExtension);
    mipmapsRequested = mipmaps;
    mipmapped = mipmaps;
    if (LoadImageFile(*this, fileName.c_str(), live && mipmaps, !live || nonPowerOfTwo, maxSize))
        return;
    const Core::Ptr<Surface> surface(new Surface(fileName.c_str()));
    Upload(*surface, mipmaps);
}

bool Renderer::TextureOGL::OwnsLiveContext() const
{
    const TextureCache* cache = TextureCache::GetInstance();
    return cacheGeneration != 0 && cache != nullptr && cache->HasLiveContext() &&
           cache->GetGeneration() == cacheGeneration;
}

void Renderer::TextureOGL::GenerateHandle()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    handle = name;
    glBindTexture(GL_TEXTURE_2D, handle);
}

void Renderer::TextureOGL::DeleteHandle()
{
    if (handle != 0 && OwnsLiveContext()) {
        const GLuint name = handle;
        glDeleteTextures(1, &name);
    }
    handle = 0;
}

void Renderer::TextureOGL::Upload(const Surface& surface, bool mipmaps)
{
    DeleteHandle();
    format = TextureFormatRGBA8;
    width = surface.GetWidth();
    height = surface.GetHeight();
    const uint8_t* pixels = surface.GetPixels();
    if (!OwnsLiveContext() || pixels == nullptr)
        return;
    const UploadScope scope;
    GenerateHandle();
    if (mipmaps) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
        const TextureSize size =
            ComputeUploadSize(width, height, MaxTextureSize(), HasExtension(NonPowerOfTwoExtension));
        if (size.width == width && size.height == height) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        } else {
            std::vector<uint8_t> scaled(size_t(size.width) * size_t(size.height) * 4);
            gluScaleImage(GL_RGBA, width, height, GL_UNSIGNED_BYTE, pixels, size.width, size.height, GL_UNSIGNED_BYTE,
                          scaled.data());
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         scaled.data());
        }
    }
}

void Renderer::TextureOGL::UploadLevels(std::vector<Core::Ptr<Surface>>& levels)
{
    DeleteHandle();
    if (OwnsLiveContext() && !levels.empty()) {
        const UploadScope scope;
        GenerateHandle();
        for (size_t level = 0; level < levels.size(); ++level) {
            const Surface& surface = *levels[level];
            if (surface.GetPixels() == nullptr)
                break;
            glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA, surface.GetWidth(), surface.GetHeight(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, surface.GetPixels());
        }
    }
    levels.clear();
}

void Renderer::TextureOGL::SetSourceSize(int32_t sourceWidth, int32_t sourceHeight)
{
    format = TextureFormatRGBA8;
    width = sourceWidth;
    height = sourceHeight;
}

Renderer::TextureSize Renderer::TextureOGL::ComputeUploadSize(int width, int height, int maxSize, bool nonPowerOfTwo)
{
    const bool tooLarge = width > maxSize || height > maxSize;
    const bool needsPowerOfTwo = !nonPowerOfTwo && (!IsPowerOfTwo(uint32_t(width)) || !IsPowerOfTwo(uint32_t(height)));
    if (!tooLarge && !needsPowerOfTwo)
        return TextureSize{width, height};
    maxSize = std::max(maxSize, 1);
    return TextureSize{std::min(int(NearestPowerOfTwo(uint32_t(width))), maxSize),
                       std::min(int(NearestPowerOfTwo(uint32_t(height))), maxSize)};
}
