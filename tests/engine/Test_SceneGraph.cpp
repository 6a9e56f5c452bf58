// The scene graph drawing through the real renderer (Xvfb, Mesa), read back from the screen: sprite sheet cells
// and flips, HUD items only in the last viewport, viewports without pixels, camera culling, the window clear, and
// the camera's projection, frustum and restore.
//
// The camera looks down -z from z = 64 with a 90 degree field of view, so in the 128-pixel window one world unit at
// z = 0 is one pixel and world (x, y) lands on pixel (64 + x, 64 + y).

#include "tests/engine/ViewportCounters.h"
#include "tests/renderer/ImageTestFiles.h"
#include "tests/renderer/RendererTestSupport.h"

#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_Mesh.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_Text.h"
#include "engine/Engine_TransformationGroup.h"
#include "engine/Engine_Viewport.h"
#include "engine/Internal_RenderQueue.h"
#include "math/Math_Matrix4x4.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_ScissorState.h"
#include "renderer/Renderer_TextureCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Engine::Sprite;
using Engine::SpriteAnimation;
using Engine::SpriteFrame;
using RendererTest::IsNear;
using RendererTest::ReadPixel;
using RendererTest::Rgba;

// A 90 degree field of view spans as far up as the distance ahead, so from 64 units away the view
// covers -64 to 64 at z = 0, exactly the 128-pixel window. Another distance would scale every
// pixel position the tests expect.
constexpr float CameraDistance = 64.0f;
// Side of one sheet cell in pixels. A frame is drawn one world unit per sheet pixel, so it is also
// the sprite's side on the screen.
constexpr int Cell = 32;

const Math::Color Black(0.0f, 0.0f, 0.0f, 1.0f);
const Math::Color Grey(0.25f, 0.25f, 0.25f, 1.0f);

struct Colour {
    int r, g, b;
};
// The 2 × 2 test sheet as a person views it.
constexpr Colour TopLeft{255, 0, 0};
constexpr Colour TopRight{0, 255, 0};
constexpr Colour BottomLeft{0, 0, 255};
constexpr Colour BottomRight{255, 255, 0};
// The clear colour Grey as read back: 0.25 of 255 is 63.75, which rounds to 64.
constexpr int GreyLevel = 64;

// Records what the current render queue holds when the traversal reaches it (after the nodes before it).
class QueueProbe : public Engine::Node {
public:
    // Ignores the frustum, so the probe records even when a camera would cull a node at its place.
    void Traverse(const Math::Frustum&) override { Draw(); }
    void DrawSubtree() override { Draw(); }
    void Draw() override
    {
        // Needs a current queue, which there is while a scene renders; the probe must therefore
        // sit in the tree and not be called by itself.
        Engine::RenderQueue* queue = Engine::RenderQueue::GetCurrent();
        // The counts are copied during the traversal because the queue is empty again once Render
        // returns.
        transparent = queue->GetTransparentItems().size();
        hud = queue->GetHUDItems().size();
    }
    std::size_t transparent = 0;
    std::size_t hud = 0;
};

