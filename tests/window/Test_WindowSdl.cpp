// The SDL backend on a real X display (CTest runs inside xvfb-run): the GL context seam the renderer builds on,
// style changes, display modes and the close request a window manager sends.

#include "window/PAL_LastError.h"
#include "window/PAL_Messages.h"
#include "window/PAL_SdlBackend.h"
#include "window/PAL_Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr unsigned int GlVendor = 0x1F00;
constexpr unsigned int GlAlphaBits = 0x0D55, GlDepthBits = 0x0D56, GlStencilBits = 0x0D57;
using GetStringFunction = const unsigned char* (*)(unsigned int);
using GetIntegerFunction = void (*)(unsigned int, int*);

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
        ASSERT_TRUE(backend.Start()) << PAL::GetLastErrorText();
    }

    PAL::SdlBackend backend;
};

TEST_F(SdlWindow, AHiddenWindowGetsAGLContextWithTheAttributesOfItsPixelFormat)
{
    PAL::GLContextHandle context = nullptr;
    {
        PAL::Window window(100, 100);
        const PAL::WindowHandle handle = window.GetHandle();
        ASSERT_NE(handle, nullptr) << PAL::GetLastErrorText();
        EXPECT_TRUE(window.SetPixelFormat(PAL::DefaultPixelFormat));
        context = backend.CreateGLContext(handle);
        ASSERT_NE(context, nullptr) << PAL::GetLastErrorText();
        EXPECT_EQ(backend.GetCurrentGLContext(), nullptr);  // made, not bound
        ASSERT_TRUE(backend.MakeGLContextCurrent(handle, context)) << PAL::GetLastErrorText();
        EXPECT_EQ(backend.GetCurrentGLWindow(), handle);

        auto getString = reinterpret_cast<GetStringFunction>(backend.GetGLProcAddress("glGetString"));
        auto getInteger = reinterpret_cast<GetIntegerFunction>(backend.GetGLProcAddress("glGetIntegerv"));
        ASSERT_NE(getString, nullptr);
        ASSERT_NE(getInteger, nullptr);
        EXPECT_NE(getString(GlVendor), nullptr);
        int alpha = 0, depth = 0, stencil = 0;
        getInteger(GlAlphaBits, &alpha);
        getInteger(GlDepthBits, &depth);
        getInteger(GlStencilBits, &stencil);
        EXPECT_EQ(alpha, 8);
        EXPECT_GE(depth, 24);
        EXPECT_EQ(stencil, 8);
        EXPECT_TRUE(backend.SwapBuffers(handle));
    }
    // Destroying the window released the context that was current on it.
    EXPECT_EQ(backend.GetCurrentGLContext(), nullptr);
    EXPECT_TRUE(backend.DeleteGLContext(context));
}

TEST_F(SdlWindow, StyleChangesKeepTheClientSizeAndThePositionRoundTrips)
{
    PAL::Window window(320, 240);
    ASSERT_NE(window.GetHandle(), nullptr);
    window.SetBorder(false);
    PAL::Rect client;
    ASSERT_TRUE(backend.GetClientRect(window.GetHandle(), client));
    EXPECT_EQ(client.width, 320);
    EXPECT_EQ(client.height, 240);
    window.SetBorder(true);
    window.SetResizable(false);
    ASSERT_TRUE(backend.GetClientRect(window.GetHandle(), client));
    EXPECT_EQ(client.width, 320);
    EXPECT_EQ(client.height, 240);
    window.SetPosition(10, 20);
    int x = 0, y = 0;
    window.GetPosition(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    window.SetTitle("SDL window test");
    EXPECT_FALSE(backend.IsWindow(nullptr));
}

TEST_F(SdlWindow, TheCurrentModeIsAcceptedAndAnUnknownOneRefusedWithACode)
{
    PAL::DisplayMode current;
    ASSERT_TRUE(backend.GetCurrentDisplayMode(current));
    EXPECT_GT(current.width, 0);
    EXPECT_GT(current.bitsPerPixel, 0);
    EXPECT_GT(backend.GetDisplayModeCount(), 0);
    EXPECT_TRUE(backend.TestDisplayMode(current));
    EXPECT_FALSE(backend.TestDisplayMode(PAL::DisplayMode{3, 3, 8, 1}));
    EXPECT_EQ(PAL::GetLastErrorCode(), PAL::ErrorCode::DisplayMode);

    PAL::Window window(current.width, current.height);
    EXPECT_TRUE(backend.EnterFullScreen(window.GetHandle(), current)) << PAL::GetLastErrorText();
    EXPECT_TRUE(backend.LeaveFullScreen(window.GetHandle())) << PAL::GetLastErrorText();

    // A full-screen window would take the mode's size: a window of another size keeps its client area.
    PAL::Window smaller(current.width / 2, current.height / 2);
    EXPECT_FALSE(backend.EnterFullScreen(smaller.GetHandle(), current));
    EXPECT_EQ(PAL::GetLastErrorCode(), PAL::ErrorCode::DisplayMode);
    PAL::Rect client;
    ASSERT_TRUE(backend.GetClientRect(smaller.GetHandle(), client));
    EXPECT_EQ(client.width, current.width / 2);
    EXPECT_EQ(client.height, current.height / 2);
}

TEST_F(SdlWindow, APushedCloseReachesItsWindowsCloseCallbackThroughThePumpAndQuits)
{
    static PAL::Window* closed = nullptr;
    static int closes = 0;
    closed = nullptr;
    closes = 0;
    const PAL::Window::CommandCallback onClose = [](PAL::Window* window, bool*) {
        closed = window;
        ++closes;
    };
    PAL::Window target(64, 64);
    PAL::Window other(64, 64);
    target.SetCloseCallback(onClose);
    other.SetCloseCallback(onClose);
    ASSERT_TRUE(backend.PushClose(target.GetHandle())) << PAL::GetLastErrorText();
    EXPECT_EQ(closes, 0);  // queued, not delivered
    EXPECT_FALSE(PAL::PumpMessages()) << "a close nobody cancels posts the quit message";
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(closed, &target);

    EXPECT_FALSE(backend.PushClose(nullptr));
    EXPECT_EQ(PAL::GetLastErrorCode(), PAL::ErrorCode::UnknownWindow);
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ(closes, 1);
}

// A backend releases only what it started: SDL stays up while another holder keeps its video part, and the last
// release shuts it down whole.
TEST(SdlBackendLifetime, ReleasesWhatItStartedAndTheLastReleaseShutsSdlDown)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
    ASSERT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    {
        PAL::SdlBackend alone;
        ASSERT_TRUE(alone.Start()) << PAL::GetLastErrorText();
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        PAL::SdlBackend beside;
        ASSERT_TRUE(beside.Start()) << PAL::GetLastErrorText();
        PAL::Window window(64, 64);
        EXPECT_NE(window.GetHandle(), nullptr);
    }
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    SDL_Quit();
}

}  // namespace
