// The media the build generates into the resource folder beside this program: each of the game's fonts loads,
// and a string drawn through the scene graph lights pixels exactly inside the box its measure gives; the default
// font's digits stay sharp magnified as the HUD draws them; the test sheet's frames read back in their colours
// from the top-left cell on.
//
// As in the scene graph tests, the camera looks down -z from z = 64 with a 90 degree field of view: world (x, y)
// at z = 0 lands on pixel (64 + x, 64 + y) of the 128-pixel window.

#include "tests/renderer/RendererTestSupport.h"

#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_ResourceMap.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_Text.h"
#include "engine/Engine_TransformationGroup.h"
#include "engine/Engine_Viewport.h"
#include "platform/PAL_Paths.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"
#include "tools/media/Media_TestSheetLayout.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int Side = RendererTest::WindowWidth;
constexpr int Centre = Side / 2;
// A red component above this counts as ink on the black background: the white letters and, where it covers about
// half a pixel or more, their dark outline (red 43 where whole).
constexpr int LitLevel = 20;

std::string ResourcePath(const std::string& literal)
{
    return std::string(PAL::GetExecutableDirectory()) + "\\Resources\\" + literal;
}

std::string FontPath(const std::string& name)
{
    return ResourcePath("Fonts\\" + name + "\\" + name);
}

// The whole back buffer, rows from the bottom, RGBA.
std::vector<uint8_t> ReadWindow()
{
    std::vector<uint8_t> pixels(std::size_t(Side) * Side * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, Side, Side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

class GeneratedMedia : public RendererTest::RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Renderer::TextureCache::Create();
        scene = new Engine::SceneGraph(renderer.Get());
        place = new Engine::TransformationGroup();
        scene->AddChild(place);
        Core::Ptr<Engine::TransformationGroup> eye(new Engine::TransformationGroup());
        eye->SetTransformation(Math::TranslationMatrix(0.0f, 0.0f, 64.0f));
        camera = new Engine::Camera(90.0f, 1.0f, 1000.0f);
        eye->AddChild(camera);
        scene->AddChild(eye);
        window = new Engine::Viewport(0, 0, Side, Side, 0);
        window->SetClearColor(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    }

    void TearDown() override
    {
        scene.Reset();
        place.Reset();
        camera.Reset();
        window.Reset();
        Renderer::TextureCache::Destroy();
        RendererFixture::TearDown();
    }

    void RenderFrame()
    {
        scene->UpdateScene(0.0f);
        scene->SetViewportCount(1);
        scene->SetViewportIndex(0);
        scene->Render(camera, window);
    }

    Core::Ptr<Engine::SceneGraph> scene;
    Core::Ptr<Engine::TransformationGroup> place;
    Core::Ptr<Engine::Camera> camera;
    Core::Ptr<Engine::Viewport> window;
};

TEST_F(GeneratedMedia, EachFontLightsPixelsOnlyInsideTheBoxItsMeasureGives)
{
    const std::string sample = "Hi!j";
    std::vector<int32_t> cellSizes;
    for (const char* name : {"DefaultFont", "Font0", "DefaultFont00"}) {
        SCOPED_TRACE(name);
        Core::Ptr<Engine::BitmapFont> font(new Engine::BitmapFont(FontPath(name).c_str()));
        const int32_t cell = font->GetCellSize();
        ASSERT_GT(cell, 0) << "metrics not found";
        ASSERT_GT(font->GetLineHeight(), 0.0f);
        ASSERT_GE(font->GetTexture()->GetWidth(), cell * Engine::BitmapFont::PageColumns);
        cellSizes.push_back(cell);

        Core::Ptr<Engine::Text> text(new Engine::Text(Core::String(sample), false));
        text->SetFont(font);
        // The pen starts at world (-50, -10): pixel column 14, the cells' bottom on pixel row 54.
        place->RemoveAllChildren();
        place->SetTransformation(Math::TranslationMatrix(-50.0f, -10.0f, 0.0f));
        place->AddChild(text);
        RenderFrame();

        const Math::Vector2D measured = font->MeasureText(sample);
        const int left = Centre - 50;
        const int bottom = Centre - 10;
        const int right = left + int(measured.x);
        int litLeft = Side, litRight = -1, litBottom = Side, litTop = -1;
        const std::vector<uint8_t> pixels = ReadWindow();
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                if (pixels[(std::size_t(y) * Side + x) * 4] <= LitLevel)
                    continue;
                litLeft = std::min(litLeft, x);
                litRight = std::max(litRight, x);
                litBottom = std::min(litBottom, y);
                litTop = std::max(litTop, y);
            }
        }
        ASSERT_GE(litRight, 0) << "nothing drawn";
        // Ink only within the measured width and the cells of the line.
        EXPECT_GE(litLeft, left);
        EXPECT_LT(litRight, right);
        EXPECT_GE(litBottom, bottom);
        EXPECT_LT(litTop, bottom + cell);
        // And the ink fills that box, up to the faint edges of its anti-aliasing.
        EXPECT_GE(litRight, right - 2);
        EXPECT_LE(litTop - litBottom + 1, int(measured.y));
        EXPECT_GE(litTop - litBottom + 1, int(measured.y) - 2);
    }
    // Each font has its own size.
    std::sort(cellSizes.begin(), cellSizes.end());
    EXPECT_TRUE(std::adjacent_find(cellSizes.begin(), cellSizes.end()) == cellSizes.end());
}

