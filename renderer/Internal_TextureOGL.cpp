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

#include <algorithm>
#include <deque>
#include <utility>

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

// The OpenGL name of a released image texture, kept with what its texture knew of what it stores.
struct KeptTexture {
    std::weak_ptr<Renderer::StoredImage> image;
    uint64_t generation = 0;
    GLuint handle = 0;
    std::shared_ptr<Renderer::MipmapBuild> pendingLevels;
    int32_t storedWidth = 0;
    int32_t storedHeight = 0;
    bool opaque = false;
    Renderer::AlphaCoverage coverage;
    size_t bytes = 0;
    uint64_t build = 0;   // the level builds begun before the release
    bool wanted = false;  // asked for ahead by the level about to load
};

// Names of released image textures, kept while their context stays open for a texture that loads the same stored
// image again: the image store hands out one stored image for a file's name, settings and bytes, so the kept name
// holds exactly the texels a new one would. A level change releases the old level's textures and loads many of
// the same files again (the stages' backdrop, the player, the HUD), and the image store no longer holds their
// pixels: without the name they would be decoded and stored anew. Every name kept is memory the driver holds beside
// the level's own textures, so a name lasts one level change unless the level then loading asked for its image
// ahead (wanted): a stage's names last through the stage-clear map to the next stage, which asks for most of them,
// and the map's through the stage to the next map. Beyond the budget, first the names released longest ago go,
// then the wanted ones, longest ago first. Main thread.
constexpr size_t KeptTextureBudgetBytes = size_t(32) << 20;
std::deque<KeptTexture> keptTextures;
size_t keptTextureBytes = 0;
uint64_t levelBuilds = 0;

void DropKeptTexture(const KeptTexture& kept)
{
    if (kept.generation == liveGeneration && liveGeneration != 0)
        glDeleteTextures(1, &kept.handle);
    keptTextureBytes -= kept.bytes;
}

// Drops the kept names whose stored image has left the image store (no load can match them again) and, beyond
// the budget, the oldest.
void TrimKeptTextures()
{
    for (auto kept = keptTextures.begin(); kept != keptTextures.end();) {
        if (kept->image.expired()) {
            DropKeptTexture(*kept);
            kept = keptTextures.erase(kept);
        } else {
            ++kept;
        }
    }
    while (keptTextureBytes > KeptTextureBudgetBytes && !keptTextures.empty()) {
        DropKeptTexture(keptTextures.front());
        keptTextures.pop_front();
    }
}

// Names released before the last level build began and not wanted by the level about to be built go; the others
// are no longer wanted once it is built.
void DropUnwantedKeptTextures()
{
    for (auto kept = keptTextures.begin(); kept != keptTextures.end();) {
        if (!kept->wanted && kept->build < levelBuilds) {
            DropKeptTexture(*kept);
            kept = keptTextures.erase(kept);
        } else {
            kept->wanted = false;
            ++kept;
        }
    }
    ++levelBuilds;
}

void DropAllKeptTextures()
{
    for (const KeptTexture& kept : keptTextures)
        DropKeptTexture(kept);
    keptTextures.clear();
}

}  // namespace

Renderer::TextureOGL::TextureOGL(const char* fileName, bool mipmaps, bool levelsAhead)
    : fileName(fileName != nullptr ? fileName : ""), levelsAheadRequested(levelsAhead)
{
    LoadFromFile(mipmaps);
}

Renderer::TextureOGL::~TextureOGL()
{
    if (!KeepHandle())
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

void Renderer::TextureOGL::BeginLevelBuild()
{
    DropUnwantedKeptTextures();
}

void Renderer::TextureOGL::CloseContext()
{
    DropAllKeptTextures();
    liveGeneration = 0;
}

void Renderer::TextureOGL::LoadFromFile(bool mipmaps)
{
    contextGeneration = liveGeneration;
    const ImageLoadSettings settings = CurrentLoadSettings(mipmaps, levelsAheadRequested);
    mipmapsRequested = mipmaps;
    mipmapped = mipmaps;
    if (LoadImage(settings)) {
        // Pixels decoded before without the wish (or a kept name) leave levels for a first shrunk draw.
        if (levelsAheadRequested)
            BuildLevelsAhead();
        return;
    }
    const Core::Ptr<Surface> surface(new Surface(fileName.c_str()));
    Upload(*surface, mipmaps);
}

// Without a live context nothing is uploaded: only the source size is wanted, so one unscaled level is made.
Renderer::ImageLoadSettings Renderer::TextureOGL::CurrentLoadSettings(bool mipmaps, bool levelsAhead)
{
    ImageLoadSettings settings;
    settings.live = liveGeneration != 0;
    settings.maxSize = settings.live ? MaxTextureSize() : PAL::MaxImageDimension;
    settings.nonPowerOfTwo = !settings.live || HasExtension(NonPowerOfTwoExtension);
    settings.mipmaps = settings.live && mipmaps;
    settings.levelsAhead = settings.mipmaps && levelsAhead;
    return settings;
}

bool Renderer::TextureOGL::LoadImage(const ImageLoadSettings& settings)
{
    format = TextureFormatRGBA8;
    width = 0;
    height = 0;
    if (!IsImageFileName(fileName.c_str()))
        return false;
    storedImage.reset();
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
        NoteStoredLevels(false, nullptr, StoredAlpha());
        return true;
    }
    storedImage = image;
    if (TakeKeptHandle(image)) {
        image->DropPixels();
        return true;
    }
    // Level 0 now, its pixels freed once stored; the others once a draw samples with a filter that reads them.
    const std::shared_ptr<ImagePixels> pixels = image->TakePixels(settings.levelsAhead);
    UploadBaseLevel(pixels->GetBaseLevel(), image->BuildsLevelsAhead() ? image->GetLevelSizes().size() : 1);
    NoteStoredLevels(pixels->IsBaseLevelConverted(), &pixels->GetBaseLevel(), pixels->TakeBaseAlpha());
    if (pixels->IsBaseLevelConverted() && handle != 0)
        pendingLevels = pixels->GetChain();
    return true;
}

