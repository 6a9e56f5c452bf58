// GUI drawing through the real renderer (Xvfb, Mesa), read back from the 128 × 128 window: the drawing context's
// clipping and flips, the cursor quad, and nine-slice skin images (corners unscaled, edges and centre stretched,
// clip respected, regions chosen).

#include "tests/gui/SkinnedBox.h"
#include "tests/renderer/ImageTestFiles.h"
#include "tests/renderer/RendererTestSupport.h"

#include "core/Core_Ptr.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_StringRenderContext.h"
#include "engine/Engine_TextRenderContext.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Cursor.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Resources.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SpoiledFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using RendererTest::IsNear;
using RendererTest::ReadPixel;
using RendererTest::Rgba;

constexpr int SkinSize = 16;  // one region: 16 × 16 pixels, borders of 4 on every side
constexpr int Border = 4;

// The colour of slice s (top-left 0 .. bottom-right 8) in region k.
Rgba SliceColour(int region, int slice)
{
    return Rgba{uint8_t(30 + 25 * slice), uint8_t(230 - 25 * slice), uint8_t(region == 0 ? 40 : 220), 255};
}

// Which slice a pixel of a region lies in, x and y from the region's bottom-left corner.
int SliceAt(int x, int y)
{
    const int column = x < Border ? 0 : x < SkinSize - Border ? 1 : 2;
    const int row = y < Border ? 2 : y < SkinSize - Border ? 1 : 0;
    return row * 3 + column;
}

void PutFloat(std::vector<uint8_t>& bytes, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(bits >> shift));
}

class GuiDraw : public RendererTest::RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Renderer::TextureCache::Create();
        queue = std::make_unique<Engine::RenderQueue>();
        queue->SetRenderer(renderer.Get());
        graphics = std::make_unique<GUI::Graphics>();
        GUI::Graphics::SetInstance(graphics.get());
    }

    void TearDown() override
    {
        GUI::Graphics::SetInstance(nullptr);
        graphics.reset();
        queue.reset();
        Renderer::TextureCache::Destroy();
        RendererFixture::TearDown();
    }

    // A skin of two regions stacked in a 16 × 32 image (region 0 at the bottom, region 1 above), each cut into
    // nine coloured slices; its path without extension.
    Core::String WriteSkin()
    {
        std::vector<Rgba> pixels;
        for (int row = 0; row < 2 * SkinSize; ++row) {
            const int y = 2 * SkinSize - 1 - row;  // rows are written top first
            for (int x = 0; x < SkinSize; ++x)
                pixels.push_back(SliceColour(y / SkinSize, SliceAt(x, y % SkinSize)));
        }
        folder.WritePng("skin.png", SkinSize, 2 * SkinSize, pixels);
        std::vector<uint8_t> regions;
        for (const uint8_t b : {2, 0, 0, 0})
            regions.push_back(b);
        for (int region = 0; region < 2; ++region)
            for (float value : {0.0f, float(region * SkinSize), float(SkinSize), float(SkinSize), float(Border),
                                float(SkinSize - Border), float(Border), float(SkinSize - Border)})
                PutFloat(regions, value);
        folder.WriteBytes("skin.gui", regions);
        return Core::String(folder.Path("skin"));
    }

    void Clear()
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    static GUI::NRectangle Screen() { return GUI::NRectangle(0, 0, 128, 128); }

    void ExpectColour(int x, int y, Rgba c)
    {
        const RendererTest::Pixel p = ReadPixel(x, y);
        EXPECT_TRUE(IsNear(p, c.r, c.g, c.b)) << "at (" << x << ", " << y << "): " << p;
    }

    void ExpectBackground(int x, int y) { ExpectColour(x, y, Rgba{0, 0, 0, 255}); }

    RendererTest::TempFolder folder;
    std::unique_ptr<Engine::RenderQueue> queue;
    std::unique_ptr<GUI::Graphics> graphics;
};

