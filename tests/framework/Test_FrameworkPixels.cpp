// Framework objects drawn by a real game on the SDL backend with OpenGL (Mesa under Xvfb), read back from the
// window: what a sprite, a text and a viewport's background put on the screen only pixels can tell.
//
// The level has one layer at z 0 and a camera of 90 degrees at (0, 0) and z-order 64 looking down -z, drawn
// through one viewport over the whole 128-pixel window: world (x, y) at z 0 lands on pixel (64 + x, 64 + y).

#include "FrameworkFixture.h"
#include "tests/renderer/RendererTestSupport.h"

#include "collision/Collision_Engine.h"
#include "engine/Engine_SceneGraph.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "framework/Zantra_Text.h"
#include "framework/Zantra_Viewport.h"
#include "platform/PAL_Paths.h"
#include "tests/collision/Collision_TestScenes.h"
#include "tools/media/Media_SolidSheetLayout.h"
#include "window/PAL_Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using RendererTest::IsNear;
using RendererTest::ReadPixel;

constexpr int Side = 128;
constexpr int Centre = Side / 2;
constexpr int Cell = Media::SolidSheet::CellPixels;

std::string ResourcePath(const std::string& literal)
{
    return std::string(PAL::GetExecutableDirectory()) + "\\Resources\\" + literal;
}

// The whole back buffer, rows from the bottom.
std::vector<RendererTest::Pixel> ReadWindow()
{
    std::vector<RendererTest::Pixel> pixels(static_cast<std::size_t>(Side) * Side);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, Side, Side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool IsCell(const RendererTest::Pixel& p, int frame)
{
    const Media::SolidSheet::CellColour c = Media::SolidSheet::Colours[frame];
    return IsNear(p, c.r, c.g, c.b);
}

class FrameworkPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!RendererTest::HasDisplay())
            GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
        ASSERT_TRUE(backend.Start());
        Engine::ApplicationSettings settings = FrameworkTest::GameSettings();
        settings.width = Side;
        settings.height = Side;
        settings.verticalSync = false;
        game = new Zantra::Game(new FrameworkTest::CountingFactory(1), settings, 0);
        ASSERT_NE(game->GetSceneGraph(), nullptr);
        level = new Zantra::Level();
        layer = new Zantra::Layer(0.0f);
        level->AddLayer(layer.Get());
        camera = new Zantra::Camera(90.0f);
        camera->SetZOrder(64.0f);
        layer->AddGameObject(camera.Get());
        viewport = new Zantra::Viewport(0, 0, Side, Side);
        viewport->SetCamera(camera.Get());
        viewport->SetClearColor(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
        level->AddViewport(viewport.Get());
    }

    void TearDown() override
    {
        if (level != nullptr)
            level->Unload();
        viewport = nullptr;
        camera = nullptr;
        layer = nullptr;
        level = nullptr;
        game = nullptr;
        while (!PAL::PumpMessages()) {
        }
    }

    // The frame's drawing half as the game runs it: layer update (objects join, colours applied), transforms,
    // scene update, every viewport. Read the back buffer before any swap.
    void Draw()
    {
        level->UpdateLayers(0.0f);
        level->UpdateTransforms();
        game->GetSceneGraph()->UpdateScene(0.0f);
        level->RenderViewports(0.0f);
    }

    // A sprite of one animation over every cell of the solid sheet, stopped on the given frame.
    Core::Ptr<Zantra::Sprite> PlaceSprite(float x, float y, int frame)
    {
        std::vector<Core::Ptr<Zantra::SpriteAnimation>> animations;
        animations.emplace_back(new Zantra::SpriteAnimation(
            Core::String(ResourcePath("Animations\\SolidSheet.png").c_str()), Media::SolidSheet::Columns,
            Media::SolidSheet::Rows, std::vector<float>(Media::SolidSheet::FrameCount, 1.0f)));
        Core::Ptr<Zantra::Sprite> sprite(new Zantra::Sprite(animations));
        sprite->SetCurrentFrameIndex(frame, true);
        sprite->SetPosition(x, y);
        layer->AddGameObject(sprite.Get());
        return sprite;
    }

    PAL::SdlBackend backend;
    Core::Ptr<Zantra::Game> game;
    Core::Ptr<Zantra::Level> level;
    Core::Ptr<Zantra::Layer> layer;
    Core::Ptr<Zantra::Camera> camera;
    Core::Ptr<Zantra::Viewport> viewport;
};

