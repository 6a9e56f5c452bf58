// The render queue's passes drawn through the real renderer (Xvfb, Mesa) and read back. Unless a test says otherwise,
// view and projection are the identity, so item positions are device coordinates: pixel p of the 128-pixel window has
// its centre at (p + 0.5) / 64 - 1.

#include "tests/engine/ViewportCounters.h"
#include "tests/renderer/ImageTestFiles.h"
#include "tests/renderer/RendererTestSupport.h"

#include "engine/Engine_Mesh.h"
#include "engine/Engine_RenderItem.h"
#include "engine/Engine_TextRenderContext.h"
#include "engine/Engine_Viewport.h"
#include "engine/Internal_RenderQueue.h"
#include "renderer/Renderer_ColorMaskState.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_ParticleEffect.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_ScissorState.h"
#include "renderer/Renderer_Technique.h"
#include "renderer/Renderer_TextureCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::Mesh;
using Engine::MeshPart;
using Engine::RenderItem;
using Engine::RenderQueue;
using RendererTest::IsNear;
using RendererTest::ReadPixel;
using RendererTest::Rgba;

const Math::Color Black(0.0f, 0.0f, 0.0f, 1.0f);
const Math::Color Grey(0.25f, 0.25f, 0.25f, 1.0f);
const Math::Color Green(0.0f, 1.0f, 0.0f, 1.0f);

// An opaque, untextured effect: one pass that only writes every colour channel.
Core::Ptr<Renderer::Effect> MakePlainEffect()
{
    Core::Ptr<Renderer::Pass> pass(new Renderer::Pass());
    pass->AddState(Core::Ptr<Renderer::State>(new Renderer::ColorMaskState()));
    Core::Ptr<Renderer::Technique> technique(new Renderer::Technique());
    technique->AddPass(pass);
    technique->BuildRestoreStates();
    Core::Ptr<Renderer::Effect> effect(new Renderer::Effect());
    effect->AddTechnique(technique);
    return effect;
}

// A rectangle of two counter-clockwise triangles in part 0 (opaque).
Core::Ptr<Mesh> MakeRectangle(float left, float bottom, float right, float top)
{
    Core::Ptr<Mesh> mesh(new Mesh());
    const Math::Vector3D corners[6] = {{left, bottom, 0}, {right, bottom, 0}, {right, top, 0},
                                       {right, top, 0},   {left, top, 0},     {left, bottom, 0}};
    for (const Math::Vector3D& corner : corners)
        mesh->AddVertex(corner);
    mesh->AddPart(MeshPart{0, 5, -1, false});
    return mesh;
}

class RenderQueueDraw : public RendererTest::RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Renderer::TextureCache::Create();
        queue = std::make_unique<RenderQueue>();
        queue->SetRenderer(renderer.Get());
        SetViewportCounters(0, 1);
        renderer->SetViewMatrix(Math::IdentityMatrix());
        renderer->SetProjectionMatrix(Math::IdentityMatrix());
    }

    void TearDown() override
    {
        queue.reset();
        Renderer::TextureCache::Destroy();
        SetViewportCounters(0, 0);
        RendererFixture::TearDown();
    }

    void SetViewportCounters(int index, int count) { counters.Set(index, count); }

    Core::Ptr<Renderer::ITexture> OnePixelTexture(const std::string& name, Rgba colour)
    {
        return Renderer::TextureCache::GetTexture(folder.WritePng(name, 1, 1, {colour}).c_str(), false);
    }

    // A sprite item: the unit quad scaled by size around (x, y), in the given colour.
    RenderItem Sprite(float x, float y, float size, const Math::Color& colour)
    {
        RenderItem item;
        item.spriteQuad = true;
        item.meshPart = 0;
        item.texture = white;
        item.color = colour;
        item.worldMatrix = Math::TranslationMatrix(x, y, 0.0f) * Math::ScaleMatrix(size, size, 1.0f);
        return item;
    }

    void FlushAndClear()
    {
        queue->Flush();
        queue->Clear();
    }

    RendererTest::TempFolder folder;
    EngineTest::ViewportCounters counters;
    std::unique_ptr<RenderQueue> queue;
    Core::Ptr<Renderer::ITexture> white;
};