// Only a texture made from a stored image keeps its name, and only while the image store still holds the image.
bool Renderer::TextureOGL::KeepHandle()
{
    const std::shared_ptr<StoredImage> image = storedImage.lock();
    if (handle == 0 || !OwnsLiveContext() || image == nullptr)
        return false;
    KeptTexture kept;
    kept.image = image;
    kept.generation = contextGeneration;
    kept.handle = handle;
    kept.storedWidth = storedWidth;
    kept.storedHeight = storedHeight;
    kept.opaque = opaque;
    kept.coverage = std::move(coverage);
    const std::vector<TextureSize>& sizes = image->GetLevelSizes();
    const size_t levelsStored = pendingLevels == nullptr || image->BuildsLevelsAhead() ? sizes.size() : 1;
    kept.bytes = ComputeRgbaBytes(sizes, levelsStored);
    kept.pendingLevels = std::move(pendingLevels);
    kept.build = levelBuilds;
    keptTextureBytes += kept.bytes;
    // Behind the names released before, ahead of the wanted ones.
    const auto firstWanted =
        std::find_if(keptTextures.begin(), keptTextures.end(), [](const KeptTexture& other) { return other.wanted; });
    keptTextures.insert(firstWanted, std::move(kept));
    handle = 0;
    TrimKeptTextures();
    return true;
}

// A kept name of the image, its parameters put back to OpenGL's initial ones, as a new name has them.
bool Renderer::TextureOGL::TakeKeptHandle(const std::shared_ptr<StoredImage>& image)
{
    const auto found = std::find_if(keptTextures.begin(), keptTextures.end(), [&](const KeptTexture& kept) {
        return kept.generation == contextGeneration && kept.image.lock() == image;
    });
    if (found == keptTextures.end())
        return false;
    DeleteHandle();
    handle = found->handle;
    storedWidth = found->storedWidth;
    storedHeight = found->storedHeight;
    opaque = found->opaque;
    coverage = std::move(found->coverage);
    pendingLevels = std::move(found->pendingLevels);
    keptTextureBytes -= found->bytes;
    keptTextures.erase(found);
    const UploadScope scope;
    glBindTexture(GL_TEXTURE_2D, handle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    minificationUsesLevels = true;
    return true;
}

bool Renderer::TextureOGL::RefreshKeptTexture(const std::shared_ptr<StoredImage>& image)
{
    if (image == nullptr || liveGeneration == 0)
        return false;
    const auto found = std::find_if(keptTextures.begin(), keptTextures.end(), [&](const KeptTexture& kept) {
        return kept.generation == liveGeneration && kept.image.lock() == image;
    });
    if (found == keptTextures.end())
        return false;
    KeptTexture refreshed = std::move(*found);
    refreshed.wanted = true;
    if (refreshed.pendingLevels != nullptr && refreshed.pendingLevels->HasUnclaimedWork())
        ImageWorkers::Submit(refreshed.pendingLevels);
    keptTextures.erase(found);
    keptTextures.push_back(std::move(refreshed));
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

void Renderer::TextureOGL::BuildLevelsAhead()
{
    if (pendingLevels != nullptr && pendingLevels->HasUnclaimedWork())
        ImageWorkers::Submit(pendingLevels);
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

void Renderer::TextureOGL::NoteStoredLevels(bool complete, const PixelRows* baseLevel, StoredAlpha alpha)
{
    storedWidth = 0;
    storedHeight = 0;
    opaque = false;
    coverage = AlphaCoverage();
    if (!complete || handle == 0 || baseLevel == nullptr)
        return;
    storedWidth = baseLevel->width;
    storedHeight = baseLevel->height;
    opaque = alpha.opaque;
    coverage = std::move(alpha.coverage);
}

void Renderer::TextureOGL::NoteStoredTexels(const uint8_t* rgba, int32_t texelsWide, int32_t texelsHigh)
{
    storedWidth = texelsWide;
    storedHeight = texelsHigh;
    StoredAlpha alpha = MeasureAlpha(rgba, size_t(texelsWide) * size_t(texelsHigh) * 4, texelsWide, texelsHigh);
    opaque = alpha.opaque;
    coverage = std::move(alpha.coverage);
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

// A texture whose other levels follow soon (an image whose levels are built ahead, to be drawn shrunk) names its
// last level before level 0 is stored: the driver then sets storage aside for the whole chain at once, where
// otherwise it stores level 0 alone and, when level 1 comes, moves every level into new storage for the chain
// (Mesa), faulting its new pages in on the frame that draws it. Other textures keep storage for level 0
// alone, since many are never drawn shrunk. The last level named is the one the complete chain ends with, so what
// the texture samples stays the same.
void Renderer::TextureOGL::UploadBaseLevel(const PixelRows& rows, size_t levelCount)
{
    DeleteHandle();
    if (!OwnsLiveContext())
        return;
    const UploadScope scope;
    GenerateHandle();
    if (levelCount > 1)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levelCount - 1));
    if (!rows.rgba.empty())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rows.width, rows.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rows.rgba.data());
}
