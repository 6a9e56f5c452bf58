#pragma once

// The GUI root driven frame by frame through the scripted input source: the mouse and keyboard update, then the
// root's update with a fixed step, as the game's frame runs them. A recorder keeps the names of the events raised.

#include "tests/gui/GuiTestSupport.h"

#include "gui/Gui_Control.h"
#include "input/Internal_Keyboard.h"

#include <string>
#include <vector>

namespace GuiTest {

constexpr int VkTab = 0x09, VkReturn = 0x0D;

class EventFixture : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        keyboard = Input::CreateLocalKeyboard();
        keyboard->Update();
    }

    void TearDown() override
    {
        keyboard = nullptr;
        HudFixture::TearDown();
    }

    void Frame(float dt = 1.0f / 60.0f)
    {
        mouse->Update();
        keyboard->Update();
        hud->Update(dt);
    }
    void Frames(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            Frame(dt);
    }
    // The mouse moves in GUI coordinates and one frame lets the root pick the control under it.
    void MoveTo(int x, int y, float dt = 1.0f / 60.0f)
    {
        source.SetCursor(x, ClientHeight - 1 - y);
        Frame(dt);
    }
    void Button(int virtualKey, bool down, float dt = 1.0f / 60.0f)
    {
        source.SetKeyDown(virtualKey, down);
        Frame(dt);
    }
    void Tap(int virtualKey)
    {
        Button(virtualKey, true);
        Button(virtualKey, false);
    }
    // A tap that comes with its move, as a touch screen or a remote desktop sends one: the mouse moves to (x, y) and
    // the button goes down and up there, all before one frame.
    void TapWithItsMove(int x, int y, int virtualKey, float dt = 1.0f / 60.0f)
    {
        source.SetCursor(x, ClientHeight - 1 - y);
        source.SetKeyDown(virtualKey, true);
        source.SetKeyDown(virtualKey, false);
        Frame(dt);
    }

    Core::Ptr<Input::Keyboard> keyboard;
};

// Records every event of the controls it watches as "<name>:<event>" (with the button for the mouse records).
class Recorder {
public:
    void Watch(GUI::Control& control, bool withMotion = false)
    {
        using C = GUI::Control;
        control.GetEvent(C::Click).AddHandler(this, &Recorder::OnClick);
        control.GetEvent(C::DoubleClick).AddHandler(this, &Recorder::OnDoubleClick);
        control.GetEvent(C::MouseClick).AddHandler(this, &Recorder::OnMouseClick);
        control.GetEvent(C::MouseDoubleClick).AddHandler(this, &Recorder::OnMouseDoubleClick);
        control.GetEvent(C::MouseEnter).AddHandler(this, &Recorder::OnMouseEnter);
        control.GetEvent(C::MouseLeave).AddHandler(this, &Recorder::OnMouseLeave);
        control.GetEvent(C::MouseUp).AddHandler(this, &Recorder::OnMouseUp);
        control.GetEvent(C::MouseDown).AddHandler(this, &Recorder::OnMouseDown);
        if (withMotion) {
            control.GetEvent(C::MouseHover).AddHandler(this, &Recorder::OnMouseHover);
            control.GetEvent(C::MouseMove).AddHandler(this, &Recorder::OnMouseMove);
        }
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

private:
    void Add(GUI::Control* c, const char* event) { log.push_back(std::string(c->GetName().c_str()) + ":" + event); }
    void AddMouse(GUI::Control* c, const char* event, const GUI::MouseEventArgs& args)
    {
        log.push_back(std::string(c->GetName().c_str()) + ":" + event + std::to_string(args.button));
    }
    void OnClick(GUI::Control* c) { Add(c, "Click"); }
    void OnDoubleClick(GUI::Control* c) { Add(c, "DoubleClick"); }
    void OnMouseClick(GUI::Control* c) { Add(c, "MouseClick"); }
    void OnMouseDoubleClick(GUI::Control* c) { Add(c, "MouseDoubleClick"); }
    void OnMouseEnter(GUI::Control* c) { Add(c, "Enter"); }
    void OnMouseLeave(GUI::Control* c) { Add(c, "Leave"); }
    void OnMouseHover(GUI::Control* c) { Add(c, "Hover"); }
    void OnMouseMove(GUI::Control* c, const GUI::MouseEventArgs& a) { AddMouse(c, "Move", a); }
    void OnMouseUp(GUI::Control* c, const GUI::MouseEventArgs& a) { AddMouse(c, "Up", a); }
    void OnMouseDown(GUI::Control* c, const GUI::MouseEventArgs& a) { AddMouse(c, "Down", a); }

    std::vector<std::string> log;
};

}  // namespace GuiTest