TEST_F(FrameworkPixels, SpritesShowTheirCurrentFrameAtTheirPlaceInTheirColour)
{
    Core::Ptr<Zantra::Sprite> left = PlaceSprite(-30.0f, 20.0f, 0);
    Core::Ptr<Zantra::Sprite> right = PlaceSprite(30.0f, -20.0f, 5);
    Core::Ptr<Zantra::Sprite> tinted = PlaceSprite(0.0f, -40.0f, 3);
    tinted->SetModulationColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));  // yellow cell under a red tint: red
    Core::Ptr<Zantra::Sprite> hidden = PlaceSprite(30.0f, 40.0f, 1);
    hidden->SetVisible(false);
    Draw();

    EXPECT_TRUE(IsCell(ReadPixel(Centre - 30, Centre + 20), 0)) << ReadPixel(Centre - 30, Centre + 20);
    EXPECT_TRUE(IsCell(ReadPixel(Centre + 30, Centre - 20), 5)) << ReadPixel(Centre + 30, Centre - 20);
    // The whole cell and nothing more: inside its edges the frame's colour, outside them the clear colour.
    const int half = Cell / 2;
    EXPECT_TRUE(IsCell(ReadPixel(Centre - 30 - half + 1, Centre + 20 + half - 2), 0));
    EXPECT_TRUE(IsNear(ReadPixel(Centre - 30 - half - 2, Centre + 20), 0, 0, 0));
    EXPECT_TRUE(IsNear(ReadPixel(Centre, Centre - 40), 255, 0, 0)) << ReadPixel(Centre, Centre - 40);
    EXPECT_TRUE(IsNear(ReadPixel(Centre + 30, Centre + 40), 0, 0, 0)) << ReadPixel(Centre + 30, Centre + 40);

    // The next frame shows the sprite's new frame and flip.
    left->SetCurrentFrameIndex(2, false);
    hidden->SetVisible(true);
    Draw();
    EXPECT_TRUE(IsCell(ReadPixel(Centre - 30, Centre + 20), 2)) << ReadPixel(Centre - 30, Centre + 20);
    EXPECT_TRUE(IsCell(ReadPixel(Centre + 30, Centre + 40), 1)) << ReadPixel(Centre + 30, Centre + 40);
}

TEST_F(FrameworkPixels, TextInksOnlyRightOfItsPenInItsColour)
{
    Core::Ptr<Zantra::Text> text(
        new Zantra::Text(Core::String("HHH"), Core::String(ResourcePath("Fonts\\DefaultFont\\DefaultFont").c_str())));
    text->SetModulationColor(Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
    text->SetPosition(-40.0f, 0.0f);
    layer->AddGameObject(text.Get());
    Draw();

    const std::vector<RendererTest::Pixel> window = ReadWindow();
    int inked = 0, wrongColour = 0, leftOfPen = 0;
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const RendererTest::Pixel& p = window[static_cast<std::size_t>(y * Side + x)];
            if (p.r < 48 && p.g < 48 && p.b < 48)
                continue;
            ++inked;
            if (p.r > 48 || p.b > 48)
                ++wrongColour;
            if (x < Centre - 40 - 1)
                ++leftOfPen;
        }
    }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(wrongColour, 0);
    EXPECT_EQ(leftOfPen, 0);

    // An empty string inks nothing.
    text->SetString(Core::String());
    Draw();
    for (int x = 0; x < Side; x += 4)
        EXPECT_TRUE(IsNear(ReadPixel(x, Centre + 4), 0, 0, 0)) << x;
}