TEST_F(GuiDraw, NineSliceKeepsCornersAndStretchesEdgesAndCentre)
{
    const Core::Ptr<GUI::GuiImage> image(new GUI::GuiImage(WriteSkin(), Math::Vector2D(100, 60)));
    ASSERT_EQ(image->GetRegionCount(), 2u);
    image->SetPosition(Math::Vector2D(10, 20));
    Clear();
    image->Draw(Screen());
    queue->DrawScreenObjects();

    // Columns x 10..13, 14..105, 106..109; rows y 20..23 (bottom), 24..75, 76..79 (top): first and last pixel
    // of each, and a middle one.
    const int columns[3][3] = {{10, 12, 13}, {14, 60, 105}, {106, 108, 109}};
    const int rows[3][3] = {{76, 78, 79}, {24, 50, 75}, {20, 22, 23}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int x : columns[column])
                for (int y : rows[row]) {
                    SCOPED_TRACE("slice " + std::to_string(row * 3 + column));
                    ExpectColour(x, y, SliceColour(0, row * 3 + column));
                }
    ExpectBackground(9, 50);
    ExpectBackground(110, 50);
    ExpectBackground(50, 19);
    ExpectBackground(50, 80);
}

TEST_F(GuiDraw, NineSliceIsCutByTheClipWithoutSqueezing)
{
    const Core::Ptr<GUI::GuiImage> image(new GUI::GuiImage(WriteSkin(), Math::Vector2D(100, 60)));
    image->SetPosition(Math::Vector2D(10, 20));
    Clear();
    // The clip starts inside the left column and ends in the middle.
    image->Draw(GUI::NRectangle(12, 0, 38, 128));
    queue->DrawScreenObjects();
    ExpectBackground(11, 22);
    ExpectColour(12, 22, SliceColour(0, 6));
    ExpectColour(13, 22, SliceColour(0, 6));
    ExpectColour(14, 22, SliceColour(0, 7));
    ExpectColour(49, 50, SliceColour(0, 4));
    ExpectBackground(50, 50);
    ExpectBackground(107, 78);
}

TEST_F(GuiDraw, RegionsAndSizesBelowTheBordersDrawAsTheSkinSays)
{
    const Core::Ptr<GUI::GuiImage> image(new GUI::GuiImage(WriteSkin(), Math::Vector2D(6, 40)));
    image->SetPosition(Math::Vector2D(20, 20));
    image->SetRegion(1);
    image->SetRegion(7);  // no such region: ignored
    EXPECT_EQ(image->GetRegion(), 1u);
    Clear();
    image->Draw(Screen());
    queue->DrawScreenObjects();
    // Six pixels wide: no middle column; the right column (4 wide) starts at x + 6 - 4 over the left one.
    ExpectColour(20, 40, SliceColour(1, 3));
    ExpectColour(21, 40, SliceColour(1, 3));
    ExpectColour(22, 40, SliceColour(1, 5));
    ExpectColour(25, 40, SliceColour(1, 5));
    ExpectBackground(26, 40);
    ExpectColour(21, 58, SliceColour(1, 0));
}

TEST_F(GuiDraw, AnImageRefillsItsQuadsOnlyWhenSomethingChanged)
{
    const Core::Ptr<GUI::GuiImage> image(new GUI::GuiImage(WriteSkin(), Math::Vector2D(40, 40)));
    image->Draw(Screen());
    const uint32_t filled = image->GetRefillCount();
    image->SetOpacity(image->GetOpacity());
    image->SetPosition(image->GetPosition());
    image->Draw(Screen());
    EXPECT_EQ(image->GetRefillCount(), filled);
    image->Draw(GUI::NRectangle(0, 0, 64, 64));
    EXPECT_EQ(image->GetRefillCount(), filled + 1);
    image->SetOpacity(0.5f);
    image->Draw(GUI::NRectangle(0, 0, 64, 64));
    EXPECT_EQ(image->GetRefillCount(), filled + 2);
    queue->ClearScreenObjects();
}

