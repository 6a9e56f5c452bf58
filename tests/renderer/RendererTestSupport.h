#pragma once

// GL test fixtures for the renderer. CTest runs the tests inside xvfb-run; without a display they skip.
//
//   GLWindowFixture   the SDL backend, a hidden window and a GL context made current on it: enough to call
//                     OpenGL directly (textures, surfaces) without a renderer.
//   RendererFixture   the SDL backend, the display adapter, a hidden window and the real renderer
//                     (Renderer::CreateRenderer) on it, windowed, vsync off. The adapter is made once per test
//                     suite (what it reads of the display does not change) and held by each test; every test gets
//                     its own backend, window and renderer.
//
// Both read pixels back from the back buffer with ReadPixel (origin bottom left). Draw, then read before any
// swap: after a swap the back buffer's contents are undefined.

#include "renderer/Renderer_AdapterReference.h"
#include "renderer/Renderer_IRenderer.h"
#include "window/PAL_LastError.h"
#include "window/PAL_SdlBackend.h"
#include "window/PAL_Window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>

namespace RendererTest {

constexpr int WindowWidth = 128;
constexpr int WindowHeight = 128;

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel& other) const { return r == other.r && g == other.g && b == other.b && a == other.a; }
    bool operator!=(const Pixel& other) const { return !(*this == other); }
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}

// Components as 0..255; the comparison of a read pixel with a colour allows this much rounding per component.
constexpr int PixelTolerance = 2;

inline bool IsNear(const Pixel& p, int r, int g, int b)
{
    auto near = [](int x, int y) { return x - y <= PixelTolerance && y - x <= PixelTolerance; };
    return near(p.r, r) && near(p.g, g) && near(p.b, b);
}

// One pixel of the back buffer of the current context, window pixels with the origin at the bottom left.
inline Pixel ReadPixel(int x, int y)
{
    Pixel p;
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return p;
}

inline bool HasDisplay()
{
    return std::getenv("DISPLAY") != nullptr;
}

class GLWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
        ASSERT_TRUE(backend.Start()) << PAL::GetLastErrorText();
        window = std::make_unique<PAL::Window>(WindowWidth, WindowHeight);
        ASSERT_NE(window->GetHandle(), nullptr) << PAL::GetLastErrorText();
        ASSERT_TRUE(window->SetPixelFormat(window->GetCreationPixelFormat()));
        context = backend.CreateGLContext(window->GetHandle());
        ASSERT_NE(context, nullptr) << PAL::GetLastErrorText();
        ASSERT_TRUE(backend.MakeGLContextCurrent(window->GetHandle(), context)) << PAL::GetLastErrorText();
        glViewport(0, 0, WindowWidth, WindowHeight);
    }

    void TearDown() override
    {
        if (context != nullptr) {
            backend.MakeGLContextCurrent(nullptr, nullptr);
            backend.DeleteGLContext(context);
        }
        window.reset();
    }

    PAL::SdlBackend backend;
    std::unique_ptr<PAL::Window> window;
    PAL::GLContextHandle context = nullptr;
};

class RendererFixture : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        if (!HasDisplay())
            return;
        suiteBackend = std::make_unique<PAL::SdlBackend>();
        if (suiteBackend->Start())
            suiteAdapter = std::make_unique<Renderer::AdapterReference>();
    }

    static void TearDownTestSuite()
    {
        suiteAdapter.reset();
        suiteBackend.reset();
    }

protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
        ASSERT_TRUE(backend.Start()) << PAL::GetLastErrorText();
        adapter = std::make_unique<Renderer::AdapterReference>();
        window = std::make_unique<PAL::Window>(WindowWidth, WindowHeight);
        ASSERT_NE(window->GetHandle(), nullptr) << PAL::GetLastErrorText();
        Renderer::RendererSettings settings(WindowWidth, WindowHeight);
        settings.window = window.get();
        renderer = Renderer::CreateRenderer(settings);
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(backend.GetCurrentGLContext(), nullptr);
    }

    void TearDown() override
    {
        renderer.Reset();
        window.reset();
        adapter.reset();
    }

    PAL::SdlBackend backend;
    std::unique_ptr<Renderer::AdapterReference> adapter;
    std::unique_ptr<PAL::Window> window;
    Core::Ptr<Renderer::IRenderer> renderer;

private:
    static inline std::unique_ptr<PAL::SdlBackend> suiteBackend;
    static inline std::unique_ptr<Renderer::AdapterReference> suiteAdapter;
};

}  // namespace RendererTest