TEST_F(FrameworkPixels, ABackgroundFillsItsViewportUprightAndOthersShowTheirClearColour)
{
    viewport->Set(0, 0, Side, Side / 2);
    viewport->SetBackground(Core::String(ResourcePath("Animations\\SolidSheet.png").c_str()));
    Core::Ptr<Zantra::Viewport> plain(new Zantra::Viewport(0, Side / 2, Side, Side / 2));
    plain->SetCamera(camera.Get());
    plain->SetClearColor(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
    level->AddViewport(plain.Get());
    Draw();

    // The background's viewport (window rows from the bottom): the sheet stretched over it, upright, its
    // top-left cell at the viewport's top left.
    const int w = Side / Media::SolidSheet::Columns;
    const int h = (Side / 2) / Media::SolidSheet::Rows;
    auto cellPixel = [&](int column, int row) {
        return ReadPixel(column * w + w / 2, Side / 2 - 1 - (row * h + h / 2));
    };
    for (int frame = 0; frame < Media::SolidSheet::FrameCount; ++frame) {
        SCOPED_TRACE(frame);
        const RendererTest::Pixel p = cellPixel(frame % Media::SolidSheet::Columns, frame / Media::SolidSheet::Columns);
        EXPECT_TRUE(IsCell(p, frame)) << p;
    }
    // The upper viewport shows only its clear colour.
    EXPECT_TRUE(IsNear(ReadPixel(Centre, Side - 10), 0, 0, 255)) << ReadPixel(Centre, Side - 10);
    EXPECT_TRUE(IsNear(ReadPixel(5, Side / 2 + 2), 0, 0, 255)) << ReadPixel(5, Side / 2 + 2);
}

TEST_F(FrameworkPixels, CollisionDataDrawsTheShapesOnceInItsColour)
{
    // A 40-unit box (sides as segments, a circle of radius 10 at its centre) on a sprite with no picture.
    Collision2D::CollisionActor* box = CollisionTest::MakeBoxActor(20.0f, 20.0f, 1, true).release();
    game->AddCollisionAssets(box);
    Core::Ptr<Zantra::Sprite> sprite(new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>()));
    layer->AddGameObject(sprite.Get());
    Collision2D::DynamicObject* dynamic = CollisionTest::MakeObject(box, Math::Vector2D()).release();
    ASSERT_NE(sprite->AddCollision(dynamic, layer->GetCollisionId()), 0u);
    sprite->SetCollisionActorIndex(0);
    sprite->SetCollisionDataColor(Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
    sprite->SetVisibleCollisionData(true);
    game->GetCollisionEngine()->Update(1.0f / 60.0f);
    Draw();  // the display objects are made
    sprite->SetVisibleCollisionData(true);
    Draw();  // and join the layer

    // Lines are drawn smooth: a pixel they only partly cover is a darker green.
    auto green = [](const RendererTest::Pixel& p) { return p.g > 48 && p.r < 32 && p.b < 32; };
    // A line lights the pixel column (or row) on one side of its position or the other.
    auto litNear = [&](int x, int y, bool vertical) {
        return vertical ? green(ReadPixel(x - 1, y)) || green(ReadPixel(x, y))
                        : green(ReadPixel(x, y - 1)) || green(ReadPixel(x, y));
    };
    EXPECT_TRUE(litNear(Centre - 20, Centre + 5, true));
    EXPECT_TRUE(litNear(Centre + 20, Centre - 5, true));
    EXPECT_TRUE(litNear(Centre + 5, Centre + 20, false));
    EXPECT_TRUE(litNear(Centre - 5, Centre - 20, false));
    EXPECT_TRUE(litNear(Centre + 10, Centre, true));  // the circle's rightmost point
    EXPECT_TRUE(IsNear(ReadPixel(Centre + 3, Centre + 3), 0, 0, 0));
    EXPECT_TRUE(IsNear(ReadPixel(Centre + 30, Centre), 0, 0, 0));
    EXPECT_EQ(layer->GetGameObjectsCount(), 7u);  // camera, sprite, four lines, one circle

    // Off: the next frame draws none of it.
    sprite->SetVisibleCollisionData(false);
    Draw();
    EXPECT_FALSE(litNear(Centre - 20, Centre + 5, true));
    EXPECT_EQ(layer->GetGameObjectsCount(), 2u);
}

}  // namespace