TEST_F(GuiDraw, AnImageWithoutRegionsDrawsNothing)
{
    folder.WriteBytes("forged.gui", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0});  // a count far beyond the bytes
    folder.WritePng("forged.png", 1, 1, {Rgba{255, 255, 255, 255}});
    const Core::Ptr<GUI::GuiImage> image(
        new GUI::GuiImage(Core::String(folder.Path("forged")), Math::Vector2D(40, 40)));
    EXPECT_EQ(image->GetRegionCount(), 0u);
    Clear();
    image->Draw(Screen());
    queue->DrawScreenObjects();
    ExpectBackground(1, 1);
    ExpectBackground(20, 20);
}

// A skin whose region file or picture is spoilt is still made: without regions it draws nothing, without its picture
// it has the fallback pattern's size. The spoilt file alone is reported, once for however many images use the skin.
TEST_F(GuiDraw, ASpoiltSkinFileIsReportedOnceAndTheImageIsStillMade)
{
    const Core::String skin = WriteSkin();
    const std::vector<uint8_t> regions = SpoiledFiles::ReadBytes(folder.Path("skin.gui"));
    const std::vector<uint8_t> picture = SpoiledFiles::ReadBytes(folder.Path("skin.png"));
    for (const SpoiledFiles::SpoilCase& spoil : SpoiledFiles::AllSpoils) {
        for (const char* spoilt : {".gui", ".png"}) {
            const std::string base = folder.Path(std::string(spoil.name) + "-skin");
            const bool regionFile = spoilt == std::string(".gui");
            folder.WriteBytes(std::string(spoil.name) + "-skin.gui", regions);
            folder.WriteBytes(std::string(spoil.name) + "-skin.png", picture);
            SpoiledFiles::WriteSpoiled(base + spoilt, regionFile ? regions : picture, spoil.spoil);
            SCOPED_TRACE(base + spoilt);
            SpoiledFiles::LogWatch watch;
            const Core::Ptr<GUI::GuiImage> image(new GUI::GuiImage(Core::String(base), Math::Vector2D(40, 40)));
            const Core::Ptr<GUI::GuiImage> again(new GUI::GuiImage(Core::String(base), Math::Vector2D(40, 40)));
            const std::string printed = watch.Finish();
            EXPECT_EQ(image->GetRegionCount(), regionFile ? 0u : 2u);
            // The cache gives the texture the image holds.
            EXPECT_EQ(Renderer::TextureCache::GetTexture((base + ".png").c_str(), false)->GetWidth(),
                      regionFile ? SkinSize : 256);
            Clear();
            image->Draw(Screen());
            queue->DrawScreenObjects();
            if (regionFile)
                ExpectBackground(20, 20);
            EXPECT_TRUE(SpoiledFiles::RecordedReason(base + spoilt).has_value());
            EXPECT_EQ(Core::LoadFailureLog::GetEntries().size(), 1u);
            EXPECT_EQ(SpoiledFiles::ReportLines(printed, base + spoilt), 1) << printed;
            if (regionFile) {
                EXPECT_EQ(SpoiledFiles::ReportLines(printed, "; the skin draws nothing"), 1) << printed;
            }
            queue->ClearScreenObjects();
            Renderer::TextureCache::Destroy();
            Renderer::TextureCache::Create();
        }
    }
    Core::LoadFailureLog::Clear();
}

TEST_F(GuiDraw, DrawImageHonoursBothFlipsAndTakesAlphaFromTheOpacityOnly)
{
    // A 2 × 2 texture: top-left red, top-right green, bottom-left blue, bottom-right white.
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    const Core::Ptr<Renderer::ITexture> texture = Renderer::TextureCache::GetTexture(
        folder.WritePng("quads.png", 2, 2, {red, green, blue, white}).c_str(), false);
    struct Case {
        bool horizontal, vertical;
        Rgba bottomLeft, topRight;
    };
    const Case cases[] = {
        {false, false, blue, green}, {true, false, white, red}, {false, true, red, white}, {true, true, green, blue}};
    const Core::Ptr<Engine::TextRenderContext> context(new Engine::TextRenderContext());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.horizontal) + " " + std::to_string(c.vertical));
        graphics->Reset();
        graphics->SetColor(Math::Color(1, 1, 1, 0));  // its alpha never reaches the quad
        graphics->SetFlipHorizontal(c.horizontal);
        graphics->SetFlipVertical(c.vertical);
        graphics->DrawImage(*context, GUI::TRectangle(0, 0, 64, 64), texture.Get());
        GUI::Graphics::QueueImage(context);
        Clear();
        queue->DrawScreenObjects();
        ExpectColour(10, 10, c.bottomLeft);
        ExpectColour(50, 50, c.topRight);
    }
    graphics->Reset();
    graphics->SetClipRectangle(GUI::NRectangle(64, 64, 10, 10));
    graphics->DrawImage(*context, GUI::TRectangle(0, 0, 64, 64), texture.Get());
    EXPECT_FALSE(context->IsVisible());
}

