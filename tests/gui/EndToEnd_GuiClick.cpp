// A button in a real window, on the SDL backend and its input source, clicked through the display's real pointer:
// the X server moves the pointer and presses its button, SDL reads the pointer from the window's events, the local
// mouse turns it into GUI coordinates, and the GUI root raises the button's events, a script's handler among them.
// Each step runs frames until the mouse has seen what was sent, with a bound on their count.

#include "tests/gui/GuiEventSupport.h"
#include "tests/gui/XTestPointer.h"
#include "tests/renderer/RendererTestSupport.h"
#include "tests/script/ScriptTestSupport.h"

#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Button.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Resources.h"
#include "gui/Gui_ScriptEventHandler.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "renderer/Renderer_TextureCache.h"
#include "window/PAL_Input.h"
#include "window/PAL_Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int MaxWaitFrames = 600;  // a step normally needs one or two
constexpr unsigned XLeftButton = 1;

class RealPointer : public RendererTest::RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!pointer.IsReady())
            GTEST_SKIP() << "the display has no X test extension";
        window->SetVisible(true);
        Renderer::TextureCache::Create();
        queue = std::make_unique<Engine::RenderQueue>();
        queue->SetRenderer(renderer.Get());
        mouse = Input::CreateLocalMouse();
        mouse->SetWindow(window->GetHandle());
        hud = std::make_unique<GUI::HUD>(mouse.Get());
        ASSERT_TRUE(ScriptEngine::Open());
    }

    void TearDown() override
    {
        // Never left held for the other programs on the display.
        pointer.SetButton(XLeftButton, false);
        (void)pointer.SetKey("a", false);
        ScriptEngine::Close();
        hud.reset();
        mouse = nullptr;
        queue.reset();
        if (Renderer::TextureCache::GetInstance() != nullptr)
            Renderer::TextureCache::Destroy();
        RendererFixture::TearDown();
    }

    void Frame()
    {
        (void)PAL::PumpMessages();
        mouse->Update();
        hud->Update(1.0f / 60.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        hud->Render();
    }
    bool FramesUntil(const std::function<bool()>& seen)
    {
        for (int frame = 0; frame < MaxWaitFrames; ++frame) {
            Frame();
            if (seen())
                return true;
        }
        return false;
    }

    enum class Move { Device, Warp };

    // GUI coordinates (origin bottom-left of the client area) on the screen, reached by a device's motion or by
    // a warp.
    void PointAt(int x, int y, Move move = Move::Device)
    {
        int left = 0, top = 0, width = 0, height = 0;
        ASSERT_TRUE(PAL::GetInputSource()->GetClientRect(window->GetHandle(), left, top, width, height));
        if (move == Move::Device)
            pointer.MoveTo(left + x, top + height - 1 - y);
        else
            pointer.WarpTo(left + x, top + height - 1 - y);
        const Math::Vector2D at(static_cast<float>(x), static_cast<float>(y));
        ASSERT_TRUE(FramesUntil([at] { return GUI::GetMousePosition() == at; }));
        // At rest for a frame: a new mouse reads no buttons until its cursor has come to rest once.
        Frame();
    }
    void PressLeft(bool down)
    {
        pointer.SetButton(XLeftButton, down);
        ASSERT_TRUE(FramesUntil([this, down] { return mouse->IsPressed(0) == down; }));
    }

    Core::Ptr<GUI::Button> AddButton()
    {
        const Core::Ptr<GUI::Button> button(new GUI::Button());
        button->SetName(Core::String("ok"));
        button->SetPosition(Math::Vector2D(20, 20));
        button->SetSize(60, 30);
        EXPECT_TRUE(hud->AddForm(Core::Ptr<GUI::Control>(button.Get())));
        return button;
    }

    static bool IsPointerAt(int screenX, int screenY)
    {
        int x = 0, y = 0;
        PAL::GetInputSource()->GetCursorScreenPosition(x, y);
        return x == screenX && y == screenY;
    }

    GuiTest::XTestPointer pointer;
    std::unique_ptr<Engine::RenderQueue> queue;
    Core::Ptr<Input::Mouse> mouse;
    std::unique_ptr<GUI::HUD> hud;
};

TEST_F(RealPointer, ClicksAButtonAndRunsItsScriptHandler)
{
    const Core::Ptr<GUI::Button> button = AddButton();
    ASSERT_FALSE(HasFailure());
    GuiTest::Recorder recorder;
    recorder.Watch(*button);
    lua_State* state = LuaScript::SharedState;
    button->PushToLua(state);
    lua_setglobal(state, "ok");
    ASSERT_EQ(ScriptTest::Eval(state, R"(
clicks = {}
ok:AddEventHandler('Click', function(c) clicks[#clicks + 1] = c:GetName() end)
)"),
              "");

    PointAt(100, 100);  // off the button first, so that the mouse enters it
    PointAt(50, 35);
    PressLeft(true);
    PressLeft(false);
    Frame();
    EXPECT_EQ(recorder.Take(),
              (std::vector<std::string>{"ok:Enter", "ok:Down0", "ok:Click", "ok:MouseClick", "ok:Up0"}));
    EXPECT_EQ(ScriptTest::Eval(state, "return table.concat(clicks, ' ')"), "'ok'")
        << GUI::ScriptEventHandler::GetLastError();

    // Released off the button: no click.
    PressLeft(true);
    PointAt(100, 100);
    PressLeft(false);
    Frame();
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"ok:Down0", "ok:Leave", "ok:Up0"}));
    EXPECT_EQ(ScriptTest::Eval(state, "return #clicks"), "1");
}

