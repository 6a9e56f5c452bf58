// Textures and the texture cache: power-of-two rules, upload sizes, and real OpenGL textures on a hidden
// window (read back by drawing), the cache's lookups, reloads and the life of a texture beyond its cache.

#include "ImageTestFiles.h"
#include "RendererTestSupport.h"

#include "core/Core_Ptr.h"
#include "renderer/Internal_ImageStore.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_PowerOfTwo.h"
#include "renderer/Renderer_TextureCache.h"
#include "renderer/Renderer_TextureSize.h"
#include "tests/support/SpoiledFiles.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using RendererTest::Rgba;
using RendererTest::TempFolder;

TEST(PowerOfTwo, HelpersFollowTheHighestSetBit)
{
    struct Case {
        uint32_t value;
        bool power;
        uint32_t above, below, nearest;
    };
    const Case cases[] = {
        {0, false, 1, 1, 1},
        {1, true, 2, 1, 1},
        {2, true, 4, 1, 2},
        {3, false, 4, 2, 4},
        {5, false, 8, 4, 4},
        {6, false, 8, 4, 8},
        {8, true, 16, 4, 8},
        {9, false, 16, 8, 8},
        {12, false, 16, 8, 16},
        {80, false, 128, 64, 64},
        {96, false, 128, 64, 128},
        {100, false, 128, 64, 128},
        {300, false, 512, 256, 256},
        {0x80000000u, true, 0x80000000u, 0x40000000u, 0x80000000u},
        {0x80000001u, false, 0x80000000u, 0x80000000u, 0x80000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Renderer::IsPowerOfTwo(c.value), c.power);
        EXPECT_EQ(Renderer::PowerOfTwoAbove(c.value), c.above);
        EXPECT_EQ(Renderer::PowerOfTwoBelow(c.value), c.below);
        EXPECT_EQ(Renderer::NearestPowerOfTwo(c.value), c.nearest);
    }
}