// The stages' HUD writes its hit points in DefaultFont at three times its size, so every texel of a digit covers a
// block of 3 x 3 pixels, whose middle pixel shows the texel as it is stored. A sharp digit shows the letter, its
// outline or the background there (a blend of them would be the texel's own blur, magnified), and every pixel lies
// beside such a middle pixel: a blended pixel farther from them is blur.
TEST_F(GeneratedMedia, TheDefaultFontsDigitsStaySharpAtThreeTimesTheirSize)
{
    constexpr float HitPointsScale = 3.0f;
    constexpr int Background = 0, Outline = 43, Letter = 255;  // red on the black background
    constexpr int Tolerance = 4;
    const auto isPure = [](int red) {
        return std::abs(red - Background) <= Tolerance || std::abs(red - Outline) <= Tolerance ||
               std::abs(red - Letter) <= Tolerance;
    };
    Core::Ptr<Engine::BitmapFont> font(new Engine::BitmapFont(FontPath("DefaultFont").c_str()));
    ASSERT_GT(font->GetCellSize(), 0) << "metrics not found";
    for (char digit = '0'; digit <= '9'; ++digit) {
        SCOPED_TRACE(std::string("digit ") + digit);
        Core::Ptr<Engine::Text> text(new Engine::Text(Core::String(std::string(1, digit)), false));
        text->SetFont(font);
        place->RemoveAllChildren();
        place->SetTransformation(Math::TranslationMatrix(-30.0f, -30.0f, 0.0f) *
                                 Math::ScaleMatrix(HitPointsScale, HitPointsScale, 1.0f));
        place->AddChild(text);
        RenderFrame();

        const std::vector<uint8_t> pixels = ReadWindow();
        const auto red = [&](int x, int y) { return int(pixels[(std::size_t(y) * Side + x) * 4]); };
        int blurred = 0, lit = 0;
        for (int y = 1; y + 1 < Side; ++y) {
            for (int x = 1; x + 1 < Side; ++x) {
                lit += red(x, y) > Tolerance ? 1 : 0;
                bool besidePure = false;
                for (int dy = -1; dy <= 1 && !besidePure; ++dy)
                    for (int dx = -1; dx <= 1 && !besidePure; ++dx)
                        besidePure = isPure(red(x + dx, y + dy));
                blurred += besidePure ? 0 : 1;
            }
        }
        ASSERT_GT(lit, 0) << "nothing drawn";
        EXPECT_EQ(blurred, 0) << "of " << lit << " lit pixels";
    }
}

TEST_F(GeneratedMedia, TheEmptyFontNameLoadsTheGeneratedDefaultFont)
{
    Engine::ResourceMap map;
    const Core::Ptr<Engine::BitmapFont> font = map.GetFont("");
    ASSERT_TRUE(font);
    Core::Ptr<Engine::BitmapFont> direct(new Engine::BitmapFont(FontPath("DefaultFont").c_str()));
    EXPECT_GT(font->GetCellSize(), 0);
    EXPECT_EQ(font->GetCellSize(), direct->GetCellSize());
    EXPECT_EQ(font->MeasureText("Sugar").x, direct->MeasureText("Sugar").x);
}

TEST_F(GeneratedMedia, TheTestSheetShowsEachFrameInItsColourFromTheTopLeftCell)
{
    namespace Sheet = Media::TestSheet;
    Core::Ptr<Renderer::ITexture> texture =
        Renderer::TextureCache::GetTexture(ResourcePath(std::string("Animations\\") + Sheet::FileName).c_str(), true);
    ASSERT_EQ(texture->GetWidth(), Sheet::Columns * Sheet::CellPixels);
    Engine::SpriteAnimation::FrameList frames;
    for (int i = 0; i < Sheet::FrameCount; ++i)
        frames.push_back(Engine::SpriteFrame{i % Sheet::Columns, i / Sheet::Columns, 0.0f});
    Engine::Sprite::AnimationList animations;
    animations.push_back(Core::Ptr<Engine::SpriteAnimation>(
        new Engine::SpriteAnimation(texture, Sheet::CellPixels, Sheet::CellPixels, frames)));
    Core::Ptr<Engine::Sprite> sprite(new Engine::Sprite(animations));
    place->AddChild(sprite);
    for (int frame = 0; frame < Sheet::FrameCount; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        sprite->SetCurrentFrameIndex(frame, true);
        RenderFrame();
        const Sheet::CellColour c = Sheet::Colours[frame];
        // The cell spans pixels 32 to 95; its corners are outside the label.
        for (int x : {35, 92})
            for (int y : {35, 92})
                EXPECT_TRUE(RendererTest::IsNear(RendererTest::ReadPixel(x, y), c.r, c.g, c.b))
                    << "(" << x << ", " << y << ") is " << RendererTest::ReadPixel(x, y);
    }
}

}  // namespace
