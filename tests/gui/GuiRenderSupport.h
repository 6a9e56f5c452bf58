#pragma once

// The GUI root on the real renderer (the 128 × 128 window under Xvfb) and on the scripted input source: frames run
// the input update, the root's update and its drawing, and the test reads the pixels back.

#include "tests/gui/GuiEventSupport.h"
#include "tests/renderer/RendererTestSupport.h"

#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_HUD.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "renderer/Renderer_TextureCache.h"
#include "window/PAL_TestInput.h"

#include <memory>

namespace GuiTest {

class RenderFixture : public RendererTest::RendererFixture {
protected:
    static constexpr int Size = RendererTest::WindowWidth;

    void SetUp() override
    {
        RendererFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Renderer::TextureCache::Create();
        queue = std::make_unique<Engine::RenderQueue>();
        queue->SetRenderer(renderer.Get());
        PAL::SetInputSource(&source);
        source.SetClientRect(TestWindow(), 0, 0, Size, Size);
        source.SetCursor(Size - 1, 0);
        mouse = Input::CreateLocalMouse();
        mouse->SetWindow(TestWindow());
        mouse->Update();
        keyboard = Input::CreateLocalKeyboard();
        keyboard->Update();
        hud = std::make_unique<GUI::HUD>(mouse.Get());
        hud->SetShowDefaultCursor(false);
    }

    void TearDown() override
    {
        hud.reset();
        keyboard = nullptr;
        mouse = nullptr;
        PAL::SetInputSource(nullptr);
        queue.reset();
        if (Renderer::TextureCache::GetInstance() != nullptr)
            Renderer::TextureCache::Destroy();
        RendererFixture::TearDown();
    }

    // One frame: input, the GUI's update, then the screen cleared to black and the GUI drawn.
    void Frame(float dt = 1.0f / 60.0f)
    {
        mouse->Update();
        keyboard->Update();
        hud->Update(dt);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        hud->Render();
    }
    void MoveTo(int x, int y)
    {
        source.SetCursor(x, Size - 1 - y);
        Frame();
    }
    void Hold(int virtualKey, bool down)
    {
        source.SetKeyDown(virtualKey, down);
        Frame();
    }

    static bool Near(int x, int y, int r, int g, int b)
    {
        return RendererTest::IsNear(RendererTest::ReadPixel(x, y), r, g, b);
    }

    std::unique_ptr<Engine::RenderQueue> queue;
    PAL::TestInputSource source;
    Core::Ptr<Input::Mouse> mouse;
    Core::Ptr<Input::Keyboard> keyboard;
    std::unique_ptr<GUI::HUD> hud;
};

}  // namespace GuiTest