TEST(TextureUploadSize, RescalesOnlyWhenTooLargeOrNotAPowerOfTwoWithoutTheExtension)
{
    struct Case {
        int width, height, maxSize;
        bool nonPowerOfTwo;
        int storedWidth, storedHeight;
    };
    const Case cases[] = {
        {300, 200, 4096, false, 256, 256},
        {96, 96, 4096, false, 128, 128},
        {64, 32, 4096, false, 64, 32},
        {300, 200, 4096, true, 300, 200},
        {5000, 100, 1024, true, 1024, 128},  // too large: both sides go to
                                             // powers of two
        {5000, 3000, 1024, false, 1024, 1024},
    };
    for (const Case& c : cases) {
        const Renderer::TextureSize size = Renderer::ComputeUploadSize(c.width, c.height, c.maxSize, c.nonPowerOfTwo);
        EXPECT_EQ(size.width, c.storedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(size.height, c.storedHeight) << c.width << " x " << c.height;
    }
}

TEST(TextureWithoutCache, ReadsItsSizeAndMakesNoOpenGLName)
{
    ASSERT_EQ(Renderer::TextureCache::GetInstance(), nullptr);
    TempFolder folder;
    const std::string name = folder.WritePng("small.png", 3, 5, std::vector<Rgba>(15, Rgba{1, 2, 3, 255}));
    const Core::Ptr<Renderer::ITexture> first = Renderer::TextureCache::GetTexture(name.c_str(), true);
    const Core::Ptr<Renderer::ITexture> second = Renderer::TextureCache::GetTexture(name.c_str(), true);
    EXPECT_NE(first, second);  // nothing caches them
    EXPECT_EQ(first->GetWidth(), 3);
    EXPECT_EQ(first->GetHeight(), 5);
    EXPECT_EQ(first->GetHandle(), 0u);
    EXPECT_TRUE(first->IsMipmapped());
    EXPECT_EQ(first->GetType(), 1);
    EXPECT_EQ(first->GetFileName(), Core::String(name));
    const Core::Ptr<Renderer::ITexture> missing = Renderer::TextureCache::GetTexture("", false);
    EXPECT_EQ(missing->GetWidth(), 256);
    EXPECT_EQ(missing->GetHeight(), 256);
}

// Clears the window to black and draws the texture named over a square in its middle, half times the window's size
// each way from the centre, texture coordinate (0, 0) at the bottom left, with the filters given.
void DrawSquare(GLuint name, float half, GLint minification, GLint magnification)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
    glColor4f(1, 1, 1, 1);
    const float corners[] = {-half, -half, half, -half, half, half, -half, half};
    static const float coordinates[] = {0, 0, 1, 0, 1, 1, 0, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

// A hidden window with a GL context and the process's texture cache; no renderer, so the non-power-of-two
// extension counts as absent and every non-power-of-two image is rescaled.
class TextureGL : public RendererTest::GLWindowFixture {
protected:
    void SetUp() override
    {
        GLWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Renderer::TextureCache::Create();
    }

    void TearDown() override
    {
        Renderer::TextureCache::Destroy();
        GLWindowFixture::TearDown();
    }

    static Core::Ptr<Renderer::ITexture> Get(const std::string& name, bool mipmaps)
    {
        return Renderer::TextureCache::GetTexture(name.c_str(), mipmaps);
    }

    // Width and height of a level of the texture as OpenGL stores it; 0 × 0 for a level it lacks.
    static std::pair<int, int> LevelSize(const Renderer::ITexture& texture, int level)
    {
        glBindTexture(GL_TEXTURE_2D, texture.GetHandle());
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        return {int(width), int(height)};
    }

    // Draws the texture over the whole window, texture coordinate (0, 0) at the bottom left, nearest filter.
    static void DrawFullWindow(const Renderer::ITexture& texture)
    {
        DrawSquare(texture.GetHandle(), 1.0f, GL_NEAREST, GL_NEAREST);
    }

    TempFolder folder;
};

constexpr Rgba Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255}, White{255, 255, 255, 255};

TEST_F(TextureGL, AnImageDrawsUprightFromItsUploadedPixels)
{
    // Top row red, green; bottom row blue, white, as a person views the file.
    const std::vector<Rgba> cells = {Red, Green, Blue, White};
    for (const bool mipmaps : {false, true}) {
        SCOPED_TRACE(mipmaps ? "mipmapped" : "one level");
        const std::string name = folder.WritePng(mipmaps ? "cells-mip.png" : "cells.png", 2, 2, cells);
        const Core::Ptr<Renderer::ITexture> texture = Get(name, mipmaps);
        ASSERT_NE(texture->GetHandle(), 0u);
        EXPECT_EQ(LevelSize(*texture, 0), std::make_pair(2, 2));
        DrawFullWindow(*texture);
        const int low = RendererTest::WindowHeight / 4, high = 3 * RendererTest::WindowHeight / 4;
        EXPECT_TRUE(RendererTest::IsNear(RendererTest::ReadPixel(low, high), 255, 0, 0))
            << RendererTest::ReadPixel(low, high);
        EXPECT_TRUE(RendererTest::IsNear(RendererTest::ReadPixel(high, high), 0, 255, 0));
        EXPECT_TRUE(RendererTest::IsNear(RendererTest::ReadPixel(low, low), 0, 0, 255));
        EXPECT_TRUE(RendererTest::IsNear(RendererTest::ReadPixel(high, low), 255, 255, 255));
    }
}

// A spoilt sheet, asked for ahead as a level does (decoded on the image workers) and then loaded, draws the
// fallback pattern and is reported once; the next level's cache asks again and nothing more is printed.
TEST_F(TextureGL, ASpoiltSheetDrawsTheFallbackPatternAndIsReportedOnceAcrossLevels)
{
    const std::vector<uint8_t> good = TempFolder::Encode(2, 2, {Red, Green, Blue, White}, false);
    for (const SpoiledFiles::SpoilCase& spoil : SpoiledFiles::AllSpoils) {
        const std::string name = folder.Path(std::string(spoil.name) + "-sheet.png");
        SCOPED_TRACE(name);
        SpoiledFiles::WriteSpoiled(name, good, spoil.spoil);
        SpoiledFiles::LogWatch watch;
        for (int level = 0; level < 2; ++level) {
            Renderer::TextureCache::Destroy();
            Renderer::TextureCache::Create();
            Renderer::TextureCache::Prefetch(name.c_str(), false);
            const Core::Ptr<Renderer::ITexture> texture = Get(name, false);
            ASSERT_EQ(texture->GetWidth(), 256);
            ASSERT_EQ(texture->GetHeight(), 256);
            DrawFullWindow(*texture);
            // Each window pixel samples texel (2x + 1, 2y + 1), whose grey is column ^ row.
            EXPECT_TRUE(RendererTest::IsNear(RendererTest::ReadPixel(0, 0), 0, 0, 0));
            EXPECT_TRUE(RendererTest::IsNear(RendererTest::ReadPixel(64, 0), 128, 128, 128))
                << RendererTest::ReadPixel(64, 0);
            EXPECT_TRUE(RendererTest::IsNear(RendererTest::ReadPixel(10, 3), 18, 18, 18));
        }
        const std::string printed = watch.Finish();
        EXPECT_TRUE(SpoiledFiles::RecordedReason(name).has_value());
        EXPECT_EQ(SpoiledFiles::ReportLines(printed, name), 1) << printed;
    }
    Core::LoadFailureLog::Clear();
}

TEST_F(TextureGL, LevelsFollowThePowerOfTwoRuleWhileTheSizeStaysTheSource)
{
    const std::string image = folder.WritePng("wide.png", 300, 200, std::vector<Rgba>(300 * 200, Green));
    const Core::Ptr<Renderer::ITexture> mipmapped = Get(image, true);
    EXPECT_EQ(mipmapped->GetWidth(), 300);
    EXPECT_EQ(mipmapped->GetHeight(), 200);
    EXPECT_TRUE(mipmapped->IsMipmapped());
    // Levels past 0 wait for a draw whose minification filter reads them: a base-level filter does not, GL's
    // initial one (and the mipmapped filters the unit states set) do.
    EXPECT_EQ(LevelSize(*mipmapped, 0), std::make_pair(256, 256));
    EXPECT_EQ(LevelSize(*mipmapped, 1), std::make_pair(0, 0));
    mipmapped->NoteMinificationFilter(false);
    mipmapped->PrepareToSample();
    EXPECT_EQ(LevelSize(*mipmapped, 1), std::make_pair(0, 0));
    mipmapped->NoteMinificationFilter(true);
    mipmapped->PrepareToSample();
    EXPECT_TRUE(mipmapped->IsOpaque());
    int size = 256;
    for (int level = 0; level <= 8; ++level, size /= 2)
        EXPECT_EQ(LevelSize(*mipmapped, level), std::make_pair(size, size)) << "level " << level;
    EXPECT_EQ(LevelSize(*mipmapped, 9), std::make_pair(0, 0));

    // The surface path (a raw file) without mipmaps rescales through GLU: 96 × 96 becomes 128 × 128.
    const std::string raw = folder.WriteRaw("square.raw", 0, 96, 96, 96 * 4, std::vector<uint8_t>(96 * 96 * 4, 200));
    const Core::Ptr<Renderer::ITexture> surface = Get(raw, false);
    EXPECT_EQ(surface->GetWidth(), 96);
    EXPECT_EQ(LevelSize(*surface, 0), std::make_pair(128, 128));
    EXPECT_EQ(LevelSize(*surface, 1), std::make_pair(0, 0));

    // A missing file is the 256 × 256 pattern, mipmapped by GLU when asked.
    const Core::Ptr<Renderer::ITexture> missing = Get(folder.Path("none.png"), true);
    EXPECT_EQ(missing->GetWidth(), 256);
    EXPECT_EQ(LevelSize(*missing, 0), std::make_pair(256, 256));
    EXPECT_EQ(LevelSize(*missing, 8), std::make_pair(1, 1));
}

// Draws the texture named over a square in the window's middle, scale times the window's size, with trilinear
// filtering, and reads the whole window back.
std::vector<uint8_t> DrawShrunk(GLuint name, float scale)
{
    DrawSquare(name, scale, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    std::vector<uint8_t> pixels(size_t(RendererTest::WindowWidth) * RendererTest::WindowHeight * 4);
    glReadPixels(0, 0, RendererTest::WindowWidth, RendererTest::WindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// An image of at least the game window's pixels has its levels built ahead, as a backdrop drawn shrunk from its
// first frame, and its texture names its last level before level 0 is stored; it samples exactly as the same levels
// stored one by one in a texture that names none, down to the last level (1 x 1, at the smallest scale).
TEST_F(TextureGL, LevelsBuiltAheadSampleAsTheSameLevelsStoredPlainly)
{
    constexpr int Size = 1024;
    std::vector<Rgba> pixels(size_t(Size) * Size);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x)
            pixels[size_t(y) * Size + x] = Rgba{uint8_t(x * 7 ^ y * 3), uint8_t(x + 2 * y), uint8_t((x * y) >> 5), 255};
    }
    const Core::Ptr<Renderer::ITexture> texture = Get(folder.WritePng("backdrop.png", Size, Size, pixels), true);
    texture->NoteMinificationFilter(true);
    texture->PrepareToSample();
    GLuint plain = 0;
    glGenTextures(1, &plain);
    std::vector<uint8_t> level;
    int levels = 0;
    for (int size = Size; size >= 1; size /= 2, ++levels) {
        ASSERT_EQ(LevelSize(*texture, levels), std::make_pair(size, size)) << "level " << levels;
        level.assign(size_t(size) * size * 4, 0);
        glBindTexture(GL_TEXTURE_2D, texture->GetHandle());
        glGetTexImage(GL_TEXTURE_2D, levels, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        glBindTexture(GL_TEXTURE_2D, plain);
        glTexImage2D(GL_TEXTURE_2D, levels, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    }
    EXPECT_EQ(levels, 11);
    for (const float scale : {0.9f, 0.3f, 0.07f, 0.01f}) {
        SCOPED_TRACE(scale);
        const std::vector<uint8_t> ahead = DrawShrunk(texture->GetHandle(), scale);
        const std::vector<uint8_t> expected = DrawShrunk(plain, scale);
        EXPECT_EQ(ahead, expected);
        const size_t middle =
            (size_t(RendererTest::WindowHeight / 2) * RendererTest::WindowWidth + RendererTest::WindowWidth / 2) * 4;
        EXPECT_GT(expected[middle] + expected[middle + 1] + expected[middle + 2], 0);  // the picture, not the clear
    }
    glDeleteTextures(1, &plain);
}

TEST_F(TextureGL, TheCacheFindsATextureByExactNameWhileItIsHeld)
{
    const std::string name = folder.WritePng("one.png", 1, 1, {Red});
    const std::string sameFileOtherCase = folder.Path("ONE.png");  // mapped onto one.png when opened
    Core::Ptr<Renderer::ITexture> first = Get(name, false);
    Core::Ptr<Renderer::ITexture> again = Get(name, true);
    EXPECT_EQ(first, again);
    EXPECT_FALSE(again->IsMipmapped());  // the first request's flag stays
    const Core::Ptr<Renderer::ITexture> other = Get(sameFileOtherCase, false);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->GetWidth(), 1);
    EXPECT_EQ(Renderer::TextureCache::GetInstance()->GetCount(), 2u);

    // Once released, the name is loaded anew: the changed file shows.
    first.Reset();
    EXPECT_EQ(Renderer::TextureCache::GetInstance()->GetCount(), 2u);  // "again" still holds it
    again.Reset();
    EXPECT_EQ(Renderer::TextureCache::GetInstance()->GetCount(), 1u);
    folder.WritePng("one.png", 4, 2, std::vector<Rgba>(8, Green));
    const Core::Ptr<Renderer::ITexture> reloaded = Get(name, false);
    EXPECT_EQ(reloaded->GetWidth(), 4);
    EXPECT_EQ(reloaded->GetHeight(), 2);
}

TEST_F(TextureGL, ReloadAndUnloadDeleteTheOldName)
{
    const std::string name = folder.WritePng("change.png", 1, 1, {Red});
    const Core::Ptr<Renderer::ITexture> keeper = Get(folder.WritePng("keep.png", 1, 1, {Blue}), false);
    const Core::Ptr<Renderer::ITexture> texture = Get(name, false);
    const GLuint old = texture->GetHandle();
    ASSERT_EQ(glIsTexture(old), GL_TRUE);
    folder.WritePng("change.png", 2, 4, std::vector<Rgba>(8, Green));
    texture->Reload();
    EXPECT_EQ(texture->GetWidth(), 2);
    EXPECT_EQ(texture->GetHeight(), 4);
    ASSERT_NE(texture->GetHandle(), 0u);
    // A name is only handed out again once deleted, so either way the old texture is gone.
    EXPECT_TRUE(texture->GetHandle() == old || glIsTexture(old) == GL_FALSE);
    EXPECT_EQ(LevelSize(*texture, 0), std::make_pair(2, 4));

    const GLuint current = texture->GetHandle();
    texture->Unload();
    EXPECT_EQ(texture->GetHandle(), 0u);
    EXPECT_EQ(glIsTexture(current), GL_FALSE);
    EXPECT_EQ(glIsTexture(keeper->GetHandle()), GL_TRUE);
}

// Loading, by every path, leaves the active unit's 2D binding as it was: a draw after a texture is loaded uses
// the texture the renderer bound, not the new one.
// Every level of the texture as OpenGL stores it, after the draw that stores levels past 0.
std::vector<std::vector<std::uint8_t>> StoredLevels(Renderer::ITexture& texture)
{
    texture.NoteMinificationFilter(true);
    texture.PrepareToSample();
    glBindTexture(GL_TEXTURE_2D, texture.GetHandle());
    std::vector<std::vector<std::uint8_t>> levels;
    for (int level = 0;; ++level) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        if (width == 0 || height == 0)
            break;
        levels.emplace_back(std::size_t(width) * std::size_t(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, levels.back().data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return levels;
}

std::vector<Rgba> Speckled(int count, std::uint32_t seed)
{
    std::vector<Rgba> pixels;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const std::uint8_t alpha = std::uint8_t(seed >> 24);
        pixels.push_back(Rgba{std::uint8_t(seed >> 8), std::uint8_t(seed >> 16), std::uint8_t(seed),
                              std::uint8_t(alpha < 100   ? 0
                                           : alpha < 200 ? 255
                                                         : alpha)});
    }
    return pixels;
}

// A file loaded again after its texture went, or asked for ahead, comes from the image store: every stored level
// is what a load with an empty store stores. A file rewritten since it was stored or asked for is decoded anew.
TEST_F(TextureGL, TheImageStoreStoresEveryLevelAsAFreshLoadAndNoticesARewrittenFile)
{
    const std::string name = folder.WritePng("speckled.png", 40, 24, Speckled(40 * 24, 1u));
    const auto levelsOf = [&name] { return StoredLevels(*Get(name, true)); };
    const auto emptyStore = [] {
        Renderer::TextureCache::Destroy();
        Renderer::TextureCache::Create();
        EXPECT_EQ(Renderer::ImageStore::GetCount(), 0u);
    };
    const std::vector<std::vector<std::uint8_t>> fresh = levelsOf();
    ASSERT_EQ(fresh.size(), std::size_t(6));  // 64 x 32 down to 1 x 1 (no non-power-of-two extension here)
    EXPECT_EQ(Renderer::ImageStore::GetCount(), 1u);
    EXPECT_TRUE(levelsOf() == fresh) << "from the store";

    emptyStore();
    Renderer::TextureCache::Prefetch(name.c_str(), true);
    EXPECT_TRUE(levelsOf() == fresh) << "asked for ahead";

    // Rewritten with other pixels of the same size, after it was stored and after it was asked for.
    folder.WritePng("speckled.png", 40, 24, Speckled(40 * 24, 2u));
    Renderer::TextureCache::Prefetch(name.c_str(), true);  // stored already: nothing new is started
    const std::vector<std::vector<std::uint8_t>> rewritten = levelsOf();
    emptyStore();
    Renderer::TextureCache::Prefetch(name.c_str(), true);
    folder.WritePng("speckled.png", 40, 24, Speckled(40 * 24, 3u));
    const std::vector<std::vector<std::uint8_t>> rewrittenAgain = levelsOf();
    emptyStore();
    EXPECT_TRUE(levelsOf() == rewrittenAgain) << "the last file";
    EXPECT_FALSE(rewritten == fresh);
    folder.WritePng("speckled.png", 40, 24, Speckled(40 * 24, 2u));
    emptyStore();
    EXPECT_TRUE(levelsOf() == rewritten) << "the second file";
}

// Levels asked for ahead (a font's) are built from the load's own decode, on the workers, whatever made the pixels:
// a decode ahead that was asked for them, a plain one, none, or a texture already cached. Every path stores the
// levels a plain load stores.
TEST_F(TextureGL, LevelsAskedForAheadAreBuiltFromTheLoadToTheSameLevels)
{
    // Stored at its own size: level 0 is converted from the decode the levels are built from.
    const std::string name = folder.WritePng("glyphs.png", 32, 16, Speckled(32 * 16, 7u));
    const std::vector<std::vector<std::uint8_t>> plain = StoredLevels(*Get(name, true));
    ASSERT_EQ(plain.size(), std::size_t(6));
    const auto ahead = [&name] {
        return Renderer::TextureCache::GetTexture(name.c_str(), true, Renderer::LevelBuild::Ahead);
    };
    const auto emptyStore = [] {
        Renderer::TextureCache::Destroy();
        Renderer::TextureCache::Create();
    };
    struct Case {
        const char* path;
        bool prefetch;
        Renderer::LevelBuild prefetchLevels;
    };
    for (const Case& path : {Case{"nothing ahead", false, Renderer::LevelBuild::Ahead},
                             Case{"decoded ahead with its levels", true, Renderer::LevelBuild::Ahead},
                             Case{"decoded ahead plainly", true, Renderer::LevelBuild::AtFirstShrunkDraw}}) {
        SCOPED_TRACE(path.path);
        emptyStore();
        if (path.prefetch)
            Renderer::TextureCache::Prefetch(name.c_str(), true, path.prefetchLevels);
        EXPECT_TRUE(StoredLevels(*ahead()) == plain);
    }
    // Held plainly, then asked for again with its levels ahead; and a kept name asked for ahead.
    emptyStore();
    Core::Ptr<Renderer::ITexture> held = Get(name, true);
    EXPECT_EQ(ahead(), held);
    EXPECT_TRUE(StoredLevels(*held) == plain);
    held.Reset();
    Renderer::TextureCache::Prefetch(name.c_str(), true, Renderer::LevelBuild::Ahead);
    EXPECT_TRUE(StoredLevels(*ahead()) == plain);
}

// Each picture is held once: pixels asked for ahead wait in the store until a texture stores them, and from then on
// the store keeps only the file's bytes. A later texture takes the released one's kept name without any pixels; one
// that finds no kept name decodes the bytes again, to the same levels.
TEST_F(TextureGL, TheStoreHoldsAPictureOnlyUntilATextureStoresIt)
{
    const std::string name = folder.WritePng("once.png", 40, 24, Speckled(40 * 24, 6u));
    const size_t fileBytes = size_t(std::filesystem::file_size(name));
    Renderer::TextureCache::Prefetch(name.c_str(), true);
    Core::Ptr<Renderer::ITexture> texture = Get(name, true);
    EXPECT_EQ(Renderer::ImageStore::GetBytes(), fileBytes);
    const std::vector<std::vector<std::uint8_t>> levels = StoredLevels(*texture);
    const GLuint kept = texture->GetHandle();
    texture.Reset();

    Renderer::TextureCache::Prefetch(name.c_str(), true);  // the kept name serves: nothing is decoded
    EXPECT_EQ(Renderer::ImageStore::GetBytes(), fileBytes);
    texture = Get(name, true);
    EXPECT_EQ(texture->GetHandle(), kept);
    EXPECT_EQ(Renderer::ImageStore::GetBytes(), fileBytes);

    texture->Reload();  // deletes the name: the pixels are decoded again
    EXPECT_EQ(Renderer::ImageStore::GetBytes(), fileBytes);
    EXPECT_TRUE(StoredLevels(*texture) == levels);
}

// A released texture's name is kept for the next texture of the same stored image: it holds the same levels, with
// OpenGL's initial parameters as a new name has them. A rewritten file is stored anew and the name kept for the
// old bytes goes; closing the context deletes the names still kept.
TEST_F(TextureGL, AReleasedNameServesTheNextTextureOfTheSameImageOnly)
{
    const std::string name = folder.WritePng("kept.png", 40, 24, Speckled(40 * 24, 4u));
    Core::Ptr<Renderer::ITexture> first = Get(name, true);
    const GLuint kept = first->GetHandle();
    const std::vector<std::vector<std::uint8_t>> levels = StoredLevels(*first);
    const bool opaque = first->IsOpaque();
    const std::pair<int, int> stored(first->GetStoredWidth(), first->GetStoredHeight());
    glBindTexture(GL_TEXTURE_2D, kept);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glBindTexture(GL_TEXTURE_2D, 0);
    first.Reset();
    EXPECT_EQ(Renderer::TextureCache::GetInstance()->GetCount(), 0u);
    EXPECT_EQ(glIsTexture(kept), GL_TRUE);

    Core::Ptr<Renderer::ITexture> again = Get(name, true);
    EXPECT_EQ(again->GetHandle(), kept);
    EXPECT_EQ(again->GetWidth(), 40);
    EXPECT_EQ(again->IsOpaque(), opaque);
    EXPECT_EQ(std::make_pair(again->GetStoredWidth(), again->GetStoredHeight()), stored);
    glBindTexture(GL_TEXTURE_2D, kept);
    const std::pair<GLenum, GLint> initial[] = {{GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR},
                                                {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                                {GL_TEXTURE_WRAP_S, GL_REPEAT},
                                                {GL_TEXTURE_WRAP_T, GL_REPEAT}};
    for (const auto& [parameter, value] : initial) {
        GLint now = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &now);
        EXPECT_EQ(now, value) << "parameter " << parameter;
    }
    EXPECT_TRUE(StoredLevels(*again) == levels);

    // Rewritten: the kept name holds the old bytes' texels, so a load stores the new ones under a new name, and
    // the old name goes once the store has let the old image go.
    again.Reset();
    folder.WritePng("kept.png", 40, 24, Speckled(40 * 24, 5u));
    Core::Ptr<Renderer::ITexture> rewritten = Get(name, true);
    EXPECT_NE(rewritten->GetHandle(), kept);
    EXPECT_FALSE(StoredLevels(*rewritten) == levels);
    const GLuint second = rewritten->GetHandle();
    rewritten.Reset();
    EXPECT_EQ(glIsTexture(kept), GL_FALSE);
    EXPECT_EQ(glIsTexture(second), GL_TRUE);
    Renderer::TextureCache::Destroy();
    EXPECT_EQ(glIsTexture(second), GL_FALSE);
    Renderer::TextureCache::Create();
}

// A kept name lasts one level change, and longer only while the level about to be built asks for its image ahead:
// the driver's memory of names no level wants goes before the next level's textures take theirs.
TEST_F(TextureGL, AKeptNameLastsOneLevelChangeUnlessTheComingLevelAsksForIt)
{
    const std::string wantedName = folder.WritePng("wanted.png", 8, 8, Speckled(64, 7u));
    const std::string otherName = folder.WritePng("other.png", 8, 8, Speckled(64, 8u));
    Core::Ptr<Renderer::ITexture> wanted = Get(wantedName, true);
    Core::Ptr<Renderer::ITexture> other = Get(otherName, true);
    const GLuint wantedHandle = wanted->GetHandle();
    const GLuint otherHandle = other->GetHandle();
    wanted.Reset();
    other.Reset();

    Renderer::TextureCache::BeginLevelBuild();  // both released since the last change began
    EXPECT_EQ(glIsTexture(wantedHandle), GL_TRUE);
    EXPECT_EQ(glIsTexture(otherHandle), GL_TRUE);
    Renderer::TextureCache::Prefetch(wantedName.c_str(), true);
    Renderer::TextureCache::BeginLevelBuild();
    EXPECT_EQ(glIsTexture(otherHandle), GL_FALSE);
    EXPECT_EQ(Get(wantedName, true)->GetHandle(), wantedHandle);  // released again: kept for one more change
    Renderer::TextureCache::BeginLevelBuild();
    EXPECT_EQ(glIsTexture(wantedHandle), GL_TRUE);
    Renderer::TextureCache::BeginLevelBuild();
    EXPECT_EQ(glIsTexture(wantedHandle), GL_FALSE);
}

TEST_F(TextureGL, LoadingLeavesTheBoundTextureBound)
{
    GLuint bound = 0;
    glGenTextures(1, &bound);
    glBindTexture(GL_TEXTURE_2D, bound);
    struct Case {
        std::string name;
        bool mipmaps;
    };
    const Case cases[] = {
        {folder.WritePng("levels.png", 2, 2, std::vector<Rgba>(4, Red)), false},
        {folder.WritePng("mipmapped.png", 2, 2, std::vector<Rgba>(4, Red)), true},
        {folder.WriteRaw("rescaled.raw", 0, 3, 3, 3 * 4, std::vector<uint8_t>(3 * 3 * 4, 9)), false},
        {folder.Path("missing.png"), true},  // the pattern, mipmapped by GLU
    };
    std::vector<Core::Ptr<Renderer::ITexture>> held;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.mipmaps ? " mipmapped" : ""));
        held.push_back(Get(c.name, c.mipmaps));
        ASSERT_NE(held.back()->GetHandle(), 0u);
        GLint binding = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        EXPECT_EQ(binding, static_cast<GLint>(bound));
        held.back()->Reload();
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        EXPECT_EQ(binding, static_cast<GLint>(bound));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &bound);
}

TEST_F(TextureGL, ATextureThatOutlivesItsCacheNeverTouchesTheNextContextsNames)
{
    const std::string name = folder.WritePng("old.png", 1, 1, {Red});
    Core::Ptr<Renderer::ITexture> survivor = Get(name, false);
    const GLuint oldName = survivor->GetHandle();
    Renderer::TextureCache::Destroy();  // the renderer goes; its context would take the names with it
    glDeleteTextures(1, &oldName);
    Renderer::TextureCache::Create();
    const Core::Ptr<Renderer::ITexture> fresh = Get(name, false);
    EXPECT_NE(fresh, survivor);
    ASSERT_EQ(glIsTexture(fresh->GetHandle()), GL_TRUE);
    survivor.Reset();  // may hold the very number the fresh texture got
    EXPECT_EQ(glIsTexture(fresh->GetHandle()), GL_TRUE);
    EXPECT_EQ(Renderer::TextureCache::GetInstance()->GetCount(), 1u);  // the survivor left no hole in the map
}

}  // namespace

