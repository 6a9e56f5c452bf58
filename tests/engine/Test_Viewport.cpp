// Viewports on the real renderer (Xvfb, Mesa): binding and restoring the renderer's viewport and scissor, clearing
// only their rectangle, and queueing their background.

#include "tests/renderer/ImageTestFiles.h"
#include "tests/renderer/RendererTestSupport.h"

#include "engine/Engine_TextRenderContext.h"
#include "engine/Engine_Viewport.h"
#include "engine/Internal_RenderQueue.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_ScissorState.h"
#include "renderer/Renderer_TextureCache.h"

#include <gtest/gtest.h>

namespace {

using RendererTest::IsNear;
using RendererTest::ReadPixel;
using RendererTest::Rgba;

// Keeps a texture cache alive inside the lifetime of the base fixture's renderer; the two Expect
// helpers compare what the renderer reports, field by field, so a failure shows which value
// differs.
class ViewportTest : public RendererTest::RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns to here, so it must be checked
        // before the cache is created.
        if (IsSkipped() || HasFatalFailure())
            return;
        Renderer::TextureCache::Create();
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the cache goes while the base fixture still has its renderer.
        Renderer::TextureCache::Destroy();
        RendererFixture::TearDown();
    }

    void ExpectViewport(int x, int y, int width, int height) const
    {
        const Renderer::ViewportRecord now = renderer->GetViewport();
        EXPECT_EQ(now.x, x);
        EXPECT_EQ(now.y, y);
        EXPECT_EQ(now.width, width);
        EXPECT_EQ(now.height, height);
    }

    void ExpectScissor(const Renderer::ScissorState& expected) const
    {
        Renderer::ScissorState now;
        renderer->GetScissorState(now);
        EXPECT_EQ(now.enabled, expected.enabled);
        EXPECT_EQ(now.x, expected.x);
        EXPECT_EQ(now.y, expected.y);
        EXPECT_EQ(now.width, expected.width);
        EXPECT_EQ(now.height, expected.height);
    }

    RendererTest::TempFolder folder;
};

TEST_F(ViewportTest, BeginBindsTheRectangleAndEndRestoresWhatWasThere)
{
    struct Case {
        int x, y, width, height;
    };
    // One ordinary rectangle, one of zero width and one of zero height: an empty viewport must
    // bind and restore just like a full one.
    for (const Case& c : {Case{10, 20, 64, 32}, Case{0, 0, 0, 40}, Case{5, 5, 30, 0}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // The outer viewport and scissor differ from each other and from every case, so a value
        // left over from Begin, or the two mixed up in End, shows.
        renderer->SetViewport(1, 2, 50, 60, 0.0f, 1.0f);
        Renderer::ScissorState outer;
        outer.x = 3;
        outer.y = 4;
        outer.width = 20;
        outer.height = 30;
        outer.enabled = true;
        renderer->SetScissorState(outer);

        Engine::Viewport viewport(c.x, c.y, c.width, c.height, 0);
        EXPECT_EQ(viewport.IsEmpty(), c.width == 0 || c.height == 0);
        viewport.Begin(renderer);
        ExpectViewport(c.x, c.y, c.width, c.height);
        Renderer::ScissorState inner;
        inner.x = c.x;
        inner.y = c.y;
        inner.width = c.width;
        inner.height = c.height;
        inner.enabled = true;
        ExpectScissor(inner);
        // Asks OpenGL itself, since ExpectScissor sees only the state the renderer reports.
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
        viewport.End(renderer);
        ExpectViewport(1, 2, 50, 60);
        ExpectScissor(outer);
    }
}

// The clear reaches only the viewport's rectangle; a viewport without a background queues nothing but still clears.
TEST_F(ViewportTest, ClearAllFillsOnlyTheRectangleAndNoBackgroundIsQueued)
{
    // DrawBackground takes no queue argument; it adds to the current one, which this queue becomes
    // on construction.
    Engine::RenderQueue queue;
    // Blackens the whole window first, so any blue read later comes from the viewport's own clear.
    renderer->SetViewport(0, 0, RendererTest::WindowWidth, RendererTest::WindowHeight, 0.0f, 1.0f);
    renderer->ClearBuffers(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    Engine::Viewport viewport(64, 0, 64, 64, 0);
    viewport.SetClearColor(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
    // Begin must come before ClearAll: an OpenGL clear is limited by the scissor rectangle, not by
    // the viewport.
    viewport.Begin(renderer);
    viewport.ClearAll(renderer);
    viewport.DrawBackground();
    viewport.End(renderer);
    EXPECT_EQ(queue.GetBackgrounds().size(), 0u);
    // The rectangle covers x 64 to 127 and y 0 to 63: the first pixel is inside, the second misses
    // it in x, the third in y.
    EXPECT_TRUE(IsNear(ReadPixel(100, 30), 0, 0, 255)) << ReadPixel(100, 30);
    EXPECT_TRUE(IsNear(ReadPixel(30, 30), 0, 0, 0)) << ReadPixel(30, 30);
    EXPECT_TRUE(IsNear(ReadPixel(100, 100), 0, 0, 0)) << ReadPixel(100, 100);
}

TEST_F(ViewportTest, TheBackgroundIsQueuedOverTheRectangleUnlessTheViewportIsEmpty)
{
    Engine::RenderQueue queue;
    const std::string image = folder.WritePng("back.png", 1, 1, {Rgba{0, 255, 0, 255}});
    Engine::Viewport viewport(8, 16, 40, 20, 0);
    viewport.SetBackground(image.c_str());
    ASSERT_TRUE(viewport.GetBackground());
    viewport.DrawBackground();
    ASSERT_EQ(queue.GetBackgrounds().size(), 1u);
    const Engine::TextRenderContext& context = queue.GetBackgrounds()[0];
    EXPECT_EQ(context.GetEffect(), queue.GetBackgroundEffect());
    EXPECT_EQ(context.GetTexture(), viewport.GetBackground());
    // Four x, y, z corners: 8 + 40 = 48 and 16 + 20 = 36 give the far edges, with z at 0.
    const float expectedCorners[12] = {8, 16, 0, 48, 16, 0, 48, 36, 0, 8, 36, 0};
    const float expectedCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(context.GetVertices()[i], expectedCorners[i]) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(context.GetTexCoords()[i], expectedCoords[i]) << i;
    EXPECT_EQ(context.GetColor().r, 1.0f);

    // Drawn: the background fills the rectangle and nothing else.
    queue.SetRenderer(renderer.Get());
    renderer->ClearBuffers(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    viewport.Begin(renderer);
    queue.DrawBackgrounds();
    viewport.End(renderer);
    // Inside, then past the edge at x = 48, then past the edge at y = 36.
    EXPECT_TRUE(IsNear(ReadPixel(20, 20), 0, 255, 0)) << ReadPixel(20, 20);
    EXPECT_TRUE(IsNear(ReadPixel(50, 20), 0, 0, 0)) << ReadPixel(50, 20);
    EXPECT_TRUE(IsNear(ReadPixel(20, 40), 0, 0, 0)) << ReadPixel(20, 40);
    // Empties the queue so that the last count can come only from the empty viewport.
    queue.Clear();

    // It gets the same image, so its zero height is the only reason for nothing being queued.
    Engine::Viewport empty(8, 16, 40, 0, 0);
    empty.SetBackground(image.c_str());
    empty.DrawBackground();
    EXPECT_EQ(queue.GetBackgrounds().size(), 0u);
}

}  // namespace
