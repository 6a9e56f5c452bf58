// The renderer's platform side on the in-process test backend: full screen at start and on request, vertical
// sync, the extension probes and the failure report of a guarded call. No real OpenGL context is current here,
// so OpenGL calls do nothing.

#include "renderer/Internal_OGLRenderer.h"
#include "renderer/Renderer_AdapterReference.h"
#include "window/PAL_TestBackend.h"
#include "window/PAL_Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int Width = 1024, Height = 768;

// Members are destroyed in reverse order, so the window goes first, then the adapter, and the
// backend last. Renderers are locals of the test bodies and are therefore released before any of
// the three. Keep the backend declared first if members are added.
class RendererPlatform : public ::testing::Test {
protected:
    void SetUp() override { backend.Install(); }

    // The settings carry only a raw pointer to the window, which the fixture goes on owning. A
    // second call replaces the window, so release the earlier renderer before calling this again.
    Core::Ptr<Renderer::OGLRenderer> Make(bool fullScreen, bool vsync)
    {
        adapter = std::make_unique<Renderer::AdapterReference>();
        window = std::make_unique<PAL::Window>(Width, Height);
        Renderer::RendererSettings settings(Width, Height);
        settings.window = window.get();
        settings.refreshRate = 60;
        settings.fullScreen = fullScreen;
        settings.vsync = vsync;
        Core::Ptr<Renderer::IRenderer> made = Renderer::CreateRenderer(settings);
        // The downcast is unchecked and relies on CreateRenderer returning an OGLRenderer. The new
        // pointer is built before the local one goes out of scope, so the object stays referenced
        // throughout.
        return Core::Ptr<Renderer::OGLRenderer>(static_cast<Renderer::OGLRenderer*>(made.Get()));
    }

    // Looks the window up by its handle on each call, so an expectation sees the present state. It
    // dereferences without a check, so the window must exist first.
    const PAL::TestBackend::WindowRecord& Record() const { return *backend.GetWindow(window->GetHandle()); }

    PAL::TestBackend backend;
    std::unique_ptr<Renderer::AdapterReference> adapter;
    std::unique_ptr<PAL::Window> window;
};

TEST_F(RendererPlatform, ARefusedModeAtStartKeepsTheWindowAndReportsNoFullScreen)
{
    // Must come before Make, because the switch to full screen is attempted while the renderer is
    // being created.
    backend.SetDisplayModes({}, PAL::DisplayMode{1920, 1080, 32, 60});  // nothing to switch to
    Core::Ptr<Renderer::OGLRenderer> renderer = Make(true, false);
    // Full screen was requested as true. Reading false here shows that the settings follow the
    // outcome and not the request.
    EXPECT_FALSE(renderer->GetSettings().fullScreen);
    EXPECT_FALSE(Record().fullScreen);
    EXPECT_EQ(backend.GetDisplayModeChanges(), 0);
}

TEST_F(RendererPlatform, FullScreenAtStartSwitchesAndDestructionRestoresTheDisplay)
{
    {
        Core::Ptr<Renderer::OGLRenderer> renderer = Make(true, false);
        EXPECT_TRUE(renderer->GetSettings().fullScreen);
        EXPECT_TRUE(Record().fullScreen);
        // This is the last reference, since the one inside Make has gone, so the destructor runs
        // here. The window belongs to the fixture and can still be inspected afterwards.
        renderer.Reset();
        EXPECT_FALSE(Record().fullScreen);
    }
    EXPECT_EQ(Renderer::GetRenderer(), nullptr);  // the record goes with the renderer
}