namespace {

class TextureWithRenderer : public RendererTest::RendererFixture {
protected:
    TempFolder folder;
};

TEST_F(TextureWithRenderer, TheRendererOwnsTheCacheAndATextureMayOutliveIt)
{
    ASSERT_NE(Renderer::TextureCache::GetInstance(), nullptr);
    const bool nonPowerOfTwo = Renderer::HasExtension("GL_ARB_texture_non_power_of_two");
    const std::string name = folder.WritePng("wide.png", 300, 200, std::vector<Rgba>(300 * 200, Green));
    Core::Ptr<Renderer::ITexture> texture = Renderer::TextureCache::GetTexture(name.c_str(), false);
    ASSERT_NE(texture->GetHandle(), 0u);
    glBindTexture(GL_TEXTURE_2D, texture->GetHandle());
    GLint storedWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &storedWidth);
    EXPECT_EQ(storedWidth, nonPowerOfTwo ? 300 : 256);
    EXPECT_EQ(Renderer::TextureCache::GetTexture(name.c_str(), true), texture);

    renderer.Reset();
    EXPECT_EQ(Renderer::TextureCache::GetInstance(), nullptr);
    EXPECT_EQ(texture->GetWidth(), 300);  // still a valid object
    texture.Reset();                      // no cache, no context: nothing is touched
}

}  // namespace