TEST_F(GuiDraw, TheCursorIsA32PixelQuadHangingFromItsHotspotAndCutAtTheScreenEdge)
{
    // 8 × 8 image: left half red, right half green; drawn 32 × 32 whatever its size.
    std::vector<Rgba> pixels;
    for (int i = 0; i < 64; ++i)
        pixels.push_back(i % 8 < 4 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255});
    const Core::Ptr<GUI::Cursor> cursor(new GUI::Cursor(Core::String(folder.WritePng("arrow.png", 8, 8, pixels))));
    cursor->SetHotspot(Math::Vector2D(0, 32));
    Clear();
    cursor->Draw(Math::Vector2D(40, 100), 0.0f);
    queue->DrawScreenObjects();
    ExpectColour(40, 99, Rgba{255, 0, 0, 255});
    ExpectColour(55, 68, Rgba{255, 0, 0, 255});
    ExpectColour(56, 68, Rgba{0, 255, 0, 255});
    ExpectColour(71, 99, Rgba{0, 255, 0, 255});
    ExpectBackground(39, 99);
    ExpectBackground(40, 100);
    ExpectBackground(72, 80);
    ExpectBackground(50, 67);

    // At the right edge only the image's left part shows: cut, not squeezed.
    Clear();
    cursor->Draw(Math::Vector2D(112, 100), 0.0f);
    queue->DrawScreenObjects();
    ExpectColour(112, 80, Rgba{255, 0, 0, 255});
    ExpectColour(127, 80, Rgba{255, 0, 0, 255});
}

TEST_F(GuiDraw, SkinnedControlsDrawInUpdateOrderAndSteadyFramesAllocateNothing)
{
    const Core::String skin(WriteSkin());
    GUI::HUD hud(nullptr);
    // Two overlapping forms of skinned children; the second form lies on top.
    for (int f = 0; f < 2; ++f) {
        const Core::Ptr<GuiTest::SkinnedBox> form(
            new GuiTest::SkinnedBox(skin, Math::Vector2D(10.0f + 40 * f, 10), Math::Vector2D(60, 60)));
        ASSERT_TRUE(hud.AddForm(form));
        for (int c = 0; c < 3; ++c) {
            const Core::Ptr<GuiTest::SkinnedBox> child(
                new GuiTest::SkinnedBox(skin, Math::Vector2D(8.0f + 12 * c, 8), Math::Vector2D(20, 20)));
            child->GetImage().SetRegion(1);
            ASSERT_TRUE(form->AddControl(child));
        }
    }
    const auto frame = [&hud] {
        hud.Update(1.0f / 60);
        hud.Render();
    };
    for (int warmUp = 0; warmUp < 3; ++warmUp)
        frame();
    Clear();
    frame();
    ExpectColour(26, 30, SliceColour(1, 4));  // a child of the first form, over its parent
    ExpectColour(32, 30, SliceColour(1, 3));  // the next child's left edge, over its sibling
    ExpectColour(56, 30, SliceColour(0, 4));  // the second form's face, over the first form's last child
    ExpectColour(80, 30, SliceColour(1, 4));  // a child of the second form
    ExpectBackground(120, 120);

    if (!ZanTest::AllocationCounter::Available())
        GTEST_SKIP() << "allocations are counted only under AddressSanitizer";
    // The GUI's part of a frame: every control updated, every image checked and queued. (The drawing itself runs
    // through the GL driver, whose own allocations are not the GUI's.)
    for (int steady = 0; steady < 3; ++steady) {
        ZanTest::AllocationCounter counter;
        hud.Update(1.0f / 60);
        EXPECT_EQ(counter.Stop(), 0);
        hud.Render();
    }
}