// A warped pointer, with no device motion and no button pressed, still reaches the mouse at once: the button is
// hovered and left, and the GUI's cursor is where the pointer is (PointAt waits for it, a bounded number of frames).
TEST_F(RealPointer, AWarpedPointerHoversAButtonWithoutAClick)
{
    const Core::Ptr<GUI::Button> button = AddButton();
    ASSERT_FALSE(HasFailure());
    GuiTest::Recorder recorder;
    recorder.Watch(*button);

    PointAt(100, 100, Move::Warp);
    PointAt(50, 35, Move::Warp);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"ok:Enter"}));
    PointAt(70, 45, Move::Warp);
    PointAt(100, 100, Move::Warp);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"ok:Leave"}));
    EXPECT_FALSE(mouse->IsPressed(0));
}

// A press that reaches the display after a frame's pump and before its input update goes down once, however many
// updates see it held before its event is pumped: for the mouse, for the keyboard, which reads the buttons too, and
// for a key.
TEST_F(RealPointer, APressBetweenThePumpAndTheUpdateGoesDownOnce)
{
    constexpr int CodeLeftButton = 0, CodeA = 53;
    const Core::Ptr<Input::Keyboard> keyboard = Input::CreateLocalKeyboard();
    PointAt(50, 35);  // over the window, whose keys then go to it too
    keyboard->Update();
    ASSERT_FALSE(static_cast<Input::KeyboardImp*>(keyboard.Get())->IsWaitingForRelease());

    struct Press {
        const char* name;
        std::function<void(bool)> set;
        int mouseDowns, buttonCodeDowns, letterDowns;
    };
    const Press presses[] = {
        {"left button", [this](bool down) { pointer.SetButton(XLeftButton, down); }, 1, 1, 0},
        {"key A", [this](bool down) { ASSERT_TRUE(pointer.SetKey("a", down)); }, 0, 0, 1},
    };
    int nudge = 0;
    for (const Press& press : presses) {
        SCOPED_TRACE(press.name);
        int mouseDowns = 0, buttonCodeDowns = 0, letterDowns = 0;
        const auto update = [&] {
            mouse->Update();
            keyboard->Update();
            mouseDowns += mouse->IsDown(0) ? 1 : 0;
            buttonCodeDowns += keyboard->IsDown(CodeLeftButton) ? 1 : 0;
            letterDowns += keyboard->IsDown(CodeA) ? 1 : 0;
        };
        const auto framesUntil = [&](const std::function<bool()>& seen) {
            for (int frame = 0; frame < MaxWaitFrames; ++frame) {
                (void)PAL::PumpMessages();
                update();
                if (seen())
                    return true;
            }
            return false;
        };
        const auto anyPressed = [&] {
            return mouse->IsPressed(0) || keyboard->IsPressed(CodeLeftButton) || keyboard->IsPressed(CodeA);
        };
        // The pointer moves and the pump takes the motion, as a player's mouse moves while it clicks; then the
        // press reaches the server, and the program has not pumped it yet.
        int left = 0, top = 0, width = 0, height = 0;
        ASSERT_TRUE(PAL::GetInputSource()->GetClientRect(window->GetHandle(), left, top, width, height));
        const int x = left + 40 + nudge, y = top + 80;
        nudge = 1 - nudge;
        pointer.MoveTo(x, y);
        for (int frame = 0; frame < MaxWaitFrames && !IsPointerAt(x, y); ++frame)
            (void)PAL::PumpMessages();
        press.set(true);
        update();
        update();
        EXPECT_TRUE(framesUntil(anyPressed));
        for (int frame = 0; frame < 3; ++frame) {
            (void)PAL::PumpMessages();
            update();
        }
        press.set(false);
        EXPECT_TRUE(framesUntil([&] { return !anyPressed(); }));
        EXPECT_EQ(mouseDowns, press.mouseDowns);
        EXPECT_EQ(buttonCodeDowns, press.buttonCodeDowns);
        EXPECT_EQ(letterDowns, press.letterDowns);
    }
}

// The click that gives the window the keyboard focus is a click in it too.
TEST_F(RealPointer, AClickThatFocusesTheWindowGoesDown)
{
    PointAt(50, 35);
    pointer.SetFocusUnderPointer(false);
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    // The focus and the click reach the program together, as when a player clicks the window to bring it back.
    pointer.SetFocusUnderPointer(true);
    pointer.Click(XLeftButton);
    int downs = 0;
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        downs += mouse->IsDown(0) ? 1 : 0;
    }
    EXPECT_EQ(downs, 1);
}

}  // namespace