// Builds scene -> layer -> test nodes and scene -> eye -> camera around a 2 × 2 colour sheet.
// Tests add their nodes under the layer and leave the eye alone, so the mapping from world to
// pixels stays the same for all of them.
class SceneGraphDraw : public RendererTest::RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone. Without this
        // check the lines below would go on without a usable renderer.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The cache has to exist before the sheet is requested from it below.
        Renderer::TextureCache::Create();
        std::vector<Rgba> pixels;
        for (int y = 0; y < 2 * Cell; ++y) {
            for (int x = 0; x < 2 * Cell; ++x) {
                // Pixels are pushed row by row from the top of the image: x = 40, y = 10 lies in
                // the right column and upper row and becomes TopRight.
                const Colour c = y < Cell ? (x < Cell ? TopLeft : TopRight) : (x < Cell ? BottomLeft : BottomRight);
                pixels.push_back(Rgba{uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255});
            }
        }
        sheet =
            Renderer::TextureCache::GetTexture(folder.WritePng("sheet.png", 2 * Cell, 2 * Cell, pixels).c_str(), true);
        scene = new Engine::SceneGraph(renderer.Get());
        layer = new Engine::TransformationGroup();
        scene->AddChild(layer);
        Core::Ptr<Engine::TransformationGroup> eye(new Engine::TransformationGroup());
        // The camera gets its place from this parent group, and the z = 0 plane of the sprites
        // lies 64 units ahead, between the near plane at 1 and the far plane at 1000.
        eye->SetTransformation(Math::TranslationMatrix(0.0f, 0.0f, CameraDistance));
        camera = new Engine::Camera(90.0f, 1.0f, 1000.0f);
        eye->AddChild(camera);
        scene->AddChild(eye);
        window = new Engine::Viewport(0, 0, RendererTest::WindowWidth, RendererTest::WindowHeight, 0);
        // Black is none of the sheet's colours, so a pixel no sprite covers can be told from a
        // drawn one.
        window->SetClearColor(Black);
    }

    void TearDown() override
    {
        // Everything that can hold a texture is released before the cache is destroyed, and the
        // cache goes before the base class takes the renderer down.
        scene.Reset();
        layer.Reset();
        camera.Reset();
        window.Reset();
        sheet.Reset();
        Renderer::TextureCache::Destroy();
        RendererFixture::TearDown();
    }

    // A sprite in its own transformation group at (x, y) under the layer.
    Core::Ptr<Sprite> AddSprite(int32_t frameSide, const SpriteAnimation::FrameList& frames, float x, float y)
    {
        Sprite::AnimationList animations;
        // The frame's width and height are both frameSide: Cell picks one colour of the sheet, 2 *
        // Cell shows the whole sheet as a single frame.
        animations.push_back(Core::Ptr<SpriteAnimation>(new SpriteAnimation(sheet, frameSide, frameSide, frames)));
        Core::Ptr<Sprite> sprite(new Sprite(animations));
        Core::Ptr<Engine::TransformationGroup> place(new Engine::TransformationGroup());
        place->SetTransformation(Math::TranslationMatrix(x, y, 0.0f));
        place->AddChild(sprite);
        layer->AddChild(place);
        return sprite;
    }

    void RenderFrame(const Core::Ptr<Engine::Viewport>& viewport, int index, int count)
    {
        // The update comes before the render so that transformations set by the test reach the
        // world matrices. A time of 0 lets no animation advance.
        scene->UpdateScene(0.0f);
        // Index and count together tell the scene whether this is the last viewport (index = count
        // - 1), which decides if the HUD is drawn.
        scene->SetViewportCount(count);
        scene->SetViewportIndex(index);
        scene->Render(camera, viewport);
    }

    static void ExpectPixel(int x, int y, const Colour& c)
    {
        // Pixels count from the lower left corner, so a larger y is higher on the screen. The
        // comparison is a near one, which leaves room for rounding in the colour conversion.
        const RendererTest::Pixel p = ReadPixel(x, y);
        EXPECT_TRUE(IsNear(p, c.r, c.g, c.b)) << "pixel (" << x << ", " << y << ") is " << p;
    }

    RendererTest::TempFolder folder;
    Core::Ptr<Renderer::ITexture> sheet;
    Core::Ptr<Engine::SceneGraph> scene;
    Core::Ptr<Engine::TransformationGroup> layer;
    Core::Ptr<Engine::Camera> camera;
    Core::Ptr<Engine::Viewport> window;
};

TEST_F(SceneGraphDraw, FrameZeroIsTheTopLeftCellAndFramesRunAcrossThenDown)
{
    // A frame names its column, then its row, then its delay: {1, 0} is the upper right cell and
    // {0, 1} the lower left one.
    const SpriteAnimation::FrameList frames = {SpriteFrame{0, 0, 1.0f}, SpriteFrame{1, 0, 1.0f},
                                               SpriteFrame{0, 1, 1.0f}, SpriteFrame{1, 1, 1.0f}};
    // Centred on the origin, the 32-unit cell covers pixels 48 to 79 in both directions. The
    // samples 50, 64 and 78 stay two or more pixels inside, where a neighbouring cell bleeding in
    // at the edge would show.
    Core::Ptr<Sprite> sprite = AddSprite(Cell, frames, 0.0f, 0.0f);
    const Colour expected[4] = {TopLeft, TopRight, BottomLeft, BottomRight};
    for (int32_t frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        sprite->SetCurrentFrameIndex(frame, true);
        RenderFrame(window, 0, 1);
        // The cell fills the 32 pixels around the centre and nothing beyond them.
        for (int x : {50, 64, 78})
            for (int y : {50, 64, 78})
                ExpectPixel(x, y, expected[frame]);
        // Pixel 45 lies three left of the cell's first column, 83 four above its last row.
        ExpectPixel(45, 64, Colour{0, 0, 0});
        ExpectPixel(64, 83, Colour{0, 0, 0});
    }
}