TEST_F(GuiDraw, StringsLayOutTabsAsFourSpacesAndAreCutByTheClip)
{
    const Core::Ptr<Engine::BitmapFont> font(
        new Engine::BitmapFont(GUI::GetFontPath(Core::String("DefaultFont")).c_str()));
    ASSERT_GT(font->GetCellSize(), 0) << "the generated DefaultFont beside the program";
    const Core::Ptr<Engine::StringRenderContext> tabbed(new Engine::StringRenderContext());
    const Core::Ptr<Engine::StringRenderContext> spaced(new Engine::StringRenderContext());
    graphics->Reset();
    graphics->DrawString(*tabbed, 10, 50, Core::String("H\tH"), *font);
    graphics->DrawString(*spaced, 10, 50, Core::String("H    H"), *font);
    ASSERT_EQ(tabbed->GetQuadCount(), 2u);
    ASSERT_EQ(spaced->GetQuadCount(), 2u);
    EXPECT_EQ(tabbed->GetCorners()[4].x, spaced->GetCorners()[4].x);
    EXPECT_GT(tabbed->GetCorners()[4].x, tabbed->GetCorners()[0].x);

    // A line feed starts the next line one line height lower, back at the start.
    const Core::Ptr<Engine::StringRenderContext> lines(new Engine::StringRenderContext());
    graphics->DrawString(*lines, 10, 50, Core::String("H\nH"), *font);
    ASSERT_EQ(lines->GetQuadCount(), 2u);
    EXPECT_EQ(lines->GetCorners()[4].x, lines->GetCorners()[0].x);
    EXPECT_EQ(lines->GetCorners()[4].y, 50 - font->GetLineHeight());

    // Drawn: something of the glyphs inside the text's cells, nothing right of the clip.
    Clear();
    graphics->SetClipRectangle(GUI::NRectangle(0, 0, 14, 128));
    graphics->DrawString(*spaced, 10, 50, Core::String("HHHH"), *font);
    EXPECT_LE(spaced->GetQuadCount(), 1u);
    for (const Math::Vector3D& corner : spaced->GetCorners())
        EXPECT_LE(corner.x, 14.0f);
    graphics->Reset();
    graphics->DrawString(*tabbed, 10, 50, Core::String("HHHH"), *font);
    GUI::Graphics::QueueString(tabbed);
    queue->DrawScreenObjects();
    bool inked = false;
    const int cell = font->GetCellSize();
    for (int y = 50; y < 50 + cell && !inked; ++y)
        for (int x = 10; x < 10 + 4 * cell && !inked; ++x)
            inked = ReadPixel(x, y) != RendererTest::Pixel{0, 0, 0, 255};
    EXPECT_TRUE(inked);

    // Wholly outside the clip: invisible, so not queued.
    graphics->SetClipRectangle(GUI::NRectangle(200, 200, 10, 10));
    graphics->DrawString(*tabbed, 10, 50, Core::String("HHHH"), *font);
    EXPECT_FALSE(tabbed->IsVisible());
}

TEST_F(GuiDraw, AStringLongerThanSixteenBitIndicesReachIsCutShort)
{
    const Core::Ptr<Engine::BitmapFont> font(
        new Engine::BitmapFont(GUI::GetFontPath(Core::String("DefaultFont")).c_str()));
    const Core::Ptr<Engine::StringRenderContext> context(new Engine::StringRenderContext());
    graphics->Reset();
    graphics->SetClipRectangle(GUI::NRectangle(-1.0e9f, -1.0e9f, 2.0e9f, 2.0e9f));
    graphics->DrawString(*context, 0, 0, Core::String(std::string(20000, 'H')), *font);
    ASSERT_EQ(context->GetQuadCount(), Engine::StringRenderContext::MaxQuads);
    const uint16_t* indices = context->GetIndices();
    EXPECT_EQ(indices[context->GetIndexCount() - 1], 65535);
}

}  // namespace