// Snapshot of what every pass must leave as it found it.
struct PassFrame {
    Math::Matrix4x4 view, projection;
    Renderer::ViewportRecord viewport;
    Renderer::ScissorState scissor;

    explicit PassFrame(const Renderer::IRenderer& renderer)
        : view(renderer.GetViewMatrix()), projection(renderer.GetProjectionMatrix()), viewport(renderer.GetViewport())
    {
        renderer.GetScissorState(scissor);
    }

    void ExpectSameAs(const Renderer::IRenderer& renderer) const
    {
        const PassFrame now(renderer);
        EXPECT_EQ(now.view, view);
        EXPECT_EQ(now.projection, projection);
        EXPECT_EQ(now.viewport.x, viewport.x);
        EXPECT_EQ(now.viewport.y, viewport.y);
        EXPECT_EQ(now.viewport.width, viewport.width);
        EXPECT_EQ(now.viewport.height, viewport.height);
        EXPECT_EQ(now.scissor.enabled, scissor.enabled);
        EXPECT_EQ(now.scissor.x, scissor.x);
        EXPECT_EQ(now.scissor.width, scissor.width);
    }
};

// Background red over the window, an opaque green rectangle, a blue sprite at half alpha over both. Queued in the
// reverse of the drawing order, so only the flush order can give these colours.
TEST_F(RenderQueueDraw, FlushDrawsBackgroundThenOpaqueThenTransparent)
{
    white = OnePixelTexture("white.png", Rgba{255, 255, 255, 255});
    RenderItem sprite = Sprite(0.0f, 0.0f, 1.0f, Math::Color(0.0f, 0.0f, 1.0f, 0.5f));
    sprite.worldMatrix.m[14] = -0.1f;  // in front of the opaque rectangle's depth under the identity projection
    queue->AddItem(sprite);
    RenderItem opaque;
    opaque.effect = MakePlainEffect();
    opaque.mesh = MakeRectangle(-0.75f, -0.75f, 0.2f, 0.75f);
    opaque.meshPart = 0;
    opaque.color = Green;
    queue->AddItem(opaque);
    Engine::Viewport viewport(0, 0, RendererTest::WindowWidth, RendererTest::WindowHeight, 0);
    folder.WritePng("red.png", 1, 1, {Rgba{255, 0, 0, 255}});
    viewport.SetBackground(folder.Path("red.png").c_str());
    ASSERT_TRUE(viewport.GetBackground());
    viewport.DrawBackground();
    ASSERT_EQ(queue->GetBackgrounds().size(), 1u);
    ASSERT_EQ(queue->GetOpaqueItems().size(), 1u);
    ASSERT_EQ(queue->GetTransparentItems().size(), 1u);

    renderer->ClearBuffers(Black, 1.0f, 0);
    const PassFrame before(*renderer);
    FlushAndClear();
    before.ExpectSameAs(*renderer);

    EXPECT_TRUE(IsNear(ReadPixel(10, 64), 255, 0, 0)) << ReadPixel(10, 64);    // background only
    EXPECT_TRUE(IsNear(ReadPixel(28, 64), 0, 255, 0)) << ReadPixel(28, 64);    // opaque only
    EXPECT_TRUE(IsNear(ReadPixel(50, 64), 0, 128, 128)) << ReadPixel(50, 64);  // sprite over opaque
    EXPECT_TRUE(IsNear(ReadPixel(88, 64), 128, 0, 128)) << ReadPixel(88, 64);  // sprite over background
    EXPECT_TRUE(IsNear(ReadPixel(64, 120), 255, 0, 0)) << ReadPixel(64, 120);
    EXPECT_EQ(queue->GetBackgrounds().size(), 0u);
    EXPECT_EQ(queue->GetTransparentItems().size(), 0u);
    EXPECT_FALSE(queue->GetSpriteEffect()->GetTexture(1));  // slot 1 carries a texture only while it is drawn
}