TEST_F(SceneGraphDraw, FlipsMirrorTheFrameAndAnUnflippedSheetIsUpright)
{
    // One frame of the whole sheet covers pixels 32 to 95, so its quadrants have their centres at
    // 48 and 80.
    Core::Ptr<Sprite> sprite = AddSprite(2 * Cell, {SpriteFrame{0, 0, 1.0f}}, 0.0f, 0.0f);
    struct Case {
        bool horizontal, vertical;
        Colour upperLeft, upperRight, lowerLeft, lowerRight;
    };
    // A horizontal flip swaps left and right, a vertical one swaps upper and lower, and both
    // together turn the picture by half.
    for (const Case& c : {Case{false, false, TopLeft, TopRight, BottomLeft, BottomRight},
                          Case{true, false, TopRight, TopLeft, BottomRight, BottomLeft},
                          Case{false, true, BottomLeft, BottomRight, TopLeft, TopRight},
                          Case{true, true, BottomRight, BottomLeft, TopRight, TopLeft}}) {
        SCOPED_TRACE(testing::Message() << "flips " << c.horizontal << c.vertical);
        sprite->SetFlipHorizontal(c.horizontal);
        sprite->SetFlipVertical(c.vertical);
        RenderFrame(window, 0, 1);
        ExpectPixel(48, 80, c.upperLeft);
        ExpectPixel(80, 80, c.upperRight);
        ExpectPixel(48, 48, c.lowerLeft);
        ExpectPixel(80, 48, c.lowerRight);
        // Flipped or not, the world box is the frame's square.
        const Math::BoundingBox box = sprite->GetWorldBounds();
        // Start values beyond any corner, so the first corner replaces both.
        float minX = 1e9f, maxX = -1e9f;
        for (const Math::Vector3D& corner : box.corners) {
            minX = std::fmin(minX, corner.x);
            maxX = std::fmax(maxX, corner.x);
        }
        // The frame is 64 wide and centred, so the box runs from -32 to 32. A flip done by
        // negative scaling or swapped corners must not change that.
        EXPECT_FLOAT_EQ(minX, -Cell);
        EXPECT_FLOAT_EQ(maxX, Cell);
    }
}

TEST_F(SceneGraphDraw, HudItemsAreDrawnOnlyInTheLastViewportAndOrdinaryItemsInEach)
{
    AddSprite(Cell, {SpriteFrame{0, 0, 1.0f}}, 0.0f, 0.0f);
    // World (-40, 40) in the full window is pixel (24, 104), well away from the ordinary sprite.
    Core::Ptr<Sprite> hud = AddSprite(Cell, {SpriteFrame{1, 0, 1.0f}}, -40.0f, 40.0f);
    hud->SetHudObject(true);
    const Core::Ptr<Engine::Viewport> left(new Engine::Viewport(0, 0, 64, 128, 0));
    const Core::Ptr<Engine::Viewport> right(new Engine::Viewport(64, 0, 64, 128, 0));
    left->SetClearColor(Black);
    right->SetClearColor(Black);

    RenderFrame(left, 0, 2);
    // The left viewport is 64 pixels wide, so the world origin is at its middle, x = 32.
    ExpectPixel(32, 64, TopLeft);
    // Viewport 0 of 2 is not the last one, so the HUD sprite must not have appeared yet.
    ExpectPixel(24, 104, Colour{0, 0, 0});
    RenderFrame(right, 1, 2);
    // The middle of the right viewport is 64 + 32 = 96. The check after it finds the left picture
    // still there: clearing the right viewport stays within its own half.
    ExpectPixel(96, 64, TopLeft);
    ExpectPixel(32, 64, TopLeft);
    // The HUD pass draws over the whole window with the pixel camera.
    ExpectPixel(24, 104, TopRight);
}

