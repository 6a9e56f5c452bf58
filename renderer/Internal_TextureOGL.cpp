#include "renderer/Internal_TextureOGL.h"

#include "core/Core_Ptr.h"
#include "renderer/Internal_ImageStore.h"
#include "renderer/Internal_ImageWorkers.h"
#include "renderer/Internal_MipmapBuild.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ImageDecoder.h"
#include "renderer/Renderer_Surface.h"
#include "renderer/Renderer_TextureSize.h"
#include "window/PAL_ImageDecoder.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

constexpr const char* NonPowerOfTwoExtension = "GL_ARB_texture_non_power_of_two";

uint64_t lastGeneration = 0;
uint64_t liveGeneration = 0;  // of the open context when it is live; 0 when none is open or it is not live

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

void Renderer::TextureOGL::OpenContext(bool live)
{
    ++lastGeneration;
    liveGeneration = live ? lastGeneration : 0;
}

void Renderer::TextureOGL::CloseContext()
{
    liveGeneration = 0;
}

void Renderer::TextureOGL::LoadFromFile(bool mipmaps)
{
    contextGeneration = liveGeneration;
    const ImageLoadSettings settings = CurrentLoadSettings(mipmaps);
    mipmapsRequested = mipmaps;
    mipmapped = mipmaps;
    if (LoadImage(settings))
        return;
    const Core::Ptr<Surface> surface(new Surface(fileName.c_str()));
    Upload(*surface, mipmaps);
}

// Without a live context nothing is uploaded: only the source size is wanted, so one unscaled level is made.
Renderer::ImageLoadSettings Renderer::TextureOGL::CurrentLoadSettings(bool mipmaps)
{
    ImageLoadSettings settings;
    settings.live = liveGeneration != 0;
    settings.maxSize = settings.live ? MaxTextureSize() : PAL::MaxImageDimension;
    settings.nonPowerOfTwo = !settings.live || HasExtension(NonPowerOfTwoExtension);
    settings.mipmaps = settings.live && mipmaps;
    return settings;
}

bool Renderer::TextureOGL::LoadImage(const ImageLoadSettings& settings)
{
    format = TextureFormatRGBA8;
    width = 0;
    height = 0;
    if (!IsImageFileName(fileName.c_str()))
        return false;
    const std::shared_ptr<StoredImage> image = ImageStore::Load(fileName.c_str(), settings);
    if (image == nullptr || !image->IsDecoded())
        return false;
    width = image->GetWidth();
    height = image->GetHeight();
    if (image->GetLevelSizes().empty())
        return true;
    // Without a live context nothing is stored, so only the size was wanted.
    if (!OwnsLiveContext()) {
        DeleteHandle();
        NoteStoredLevels(false, nullptr);
        return true;
    }
    // Level 0 now; the others once a draw samples with a filter that reads them.
    UploadBaseLevel(image->GetBaseLevel());
    NoteStoredLevels(image->IsBaseLevelConverted(), &image->GetBaseLevel());
    if (image->IsBaseLevelConverted() && handle != 0 && image->GetChain() != nullptr)
        pendingLevels = image->GetChain();
    return true;
}

bool Renderer::TextureOGL::OwnsLiveContext() const
{
    return contextGeneration != 0 && contextGeneration == liveGeneration;
}

void Renderer::TextureOGL::GenerateHandle()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    handle = name;
    minificationUsesLevels = true;  // GL's initial minification filter is GL_NEAREST_MIPMAP_LINEAR
    glBindTexture(GL_TEXTURE_2D, handle);
}

void Renderer::TextureOGL::DeleteHandle()
{
    DropPendingLevels();
    if (handle != 0 && OwnsLiveContext()) {
        const GLuint name = handle;
        glDeleteTextures(1, &name);
    }
    handle = 0;
}

void Renderer::TextureOGL::NoteMinificationFilter(bool usesLevels)
{
    minificationUsesLevels = usesLevels;
}

void Renderer::TextureOGL::PrepareToSample()
{
    if (minificationUsesLevels && pendingLevels != nullptr)
        BuildPendingLevels();
}

// Stores the levels in order, as an upload of every level at once would have; a level that did not convert
// leaves the chain incomplete there.
void Renderer::TextureOGL::BuildPendingLevels()
{
    const std::shared_ptr<MipmapBuild> build = std::move(pendingLevels);
    DropPendingLevels();
    if (!OwnsLiveContext() || handle == 0)
        return;
    if (build->HasUnclaimedWork())
        ImageWorkers::Submit(build);  // the workers help with what they have not started
    const std::vector<MipmapBuild::Level>& levels = build->Finish();
    const UploadScope scope;
    glBindTexture(GL_TEXTURE_2D, handle);
    GLint index = 1;
    for (const MipmapBuild::Level& level : levels) {
        if (!level.converted) {
            storedWidth = 0;
            storedHeight = 0;
            opaque = false;
            coverage = AlphaCoverage();
            return;
        }
        glTexImage2D(GL_TEXTURE_2D, index++, GL_RGBA, level.rows.width, level.rows.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.rows.rgba.data());
        opaque = opaque && level.opaque;
    }
}

void Renderer::TextureOGL::DropPendingLevels()
{
    pendingLevels.reset();
}

void Renderer::TextureOGL::NoteStoredLevels(bool complete, const PixelRows* baseLevel)
{
    storedWidth = 0;
    storedHeight = 0;
    opaque = false;
    coverage = AlphaCoverage();
    if (!complete || handle == 0 || baseLevel == nullptr)
        return;
    NoteStoredTexels(baseLevel->rgba.data(), baseLevel->width, baseLevel->height);
}

void Renderer::TextureOGL::NoteStoredTexels(const uint8_t* rgba, int32_t texelsWide, int32_t texelsHigh)
{
    const size_t bytes = size_t(texelsWide) * size_t(texelsHigh) * 4;
    storedWidth = texelsWide;
    storedHeight = texelsHigh;
    opaque = AllOpaque(rgba, bytes);
    coverage = opaque ? AlphaCoverage() : AlphaCoverage(rgba, bytes, texelsWide, texelsHigh);
}

bool Renderer::TextureOGL::AllOpaque(const uint8_t* rgba, size_t bytes)
{
    for (size_t alpha = 3; alpha < bytes; alpha += 4)
        if (rgba[alpha] != UINT8_MAX)
            return false;
    return true;
}

void Renderer::TextureOGL::Upload(const Surface& surface, bool mipmaps)
{
    DeleteHandle();
    storedWidth = 0;
    storedHeight = 0;
    opaque = false;
    coverage = AlphaCoverage();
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
            // GLU's levels and rescaling are not looked into: only a surface stored as it is is known.
            NoteStoredTexels(pixels, width, height);
        } else {
            std::vector<uint8_t> scaled(size_t(size.width) * size_t(size.height) * 4);
            gluScaleImage(GL_RGBA, width, height, GL_UNSIGNED_BYTE, pixels, size.width, size.height, GL_UNSIGNED_BYTE,
                          scaled.data());
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         scaled.data());
        }
    }
}

void Renderer::TextureOGL::UploadBaseLevel(const PixelRows& rows)
{
    DeleteHandle();
    if (!OwnsLiveContext())
        return;
    const UploadScope scope;
    GenerateHandle();
    if (!rows.rgba.empty())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rows.width, rows.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rows.rgba.data());
}
