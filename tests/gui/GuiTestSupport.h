#pragma once

// A GUI root on the scripted input source: a 1024 × 768 client area at the screen's origin and the local mouse on
// it, moved in GUI coordinates (origin bottom-left, y up).

#include "gui/Gui_HUD.h"
#include "input/Internal_Mouse.h"
#include "window/PAL_TestInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace GuiTest {

constexpr int ClientWidth = 1024, ClientHeight = 768;

inline PAL::WindowHandle TestWindow()
{
    static int window;
    return reinterpret_cast<PAL::WindowHandle>(&window);
}

class HudFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        PAL::SetInputSource(&source);
        source.SetClientRect(TestWindow(), 0, 0, ClientWidth, ClientHeight);
        source.SetCursor(5, 5);
        mouse = Input::CreateLocalMouse();
        mouse->SetWindow(TestWindow());
        mouse->Update();
        hud = std::make_unique<GUI::HUD>(mouse.Get());
    }

    void TearDown() override
    {
        hud.reset();
        mouse = nullptr;
        PAL::SetInputSource(nullptr);
    }

    void MoveMouse(int x, int y)
    {
        source.SetCursor(x, ClientHeight - 1 - y);
        mouse->Update();
    }

    PAL::TestInputSource source;
    Core::Ptr<Input::Mouse> mouse;
    std::unique_ptr<GUI::HUD> hud;
};

}  // namespace GuiTest
