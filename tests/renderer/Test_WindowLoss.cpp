// A window destroyed by another program between two frames. The GL driver asks the server for the window's size at
// a frame's first draw; for a destroyed window the request is refused and the driver goes on with a size it never
// received. The renderer reads the server's notice of the destruction first and draws to the window no more; a
// window destroyed within a frame is not swapped.

#include "tests/renderer/RendererTestSupport.h"
#include "tests/window/XOutside.h"

#include <gtest/gtest.h>

namespace {

using RendererTest::RendererFixture;

const Math::Color Blue{0.0f, 0.0f, 1.0f, 1.0f};

TEST_F(RendererFixture, AWindowDestroyedOutsideIsDrawnToNoMore)
{
    auto* sdlWindow = reinterpret_cast<SDL_Window*>(window->GetHandle());
    renderer->ClearBuffers(Blue, 1.0f, 0);
    renderer->Present();

    ASSERT_TRUE(XOutside::DestroyWindow(sdlWindow));
    XOutside::SyncSdlDisplay(sdlWindow);  // the notice has arrived, and nothing has read it
    XOutside::ErrorCount errors;
    // A frame as the game draws one: clear, draw, read back (a shot), swap.
    renderer->ClearBuffers(Blue, 1.0f, 0);
    renderer->DrawRect(-0.5f, -0.5f, 0.5f, 0.5f);
    uint8_t pixels[RendererTest::WindowWidth * RendererTest::WindowHeight * 3] = {};
    EXPECT_FALSE(renderer->ReadPixels(pixels, sizeof pixels));
    renderer->Present();
    renderer->ClearColorBuffer(Blue);
    XOutside::SyncSdlDisplay(sdlWindow);  // a refusal of anything the frames asked has arrived

    EXPECT_EQ(errors.Seen(), 0) << "the server was asked about the destroyed window";
    EXPECT_TRUE(backend.IsWindowSystemLost());
}

TEST_F(RendererFixture, AWindowDestroyedAfterAFramesFirstDrawIsNotSwapped)
{
    auto* sdlWindow = reinterpret_cast<SDL_Window*>(window->GetHandle());
    renderer->ClearBuffers(Blue, 1.0f, 0);
    renderer->Present();

    renderer->ClearBuffers(Blue, 1.0f, 0);  // the frame's first draw finds the window there
    ASSERT_TRUE(XOutside::DestroyWindow(sdlWindow));
    XOutside::SyncSdlDisplay(sdlWindow);
    XOutside::ErrorCount errors;
    renderer->DrawRect(-0.5f, -0.5f, 0.5f, 0.5f);
    renderer->Present();
    XOutside::SyncSdlDisplay(sdlWindow);

    EXPECT_EQ(errors.Seen(), 0) << "the destroyed window was swapped";
    EXPECT_TRUE(backend.IsWindowSystemLost());
}

}  // namespace