TEST_F(SceneGraphDraw, ViewportsWithoutPixelsDrawNothingAndLeaveTheRendererAsItWas)
{
    AddSprite(Cell, {SpriteFrame{0, 0, 1.0f}}, 0.0f, 0.0f);
    // Grey is the mark that nothing was drawn: the sprite would turn the centre pixel red.
    scene->ClearWindow(Grey);
    // A translation is nothing a perspective camera would produce, so a projection left behind by
    // a render cannot be mistaken for it.
    const Math::Matrix4x4 projection = Math::TranslationMatrix(1.0f, 2.0f, 3.0f);
    renderer->SetProjectionMatrix(projection);
    const Renderer::ViewportRecord before = renderer->GetViewport();

    // A frame without viewports only updates the tree.
    scene->SetViewportCount(0);
    scene->UpdateScene(0.0f);
    // One viewport without width, one without height, and one with both negative.
    for (const Core::Ptr<Engine::Viewport>& empty :
         {Core::Ptr<Engine::Viewport>(new Engine::Viewport(0, 0, 0, 128, 0)),
          Core::Ptr<Engine::Viewport>(new Engine::Viewport(10, 10, 128, 0, 0)),
          Core::Ptr<Engine::Viewport>(new Engine::Viewport(0, 0, -5, -5, 0))})
        RenderFrame(empty, 0, 1);
    ExpectPixel(64, 64, Colour{GreyLevel, GreyLevel, GreyLevel});
    EXPECT_EQ(renderer->GetProjectionMatrix(), projection);
    EXPECT_EQ(renderer->GetViewport().width, before.width);
    EXPECT_EQ(renderer->GetViewport().height, before.height);

    // Applied to a viewport without pixels, the camera still projects with finite numbers.
    camera->Apply(*renderer, 64, 0);
    // With a height of 0 the aspect ratio 64 / 0 would be infinite and spread into the matrix, so
    // each element is checked.
    for (float value : renderer->GetProjectionMatrix().m)
        EXPECT_TRUE(std::isfinite(value));
    // Restore brings back the projection that Apply replaced, also after a viewport without
    // pixels.
    camera->Restore(*renderer);
    EXPECT_EQ(renderer->GetProjectionMatrix(), projection);
}

TEST_F(SceneGraphDraw, SpritesOutsideTheCameraAreNotQueuedUnlessTheyAreHud)
{
    AddSprite(Cell, {SpriteFrame{0, 0, 1.0f}}, 0.0f, 0.0f);
    // At z = 0 the camera sees 64 units to each side, so x = 5000 is far outside.
    AddSprite(Cell, {SpriteFrame{0, 0, 1.0f}}, 5000.0f, 0.0f);
    // Same place as the culled sprite, so the HUD flag alone makes the difference.
    Core::Ptr<Sprite> hud = AddSprite(Cell, {SpriteFrame{0, 0, 1.0f}}, 5000.0f, 0.0f);
    hud->SetHudObject(true);
    Core::Ptr<QueueProbe> probe(new QueueProbe());
    // Added after the sprites because the traversal goes through the children in order; placed
    // earlier, the probe would count too few items.
    layer->AddChild(probe);
    RenderFrame(window, 0, 1);
    EXPECT_EQ(probe->transparent, 1u);
    EXPECT_EQ(probe->hud, 1u);
    // The render emptied the queue.
    EXPECT_TRUE(scene->GetRenderQueue().GetTransparentItems().empty());
    EXPECT_TRUE(scene->GetRenderQueue().GetHUDItems().empty());
}

TEST_F(SceneGraphDraw, TextsOutsideTheCameraAreNotQueuedUnlessTheyAreHud)
{
    // A font without files has zero metrics, so each glyph's quad shrinks to the pen: where the parent puts the
    // text decides.
    Core::Ptr<Engine::BitmapFont> font(new Engine::BitmapFont(folder.Path("none").c_str()));
    struct Case {
        float x;
        bool hud;
    };
    // One text in view, one out of view, and one out of view but HUD: one item is left for each
    // list.
    for (const Case& c : {Case{0.0f, false}, Case{5000.0f, false}, Case{5000.0f, true}}) {
        Core::Ptr<Engine::TransformationGroup> place(new Engine::TransformationGroup());
        place->SetTransformation(Math::TranslationMatrix(c.x, 0.0f, 0.0f));
        // Five letters still make a single queue item, so the counts below are texts and not
        // glyphs.
        Core::Ptr<Engine::Text> text(new Engine::Text("Sugar", false));
        text->SetFont(font);
        text->SetHudObject(c.hud);
        place->AddChild(text);
        layer->AddChild(place);
    }
    Core::Ptr<QueueProbe> probe(new QueueProbe());
    layer->AddChild(probe);
    RenderFrame(window, 0, 1);
    EXPECT_EQ(probe->transparent, 1u);
    EXPECT_EQ(probe->hud, 1u);
}