TEST_F(RendererPlatform, ToggleFullscreenTwiceReturnsTheWindowToItsPlace)
{
    Core::Ptr<Renderer::OGLRenderer> renderer = Make(false, false);
    ASSERT_EQ(Renderer::GetRenderer().Get(), renderer.Get());
    window->SetVisible(true);
    // A place other than the origin, so that the return to it can be told from the full-screen
    // position (0, 0).
    window->SetPosition(40, 50);

    renderer->ToggleFullscreen();
    EXPECT_TRUE(renderer->GetSettings().fullScreen);
    EXPECT_TRUE(Record().fullScreen);
    EXPECT_FALSE(window->HasBorder());
    EXPECT_TRUE(Record().topMost);
    EXPECT_TRUE(Record().visible);
    // Starting from -1 keeps a call that writes nothing from passing as position 0.
    int x = -1, y = -1;
    window->GetPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    PAL::Rect client;
    ASSERT_TRUE(backend.GetClientRect(window->GetHandle(), client));
    EXPECT_EQ(client.width, Width);
    EXPECT_EQ(client.height, Height);

    renderer->ToggleFullscreen();
    EXPECT_FALSE(renderer->GetSettings().fullScreen);
    EXPECT_FALSE(Record().fullScreen);
    EXPECT_TRUE(window->HasBorder());
    EXPECT_FALSE(Record().topMost);
    // Both variables still hold 0 from the full-screen check, so 40 and 50 can only come from this
    // call.
    window->GetPosition(&x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    ASSERT_TRUE(backend.GetClientRect(window->GetHandle(), client));
    EXPECT_EQ(client.width, Width);
    EXPECT_EQ(client.height, Height);
}

TEST_F(RendererPlatform, ARefusedToggleChangesNothingButReappliesVSync)
{
    backend.SetWindowSystemExtensions("GLX_EXT_swap_control");
    Core::Ptr<Renderer::OGLRenderer> renderer = Make(false, true);
    backend.SetDisplayModes({}, PAL::DisplayMode{1920, 1080, 32, 60});
    // Creation with vertical sync on uses interval 1. Setting 0 directly on the backend, past the
    // renderer, means that the final 1 has to come from the toggle.
    ASSERT_TRUE(backend.SetSwapInterval(0));
    renderer->ToggleFullscreen();
    EXPECT_FALSE(renderer->GetSettings().fullScreen);
    EXPECT_TRUE(window->HasBorder());
    EXPECT_EQ(backend.GetSwapInterval(), 1);
}

TEST_F(RendererPlatform, VSyncIsAppliedOnlyWithSwapControl)
{
    // The swap-control name comes second, so the probe has to search the list beyond its first
    // name.
    backend.SetWindowSystemExtensions("GLX_ARB_multisample GLX_EXT_swap_control");
    Core::Ptr<Renderer::OGLRenderer> renderer = Make(false, true);
    EXPECT_TRUE(renderer->IsSwapControlAvailable());
    EXPECT_EQ(backend.GetSwapInterval(), 1);
    renderer->SetVSyncEnabled(false);
    EXPECT_FALSE(renderer->IsVSyncEnabled());
    EXPECT_EQ(backend.GetSwapInterval(), 0);

    // Without a swap-control name a request only keeps the flag.
    renderer->SetExtensionStrings("GL_ARB_multitexture", "", "GLX_ARB_multisample");
    EXPECT_FALSE(renderer->IsSwapControlAvailable());
    renderer->SetVSyncEnabled(true);
    EXPECT_TRUE(renderer->IsVSyncEnabled());
    EXPECT_TRUE(renderer->GetSettings().vsync);
    // The interval went from 1 at creation to 0 when sync was turned off. It stays 0 although the
    // flag now reads true.
    EXPECT_EQ(backend.GetSwapInterval(), 0);
}

TEST_F(RendererPlatform, AFailingSwapIntervalCallIsReportedAndEndsTheProcess)
{
    backend.SetWindowSystemExtensions("GLX_EXT_swap_control");
    Core::Ptr<Renderer::OGLRenderer> renderer = Make(false, false);
    // Armed after Make, so that nothing done during creation can use up the failure.
    backend.FailNext(PAL::TestBackend::Call::SetSwapInterval, 1400, "The swap interval cannot be set.");
    renderer->SetVSyncEnabled(true);
    // Fatal on a mismatch, because the next line indexes the first box.
    ASSERT_EQ(backend.GetMessageBoxes().size(), 1u);
    const std::string& text = backend.GetMessageBoxes()[0].text;
    EXPECT_NE(text.find("\"wglSwapIntervalEXT\" function failed with error 1400"), std::string::npos) << text;
    EXPECT_NE(text.find("Enclosing Function: Renderer::OGLRenderer::SetVSync"), std::string::npos) << text;
    EXPECT_NE(text.find("File: Internal_OGLRenderer"), std::string::npos) << text;
    // The backend records the exit instead of leaving the process, so the test can read it. Only
    // the low eight bits are kept: 1400 - 5 * 256 = 120.
    EXPECT_EQ(backend.GetExitStatuses(), std::vector<int>{1400 & 0xFF});
}

TEST_F(RendererPlatform, AFailingWindowSystemExtensionQueryIsReported)
{
    // The adapter reads the names first; its query must succeed.
    adapter = std::make_unique<Renderer::AdapterReference>();
    backend.SetWindowSystemExtensions(nullptr);
    // Make would build a new adapter after the names became null, so the window and settings are
    // set up by hand here.
    window = std::make_unique<PAL::Window>(Width, Height);
    Renderer::RendererSettings settings(Width, Height);
    settings.window = window.get();
    Core::Ptr<Renderer::IRenderer> renderer = Renderer::CreateRenderer(settings);
    bool reported = false;
    for (const PAL::TestBackend::MessageBoxRecord& box : backend.GetMessageBoxes()) {
        // Other calls may report failures too, so the box is found by its function name. The flag
        // keeps an empty list from passing.
        if (box.text.find("Renderer::OGLRenderer::FillWGLExtensions") == std::string::npos)
            continue;
        reported = true;
        EXPECT_NE(box.text.find("File: Internal_OGLRenderer"), std::string::npos) << box.text;
    }
    EXPECT_TRUE(reported);
    EXPECT_FALSE(backend.GetExitStatuses().empty());
}

TEST_F(RendererPlatform, ExtensionListsDriveTheProbes)
{
    Core::Ptr<Renderer::OGLRenderer> renderer = Make(false, false);

    renderer->SetExtensionStrings("", "", "");
    // An empty string gives a list with no names, not a list holding one empty name.
    EXPECT_TRUE(renderer->GetGLExtensions().empty());
    EXPECT_TRUE(renderer->GetGLUExtensions().empty());
    EXPECT_TRUE(renderer->GetWGLExtensions().empty());
    EXPECT_FALSE(renderer->IsMultitextureAvailable());
    // Without multitexture the count is one, not zero.
    EXPECT_EQ(renderer->GetTextureUnitCount(), 1);
    EXPECT_FALSE(renderer->IsSwapControlAvailable());
    EXPECT_FALSE(Renderer::HasExtension("GL_ARB_multitexture"));
    EXPECT_FALSE(Renderer::HasExtension(""));

    // Whole names only; two adjacent spaces give an empty name, a trailing space none.
    renderer->SetExtensionStrings("GL_ARB_texture_non_power_of_two  WGL_EXT_swap_control ", nullptr, nullptr);
    // The three entries are the texture name, the empty name between the two spaces, and the
    // swap-control name.
    ASSERT_EQ(renderer->GetGLExtensions().size(), 3u);
    EXPECT_EQ(renderer->GetGLExtensions()[1], "");
    EXPECT_TRUE(Renderer::HasExtension("GL_ARB_texture_non_power_of_two"));
    EXPECT_FALSE(Renderer::HasExtension("GL_ARB_texture_non_power"));
    // The name stands in the first list while the window-system list is null, so this probe does
    // not depend on the latter alone.
    EXPECT_TRUE(renderer->IsSwapControlAvailable());
    EXPECT_FALSE(renderer->IsMultitextureAvailable());
}

TEST_F(RendererPlatform, OptionRecordAndSettingsAreKeptNotReapplied)
{
    Core::Ptr<Renderer::OGLRenderer> renderer = Make(false, false);
    const Renderer::OptionRecord option = renderer->GetOptionRecord();
    EXPECT_FALSE(option.antialiasing);
    EXPECT_EQ(option.sampleCount, 1);
    EXPECT_FALSE(option.anisotropicFiltering);

    Renderer::RendererSettings changed = renderer->GetSettings();
    changed.width = 320;
    changed.fullScreen = true;
    // Only the stored copy changes: width reads 320 and the full-screen flag is set, yet the
    // window record stays windowed.
    renderer->SetSettings(changed);
    EXPECT_EQ(renderer->GetSettings().width, 320);
    EXPECT_FALSE(Record().fullScreen);  // nothing re-applied
}

}  // namespace