// The shared sprite effect, its shortcut variants and the particle effect carry an item's texture only while it is
// drawn: once the lists are drawn, the textures' owners alone hold them, so a level's pictures (and their storage)
// go with the last object that draws them.
TEST_F(RenderQueueDraw, DrawnTexturesAreHeldByTheirOwnersAlone)
{
    const Core::Ptr<Renderer::ITexture> texture = OnePixelTexture("held.png", Rgba{255, 255, 255, 255});
    ASSERT_EQ(texture->GetReferenceCount(), 1);
    for (const bool hud : {false, true}) {
        SCOPED_TRACE(hud ? "HUD" : "scene");
        const Math::Color colours[] = {Math::Color(1.0f, 1.0f, 1.0f, 1.0f), Math::Color(0.0f, 0.0f, 1.0f, 0.5f)};
        for (const Math::Color& colour : colours) {  // the plain sprite effect and its variants
            RenderItem sprite = Sprite(0.0f, 0.0f, 1.0f, colour);
            sprite.texture = texture;
            sprite.hud = hud;
            queue->AddItem(sprite);
        }
        {
            RenderItem particle;
            particle.particle = true;
            particle.hud = hud;
            particle.mesh = queue->GetQuadMesh();
            particle.meshPart = 0;
            particle.texture = texture;
            queue->AddItem(particle);
        }
        renderer->ClearBuffers(Black, 1.0f, 0);
        FlushAndClear();
        EXPECT_EQ(texture->GetReferenceCount(), 1);
    }
}

// Two half-transparent sprites overlap; whichever lies nearer (larger z) is drawn last, whatever the queueing order.
// At equal z the one queued last is drawn last.
TEST_F(RenderQueueDraw, TransparentItemsDrawFarToNearAndEqualDepthsInQueueOrder)
{
    white = OnePixelTexture("white.png", Rgba{255, 255, 255, 255});
    struct Case {
        float redZ, blueZ;
        bool redQueuedFirst;
        bool blueOnTop;
    };
    const Case cases[] = {
        {0.5f, 0.0f, true, false}, {0.0f, 0.5f, false, true}, {0.0f, 0.0f, true, true}, {0.0f, 0.0f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.redZ << " " << c.blueZ << " " << c.redQueuedFirst);
        RenderItem red = Sprite(0.0f, 0.0f, 1.0f, Math::Color(1.0f, 0.0f, 0.0f, 0.5f));
        red.worldMatrix.m[14] = c.redZ;
        RenderItem blue = Sprite(0.0f, 0.0f, 1.0f, Math::Color(0.0f, 0.0f, 1.0f, 0.5f));
        blue.worldMatrix.m[14] = c.blueZ;
        if (c.redQueuedFirst) {
            queue->AddItem(red);
            queue->AddItem(blue);
        } else {
            queue->AddItem(blue);
            queue->AddItem(red);
        }
        renderer->ClearBuffers(Black, 1.0f, 0);
        FlushAndClear();
        // Last drawn contributes half, the first a quarter.
        const int top = 128, under = 64;
        EXPECT_TRUE(IsNear(ReadPixel(64, 64), c.blueOnTop ? under : top, 0, c.blueOnTop ? top : under))
            << ReadPixel(64, 64);
    }
}

