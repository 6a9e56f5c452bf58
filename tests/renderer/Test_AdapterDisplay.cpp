// The adapter on a real X display (CTest runs inside xvfb-run -screen 0 1024x768x24): the dummy context, the
// GLX extension names, the pixel-format lists and choices, and a rendering context that draws.

#include "renderer/Renderer_AdapterInformation.h"
#include "renderer/Renderer_AdapterReference.h"
#include "renderer/Renderer_DummyRenderContext.h"
#include "renderer/Renderer_RenderingContext.h"
#include "window/PAL_LastError.h"
#include "window/PAL_PixelFormat.h"
#include "window/PAL_SdlBackend.h"
#include "window/PAL_Window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class AdapterDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
        ASSERT_TRUE(backend.Start()) << PAL::GetLastErrorText();
    }

    // The renderer's request: the display's depth, depth 24, stencil 8, exchange.
    static Renderer::PixelFormatRequest Request(int samples)
    {
        Renderer::PixelFormatRequest request;
        request.colorBits = Renderer::DisplayModes::GetCurrentDisplayMode().bitsPerPixel;
        request.depthBits = 24;
        request.stencilBits = 8;
        request.samples = samples;
        request.sampleBuffers = samples != 0;
        request.swapMethod = Renderer::SwapMethod::Exchange;
        return request;
    }

    static GLint Integer(GLenum name)
    {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    PAL::SdlBackend backend;
};

TEST_F(AdapterDisplay, TheDummyContextIsCurrentOnAHiddenWindowWhileItLives)
{
    {
        Renderer::DummyRenderContext dummy;
        ASSERT_NE(dummy.GetContext(), nullptr) << PAL::GetLastErrorText();
        EXPECT_EQ(backend.GetCurrentGLContext(), dummy.GetContext());
        EXPECT_EQ(backend.GetCurrentGLWindow(), dummy.GetHandle());
        EXPECT_FALSE(dummy.IsVisible());
        PAL::Rect client;
        ASSERT_TRUE(backend.GetClientRect(dummy.GetHandle(), client));
        EXPECT_EQ(client.width, 100);
        EXPECT_EQ(client.height, 100);
        EXPECT_NE(glGetString(GL_VENDOR), nullptr);
        EXPECT_GE(Integer(GL_DEPTH_BITS), 24);
        EXPECT_EQ(Integer(GL_STENCIL_BITS), 8);
        EXPECT_NE(backend.GetWindowSystemExtensions(), nullptr) << PAL::GetLastErrorText();
    }
    EXPECT_EQ(backend.GetCurrentGLContext(), nullptr);
    EXPECT_EQ(backend.GetWindowSystemExtensions(), nullptr);  // no context: no names
}

TEST_F(AdapterDisplay, ReadsTheDisplayAndChoosesFormatsWindowsCanBeMadeWith)
{
    Renderer::AdapterReference reference;
    Renderer::Adapter* adapter = reference.Get();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(backend.GetCurrentGLContext(), nullptr);  // the dummy is gone
    EXPECT_EQ(adapter->GetDesktopMode().width, 1024);
    EXPECT_EQ(adapter->GetDesktopMode().height, 768);
    EXPECT_FALSE(adapter->GetDisplayModes().GetModes().empty());
    EXPECT_FALSE(adapter->GetWGLExtensions().empty());
    for (const Core::String& name : adapter->GetWGLExtensions())
        EXPECT_FALSE(name.empty()) << "the display's string ends with a space; no empty name comes of it";
    const bool extended = adapter->HasMultisample() && adapter->HasPixelFormatExtension();
    ASSERT_FALSE(adapter->GetPixelFormats().empty());
    for (const Renderer::PixelFormatInfo& info : adapter->GetPixelFormats())
        EXPECT_TRUE(extended || info.samples == 0);
    EXPECT_EQ(adapter->GetSampleCounts().empty(), !adapter->HasMultisample());

    // The renderer's request, single-sampled: both paths give the default configuration.
    EXPECT_EQ(adapter->GetPixelFormat(Request(0)), PAL::DefaultPixelFormat);
    EXPECT_EQ(adapter->GetNormalPixelFormat(Request(0)), PAL::DefaultPixelFormat);

    // Every listed sample count can be asked for; the answer has at least that many samples and a visual.
    // (Windows are made only single-sampled here: Mesa leaks a little for every multisampled window.)
    for (int32_t samples : adapter->GetSampleCounts()) {
        const int index = adapter->GetExtendedPixelFormat(Request(samples));
        ASSERT_NE(index, 0) << samples;
        PAL::PixelFormat format;
        ASSERT_TRUE(PAL::DescribePixelFormat(index, format));
        EXPECT_GE(format.samples, samples);
        EXPECT_TRUE(backend.TestPixelFormat(index));
    }
    PAL::Window window(32, 32, adapter->GetPixelFormat(Request(0)));
    ASSERT_NE(window.GetHandle(), nullptr) << PAL::GetLastErrorText();
    {
        Renderer::RenderingContext context(&window);
        ASSERT_TRUE(context.MakeCurrent(nullptr));
        EXPECT_EQ(Integer(GL_SAMPLES), 0);
        EXPECT_GE(Integer(GL_DEPTH_BITS), 24);
        EXPECT_EQ(Integer(GL_STENCIL_BITS), 8);
    }
    // A sample count beyond every visual finds nothing rather than a window that cannot be made.
    EXPECT_EQ(adapter->GetExtendedPixelFormat(Request(1000)), 0);
}

TEST_F(AdapterDisplay, ARenderingContextDrawsOnItsWindowAndReadsTheSameNames)
{
    Renderer::AdapterReference reference;
    const int index = reference->GetPixelFormat(Request(0));
    PAL::Window window(64, 64, index);
    ASSERT_TRUE(window.SetPixelFormat(index));
    {
        Renderer::RenderingContext context(&window);
        EXPECT_EQ(context.GetPixelFormat(), index);
        ASSERT_TRUE(context.MakeCurrent(nullptr));
        EXPECT_EQ(backend.GetCurrentGLContext(), context.GetHandle());
        EXPECT_EQ(context.GetExtensions().GetWGLExtensions(), reference->GetWGLExtensions());
        EXPECT_TRUE(context.GetExtensions().GetGLExtensions().empty());

        glViewport(0, 0, 64, 64);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 255);
        EXPECT_EQ(pixel[1], 0);
        EXPECT_EQ(pixel[2], 0);
    }
    EXPECT_EQ(backend.GetCurrentGLContext(), nullptr);
}

}  // namespace