TEST_F(SceneGraphDraw, ClearWindowClearsEverythingAndRestoresViewportAndScissor)
{
    // Viewport and scissor both cover x 10 to 39 and y 20 to 59. A clear obeys the scissor, so the
    // pixels (2, 2) and (125, 125) turn grey only if it is lifted for the clear.
    renderer->SetViewport(10, 20, 30, 40, 0.0f, 1.0f);
    Renderer::ScissorState scissor;
    scissor.x = 10;
    scissor.y = 20;
    scissor.width = 30;
    scissor.height = 40;
    scissor.enabled = true;
    renderer->SetScissorState(scissor);
    scene->ClearWindow(Grey);
    ExpectPixel(2, 2, Colour{GreyLevel, GreyLevel, GreyLevel});
    ExpectPixel(125, 125, Colour{GreyLevel, GreyLevel, GreyLevel});
    const Renderer::ViewportRecord now = renderer->GetViewport();
    EXPECT_EQ(now.x, 10);
    EXPECT_EQ(now.height, 40);
    // Starts as a default state, so the values checked below come from the renderer and not from
    // the struct set up above.
    Renderer::ScissorState after;
    renderer->GetScissorState(after);
    EXPECT_TRUE(after.enabled);
    EXPECT_EQ(after.width, 30);
}

TEST(Camera, FrustumCornersLieOnTheNearAndFarPlanesAndMoveWithTheParent)
{
    Core::Ptr<Engine::TransformationGroup> place(new Engine::TransformationGroup());
    place->SetTransformation(Math::TranslationMatrix(100.0f, 50.0f, 0.0f));
    Core::Ptr<Engine::Camera> camera(new Engine::Camera(90.0f, 1.0f, 100.0f));
    place->AddChild(camera);
    // The camera takes over its parent's transformation in the update; position and frustum are
    // read after it.
    place->Update(0.0f);
    const Math::Vector3D position = camera->GetPosition();
    EXPECT_FLOAT_EQ(position.x, 100.0f);
    EXPECT_FLOAT_EQ(position.y, 50.0f);

    Math::Frustum frustum;
    // A square viewport at 90 degrees reaches as far sideways and up as it is deep: the near
    // corners are (100 ± 1, 50 ± 1, -1), the far ones (100 ± 100, 50 ± 100, -100).
    camera->ComputeFrustum(frustum, 200, 200);
    int nearCorners = 0, farCorners = 0;
    for (const Math::Vector3D& corner : frustum.corners) {
        const float dx = std::fabs(corner.x - 100.0f);
        const float dy = std::fabs(corner.y - 50.0f);
        if (std::fabs(corner.z + 1.0f) < 1e-3f && std::fabs(dx - 1.0f) < 1e-3f && std::fabs(dy - 1.0f) < 1e-3f)
            ++nearCorners;
        // The tolerance is ten times that of the near plane, since floats are coarser at these
        // larger values.
        if (std::fabs(corner.z + 100.0f) < 1e-2f && std::fabs(dx - 100.0f) < 1e-2f && std::fabs(dy - 100.0f) < 1e-2f)
            ++farCorners;
    }
    // Counting matches leaves the order of the corners open.
    EXPECT_EQ(nearCorners, 4);
    EXPECT_EQ(farCorners, 4);
}

TEST(Camera, DrawsItsBoundsAndFrustumOnlyWhenAsked)
{
    EngineTest::ViewportCounters counters;
    counters.Set(0, 1);
    // There is no scene here; while this queue lives it is the one the camera draws into.
    Engine::RenderQueue queue;
    Core::Ptr<Engine::Camera> camera(new Engine::Camera(60.0f, 1.0f, 50.0f));
    camera->Draw();
    EXPECT_TRUE(queue.GetTransparentItems().empty());
    camera->SetShowFrustum(true);
    camera->SetShowBounds(true, false);
    camera->DrawSubtree();
    // Asserted, because the next lines index both items: the bounds come first, then the frustum.
    ASSERT_EQ(queue.GetTransparentItems().size(), 2u);
    EXPECT_EQ(queue.GetTransparentItems()[0].mesh, camera->GetBounds().GetDebugMesh());
    EXPECT_EQ(queue.GetTransparentItems()[1].mesh, camera->GetFrustumMesh());
    // The camera's bounds start as the cube of half size 10; the frustum mesh holds the frustum's corners.
    EXPECT_EQ(camera->GetBounds().GetWorldBox().corners[0], Math::Vector3D(10.0f, 10.0f, 10.0f));
    // A camera is no drawable of the render traversal.
    camera->Traverse(Math::Frustum());
    EXPECT_EQ(queue.GetTransparentItems().size(), 2u);
}

}  // namespace
