#pragma once

#include "core/Core_String.h"
#include "renderer/Internal_AlphaCoverage.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureSize.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Renderer {

class MipmapBuild;
struct ImageLoadSettings;
class StoredImage;
class Surface;
struct PixelRows;

// An OpenGL texture made from an image file: decoded into levels when the file is an image (PNG, BMP, JPEG),
// otherwise uploaded from a surface (raw surface file or the fallback pattern), so loading never fails.
// Width and height are those of the source image, whatever size it is stored at.
//
// OpenGL is called only while the context that was open when the texture got its name is still open and live.
// The texture cache opens a context when the renderer has made its own current and closes it before the
// renderer lets it go, so a texture that outlives the renderer, or is made without one or on a backend without
// a GL driver, never calls OpenGL (its handle stays 0 or dies with the context).
class TextureOGL : public ITexture {
public:
    // Stores the name and loads the file; with levels ahead, its levels past 0 are built on the image workers from
    // the load on. Only the texture cache constructs textures.
    TextureOGL(const char* fileName, bool mipmaps, bool levelsAhead);
    // Deletes the OpenGL name, or keeps it for a later texture of the same stored image while the context stays
    // open (within a budget; closing the context deletes the kept names).
    ~TextureOGL() override;

    [[nodiscard]] int32_t GetWidth() const override { return width; }
    [[nodiscard]] int32_t GetHeight() const override { return height; }
    [[nodiscard]] int32_t GetFormat() const override { return format; }
    [[nodiscard]] int32_t GetType() const override { return TextureType2D; }
    [[nodiscard]] uint32_t GetHandle() const override { return handle; }
    // Deletes the current OpenGL name, then loads the file again under a new one.
    void Reload() override;
    // Deletes the OpenGL name; the handle becomes 0, so a later deletion cannot hit a name reused since.
    void Unload() override;
    [[nodiscard]] bool IsMipmapped() const override { return mipmapped; }
    [[nodiscard]] const Core::String& GetFileName() const override { return fileName; }
    [[nodiscard]] int32_t GetStoredWidth() const override { return storedWidth; }
    [[nodiscard]] int32_t GetStoredHeight() const override { return storedHeight; }
    [[nodiscard]] bool IsOpaque() const override { return opaque; }
    [[nodiscard]] bool FindVisibleBox(const TexelBox& within, TexelBox& visible) const override
    {
        return coverage.FindVisibleBox(within, visible);
    }
    void NoteMinificationFilter(bool usesLevels) override;
    void PrepareToSample() override;

    // Opens the context textures load on from now on (live: a real OpenGL context is current), a generation
    // apart from every earlier one. Closing it keeps every texture away from OpenGL until the next opening; a
    // texture loaded in an earlier generation never calls OpenGL again.
    static void OpenContext(bool live);
    static void CloseContext();
    // How a load now stores an image: the open context's size limit and power-of-two rule (GL is asked), and
    // whether its levels are wanted ahead.
    [[nodiscard]] static ImageLoadSettings CurrentLoadSettings(bool mipmaps, bool levelsAhead);
    // Whether a released texture's name of the image is kept in the open context; if so, the level about to load
    // wants it: it lasts through that level's build, and its levels still to be built are built ahead.
    static bool RefreshKeptTexture(const std::shared_ptr<StoredImage>& image);
    // A level's build begins: the names kept since before the last build began go unless the level wants them.
    static void BeginLevelBuild();
    // The coming level asks for this texture's image: its levels past 0, if they wait for a first shrunk draw, are
    // built on the image workers from now on, so that the draw only stores them.
    void BuildLevelsAhead();

private:
    void LoadFromFile(bool mipmaps);
    // Takes the file's image from the image store (decoded there or here) and uploads level 0; the size
    // becomes the image's. False (size 0 × 0, nothing uploaded) when the name is not an image name or the file
    // does not decode.
    bool LoadImage(const ImageLoadSettings& settings);
    // Builds the texture from a surface: with mipmaps, every level by GLU; without, level 0 only, rescaled
    // to ComputeUploadSize when that differs from the surface's size. Both uploads leave the unpack alignment
    // and the active unit's 2D binding as they found them.
    void Upload(const Surface& surface, bool mipmaps);
    // Builds the texture from a ready-made level 0 (nothing stored when its rows are empty).
    // Stores level 0 in a new texture name; levelCount, when above 1, is the number of levels it will soon hold.
    void UploadBaseLevel(const PixelRows& rows, size_t levelCount);
    // Records the stored base level's size, whether it is opaque and, when it is not, where its texels can be
    // seen, when it was stored.
    void NoteStoredLevels(bool complete, const PixelRows* baseLevel, StoredAlpha alpha);
    void NoteStoredTexels(const uint8_t* rgba, int32_t texelsWide, int32_t texelsHigh);
    void BuildPendingLevels();
    void DropPendingLevels();
    // Hands the name over to the kept names; false when it cannot be kept.
    bool KeepHandle();
    // Takes a kept name of the image in this texture's context; false when there is none.
    bool TakeKeptHandle(const std::shared_ptr<StoredImage>& image);
    // True while the context this texture's OpenGL name belongs to (or would belong to) is open and live.
    [[nodiscard]] bool OwnsLiveContext() const;
    // Generates a new name and binds it (inside an upload scope, which puts the old binding back).
    void GenerateHandle();
    void DeleteHandle();

    int32_t width = 0;
    int32_t height = 0;
    uint32_t handle = 0;
    int32_t format = TextureFormatRGBA8;
    Core::String fileName;
    bool mipmapsRequested = false;
    bool levelsAheadRequested = false;
    bool mipmapped = false;
    // Learnt while uploading: the base level's size when every level was stored (else 0 × 0), and whether every
    // stored texel is opaque.
    int32_t storedWidth = 0;
    int32_t storedHeight = 0;
    bool opaque = false;
    AlphaCoverage coverage;  // of the stored base level when it is known and not opaque
    // Levels 1 and on of a mipmapped image (shared with the image store), built by the image workers from the
    // load on for a large image, else from the first draw that needs them, and stored just before the first draw
    // that samples with a minification filter that reads levels (GL's initial one does); a texture only ever
    // magnified never stores them.
    std::shared_ptr<MipmapBuild> pendingLevels;
    bool minificationUsesLevels = true;
    std::weak_ptr<StoredImage> storedImage;  // the image the name holds, while the image store keeps it
    uint64_t contextGeneration = 0;          // of the live context open at load; 0 when there was none
};

}  // namespace Renderer