// A 1024 × 768 window: the HUD camera makes one unit one pixel with the origin in the window's centre.
TEST_F(RenderQueueDraw, HudItemsUseThePixelCameraOnlyInTheLastViewport)
{
    white = OnePixelTexture("white.png", Rgba{255, 255, 255, 255});
    Renderer::RendererSettings settings = renderer->GetSettings();
    const Renderer::RendererSettings original = settings;
    settings.width = 1024;
    settings.height = 768;
    renderer->SetSettings(settings);
    // The window is 128 pixels; a viewport of 1024 × 768 maps the HUD camera's window onto it from (0, 0).
    for (int viewportIndex : {0, 1}) {
        SCOPED_TRACE(viewportIndex);
        SetViewportCounters(viewportIndex, 2);
        RenderItem hud = Sprite(-512.0f + 32.0f, -384.0f + 32.0f, 40.0f, Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
        hud.hud = true;
        queue->AddItem(hud);
        renderer->ClearBuffers(Black, 1.0f, 0);
        const PassFrame before(*renderer);
        FlushAndClear();
        before.ExpectSameAs(*renderer);
        const bool drawn = viewportIndex == 1;
        // The square covers window pixels 12 .. 52 on both axes.
        EXPECT_TRUE(IsNear(ReadPixel(32, 32), 0, drawn ? 255 : 0, 0)) << ReadPixel(32, 32);
        EXPECT_TRUE(IsNear(ReadPixel(14, 50), 0, drawn ? 255 : 0, 0)) << ReadPixel(14, 50);
        EXPECT_TRUE(IsNear(ReadPixel(9, 32), 0, 0, 0)) << ReadPixel(9, 32);
        EXPECT_TRUE(IsNear(ReadPixel(32, 55), 0, 0, 0)) << ReadPixel(32, 55);
    }
    renderer->SetSettings(original);
}

// The particle effect was built with SRC_ALPHA, ONE_MINUS_SRC_ALPHA; each item's own codes are the ones drawn with.
TEST_F(RenderQueueDraw, ParticlesBlendWithTheirOwnCodes)
{
    white = OnePixelTexture("white.png", Rgba{255, 255, 255, 255});
    struct Case {
        int32_t source, destination;
        int red, green;
    };
    const Case cases[] = {{Renderer::BlendSourceAlpha, Renderer::BlendOne, 191, 64},
                          {Renderer::BlendSourceAlpha, Renderer::BlendOneMinusSourceAlpha, 128, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        RenderItem particle;
        particle.particle = true;
        particle.mesh = queue->GetQuadMesh();
        particle.meshPart = 0;
        particle.texture = white;
        particle.color = Math::Color(0.5f, 0.0f, 0.0f, 1.0f);
        particle.worldMatrix = Math::ScaleMatrix(2.0f, 2.0f, 1.0f);
        particle.blendSource = c.source;
        particle.blendDestination = c.destination;
        queue->AddItem(particle);
        ASSERT_EQ(queue->GetTransparentItems().size(), 1u);
        renderer->ClearBuffers(Grey, 1.0f, 0);
        FlushAndClear();
        EXPECT_TRUE(IsNear(ReadPixel(64, 64), c.red, c.green, c.green)) << ReadPixel(64, 64);
    }
}

// Counts how often its kind is applied and captured: added to the background effect's pass, it shows how often the
// background pass applies the pass, saves and restores the technique.
class CountingState : public Renderer::State {
public:
    void Apply(Renderer::IRenderer&) const override { ++applied; }
    void Capture(Renderer::IRenderer&) override { ++captured; }
    CountingState* Clone() const override { return new CountingState(*this); }

    static inline int applied = 0;
    static inline int captured = 0;
};

// Neighbouring backgrounds share the background effect: one save, one apply and one restore for the whole run.
// Sprites of one texture share a state bracket; a change of texture or effect (a line between them) opens a new
// one. Every item still shows in its own texture and colour, and the pass leaves no texture bound and blending as
// it found it.
TEST_F(RenderQueueDraw, RunsOfOneEffectAndTextureKeepEachItemsOwnLook)
{
    white = OnePixelTexture("white.png", Rgba{255, 255, 255, 255});
    const Core::Ptr<Renderer::ITexture> red = OnePixelTexture("red.png", Rgba{255, 0, 0, 255});
    const Core::Ptr<Renderer::ITexture> green = OnePixelTexture("green.png", Rgba{0, 255, 0, 255});
    struct Placed {
        float x;
        Core::Ptr<Renderer::ITexture> texture;
        Math::Color colour;
    };
    const Placed placed[] = {{-0.8f, red, Math::Color(1, 1, 1, 1)},
                             {-0.5f, red, Math::Color(1, 1, 1, 1)},
                             {-0.2f, green, Math::Color(1, 1, 1, 1)},
                             {0.4f, white, Math::Color(0, 0, 1, 1)},
                             {0.7f, red, Math::Color(1, 1, 1, 1)}};
    const float line[6] = {0.1f, -1.0f, 0.0f, 0.1f, 1.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        RenderItem sprite = Sprite(placed[i].x, 0.0f, 0.2f, placed[i].colour);
        sprite.texture = placed[i].texture;
        queue->AddItem(sprite);
        if (i == 2) {
            RenderItem lineItem;
            lineItem.primitiveType = Renderer::PrimitiveLines;
            lineItem.vertices = line;
            lineItem.vertexCount = 2;
            lineItem.color = Math::Color(1, 1, 0, 1);
            queue->AddItem(lineItem);
        }
    }
    renderer->ClearBuffers(Black, 1.0f, 0);
    const GLboolean blendBefore = glIsEnabled(GL_BLEND);
    FlushAndClear();
    const int expected[5][3] = {{255, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        const int x = int((placed[i].x + 1.0f) * 64.0f);
        EXPECT_TRUE(IsNear(ReadPixel(x, 64), expected[i][0], expected[i][1], expected[i][2]))
            << "item " << i << ": " << ReadPixel(x, 64);
    }
    // Lines are smoothed, so the line's pixel is yellow but not at full strength.
    const RendererTest::Pixel linePixel = ReadPixel(70, 100);
    EXPECT_TRUE(linePixel.r > 150 && linePixel.g > 150 && linePixel.b < 50) << linePixel;
    GLint boundTexture = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    EXPECT_EQ(boundTexture, 0);
    EXPECT_EQ(glIsEnabled(GL_BLEND), blendBefore);
}

// Items sharing a bracket but not a mesh each draw their own geometry, also after a mesh-less item between them.
TEST_F(RenderQueueDraw, ItemsOfOneBracketDrawTheirOwnMeshes)
{
    const Core::Ptr<Renderer::Effect> effect = MakePlainEffect();
    const Core::Ptr<Mesh> left = MakeRectangle(-0.9f, -0.2f, -0.5f, 0.2f);
    const Core::Ptr<Mesh> middle = MakeRectangle(-0.3f, -0.2f, 0.1f, 0.2f);
    const Core::Ptr<Mesh> right = MakeRectangle(0.5f, -0.2f, 0.9f, 0.2f);
    const float line[6] = {0.3f, -1.0f, 0.0f, 0.3f, 1.0f, 0.0f};
    RenderQueue::List<RenderItem> items;
    auto add = [&](const Core::Ptr<Mesh>& mesh, const Math::Color& colour) {
        RenderItem item;
        item.effect = effect;
        item.mesh = mesh;
        item.meshPart = 0;
        item.color = colour;
        items.push_back(item);
    };
    add(left, Green);
    add(left, Math::Color(0, 0, 1, 1));  // the same mesh again, drawn over it in blue
    add(middle, Green);
    RenderItem lineItem;
    lineItem.primitiveType = Renderer::PrimitiveLines;
    lineItem.vertices = line;
    lineItem.vertexCount = 2;
    items.push_back(lineItem);
    add(right, Math::Color(1, 0, 0, 1));
    renderer->ClearBuffers(Black, 1.0f, 0);
    queue->DrawItems(items);
    EXPECT_TRUE(IsNear(ReadPixel(19, 64), 0, 0, 255)) << ReadPixel(19, 64);
    EXPECT_TRUE(IsNear(ReadPixel(57, 64), 0, 255, 0)) << ReadPixel(57, 64);
    EXPECT_TRUE(IsNear(ReadPixel(121, 64), 255, 0, 0)) << ReadPixel(121, 64);
    EXPECT_TRUE(IsNear(ReadPixel(89, 64), 0, 0, 0)) << ReadPixel(89, 64);
}

TEST_F(RenderQueueDraw, NeighbouringBackgroundsShareOneSaveApplyAndRestore)
{
    const Core::Ptr<Renderer::Technique> technique = queue->GetBackgroundEffect()->GetTechnique(0);
    ASSERT_TRUE(technique);
    technique->GetPass(0)->AddState(Core::Ptr<Renderer::State>(new CountingState()));
    technique->BuildRestoreStates();
    white = OnePixelTexture("white.png", Rgba{255, 255, 255, 255});
    for (int i = 0; i < 2; ++i) {
        Engine::TextRenderContext context;
        context.SetTexture(white.Get());
        queue->AddBackground(context);
    }
    ASSERT_EQ(queue->GetBackgrounds().size(), 2u);
    CountingState::applied = 0;
    CountingState::captured = 0;
    const PassFrame before(*renderer);
    queue->DrawBackgrounds();
    before.ExpectSameAs(*renderer);
    EXPECT_EQ(CountingState::captured, 1);
    EXPECT_EQ(CountingState::applied, 2);  // the pass once, the restore once
    EXPECT_EQ(renderer->GetTexture(0), nullptr);
    EXPECT_EQ(renderer->GetTextureMatrix(0), Math::IdentityMatrix());
}

// A line item carries no effect of its own that could draw; the queue's line effect draws it.
TEST_F(RenderQueueDraw, LineItemsDrawWithTheLineEffect)
{
    const float y = 64.5f / 64.0f - 1.0f;  // the centre of pixel row 64
    const float vertices[] = {-1.0f, y, 0.0f, 1.0f, y, 0.0f};
    RenderItem line;
    line.primitiveType = Renderer::PrimitiveLines;
    line.vertices = vertices;
    line.vertexCount = 2;
    line.color = Green;
    queue->AddItem(line);
    renderer->ClearBuffers(Black, 1.0f, 0);
    FlushAndClear();
    EXPECT_TRUE(IsNear(ReadPixel(64, 64), 0, 255, 0)) << ReadPixel(64, 64);
    EXPECT_TRUE(IsNear(ReadPixel(64, 70), 0, 0, 0)) << ReadPixel(64, 70);
}

// Screen objects are given in window pixels and drawn over the whole window, whatever viewport and scissor are bound;
// by depth ascending, so the deeper one is drawn last.
TEST_F(RenderQueueDraw, ScreenObjectsDrawInWindowPixelsByDepthOnce)
{
    auto square = [&](float left, float bottom, float size, const Math::Color& colour, float depth) {
        Core::Ptr<Engine::TextRenderContext> context(new Engine::TextRenderContext());
        context->SetEffect(MakePlainEffect().Get());
        context->SetCorner(0, Math::Vector3D(left, bottom, 0.0f));
        context->SetCorner(1, Math::Vector3D(left + size, bottom, 0.0f));
        context->SetCorner(2, Math::Vector3D(left + size, bottom + size, 0.0f));
        context->SetCorner(3, Math::Vector3D(left, bottom + size, 0.0f));
        context->SetColor(colour);
        context->SetDepth(depth);
        return context;
    };
    Engine::Viewport corner(0, 0, 16, 16, 0);
    corner.Begin(renderer);
    queue->AddScreenObject(square(70.0f, 70.0f, 40.0f, Math::Color(1.0f, 0.0f, 0.0f, 1.0f), 2.0f));
    queue->AddScreenObject(square(90.0f, 90.0f, 30.0f, Green, 1.0f));
    renderer->ClearBuffers(Black, 1.0f, 0);  // scissored to the corner viewport: the rest stays as it was
    glScissor(0, 0, RendererTest::WindowWidth, RendererTest::WindowHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, 16, 16);
    const PassFrame before(*renderer);
    queue->DrawScreenObjects();
    before.ExpectSameAs(*renderer);
    EXPECT_TRUE(IsNear(ReadPixel(80, 80), 255, 0, 0)) << ReadPixel(80, 80);
    EXPECT_TRUE(IsNear(ReadPixel(100, 100), 255, 0, 0)) << ReadPixel(100, 100);  // deeper red drawn over green
    EXPECT_TRUE(IsNear(ReadPixel(115, 115), 0, 255, 0)) << ReadPixel(115, 115);
    EXPECT_TRUE(IsNear(ReadPixel(60, 60), 0, 0, 0)) << ReadPixel(60, 60);
    EXPECT_EQ(queue->GetScreenObjects().size(), 0u);

    glScissor(0, 0, RendererTest::WindowWidth, RendererTest::WindowHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, 16, 16);
    queue->DrawScreenObjects();  // nothing left to draw
    EXPECT_TRUE(IsNear(ReadPixel(80, 80), 0, 0, 0)) << ReadPixel(80, 80);
    before.ExpectSameAs(*renderer);
    corner.End(renderer);
}

}  // namespace
