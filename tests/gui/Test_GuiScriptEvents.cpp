// Script functions as event handlers, driven by the scripted mouse: what a handler receives, subscribing and
// removing (also from inside a handler), a failing handler, and the lifetimes: a destroyed control releases its
// functions, and a control that outlives its interpreter keeps only inert handlers. Also the user data rows.

#include "tests/gui/GuiEventSupport.h"
#include "tests/script/ScriptTestSupport.h"

#include "gui/Gui_Button.h"
#include "gui/Gui_Form.h"
#include "gui/Gui_ScriptEventHandler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ScriptTest::Contains;
using ScriptTest::Eval;
constexpr int Left = PAL::VirtualKey::LeftButton;

class ScriptEvents : public GuiTest::EventFixture {
protected:
    void SetUp() override
    {
        GuiTest::EventFixture::SetUp();
        const Core::Ptr<GUI::Control> form(new GUI::Form());
        form->SetName(Core::String("form"));
        form->SetPosition(Math::Vector2D(100, 100));
        ASSERT_TRUE(hud->AddForm(form));
        AddButton("ok", 10, 10, 80, 30);
        ASSERT_TRUE(ScriptEngine::Open());
        StartInterpreter();
    }
    void TearDown() override
    {
        ScriptEngine::Close();
        GuiTest::EventFixture::TearDown();
    }

    // A button of the form, which owns it.
    void AddButton(const char* name, float x, float y, float width, float height)
    {
        const Core::Ptr<GUI::Control> button(new GUI::Button());
        button->SetName(Core::String(name));
        ASSERT_TRUE(hud->GetTopLevelControls()[0]->AddControl(button));
        button->SetPosition(Math::Vector2D(x, y));
        button->SetSize(width, height);
        button->UpdatePosition();
    }

    // The form at (100, 100) with the button "ok" at (10, 10) of its client area, 80 × 30: on the screen at
    // (118, 118) .. (198, 148).
    void StartInterpreter()
    {
        state = LuaScript::SharedState;
        hud->PushToLua(state);
        lua_setglobal(state, "hud");
        ASSERT_EQ(Eval(state, R"(
log = {}
function Log(text) log[#log + 1] = text end
function TakeLog() local text = table.concat(log, ' ') log = {} return text end
f = hud:GetForm('form')
b = f:GetControl('ok')
)"),
                  "");
    }

    void Click(int x = 150, int y = 130)
    {
        MoveTo(x, y);
        Button(Left, true);
        Button(Left, false);
    }
    std::string TakeLog() { return Eval(state, "return TakeLog()"); }
    GUI::Control* OkButton()
    {
        return hud->GetTopLevelControls().empty() ? nullptr : hud->GetTopLevelControls()[0]->FindChild("ok");
    }

    lua_State* state = nullptr;
};

TEST_F(ScriptEvents, AHandlerGetsTheControlAndTheMouseRecord)
{
    EXPECT_EQ(Eval(state, R"(
function OnClick(c) Log('click:' .. c:GetName()) end
function OnDown(c, button, at) Log('down:' .. c:GetName() .. ':' .. button .. ':' .. at.X .. ',' .. at.Y) end
function OnUp(c, button) Log('up:' .. button) end
return b:AddEventHandler('Click', OnClick), b:AddEventHandler('Click', OnClick), b:AddEventHandler('MouseDown', OnDown),
       f:AddEventHandler('MouseUp', OnUp), b:AddEventHandler('MouseUp', OnUp), b:AddEventHandler('SpareEvent', OnClick)
)"),
              "true, false, true, true, true, false");
    Click();
    // Subscribed once, though added twice; the form gets no event of its button.
    EXPECT_EQ(TakeLog(), "'down:ok:0:150,130 click:ok up:0'");

    // A press elsewhere on the form reaches the form's handler only.
    Click(150, 180);
    EXPECT_EQ(TakeLog(), "'up:0'");

    // Arguments the rows refuse: a name that is no string, a handler that is no function; too few do nothing.
    EXPECT_TRUE(Contains(Eval(state, "b:AddEventHandler(1, OnClick)"), "bad argument #1"));
    EXPECT_TRUE(Contains(Eval(state, "b:AddEventHandler('Click', 'OnClick')"), "function expected, got string"));
    EXPECT_TRUE(Contains(Eval(state, "b:RemoveEventHandler('Click', {})"), "function expected, got table"));
    EXPECT_EQ(Eval(state, "return select('#', b:AddEventHandler('Click'))"), "0");
}

TEST_F(ScriptEvents, RemovingAHandlerStopsIt)
{
    EXPECT_EQ(Eval(state, R"(
function First(c) Log('first') end
function Second(c) Log('second') end
b:AddEventHandler('Click', First) b:AddEventHandler('Click', Second)
return b:RemoveEventHandler('Click', First), b:RemoveEventHandler('Click', First),
       b:RemoveEventHandler('MouseUp', Second), b:RemoveEventHandler('Nothing', Second)
)"),
              "true, false, false, false");
    Click();
    EXPECT_EQ(TakeLog(), "'second'");
    EXPECT_EQ(Eval(state, "return b:RemoveEventHandler('Click', Second)"), "true");
    Click();
    EXPECT_EQ(TakeLog(), "''");

    // A handler that removes itself and the one after it, and adds another: neither removed one runs again, the
    // added one runs from the next click on.
    EXPECT_EQ(Eval(state, R"(
function Third(c) Log('third') end
function Once(c)
    Log('once') c:RemoveEventHandler('Click', Once) c:RemoveEventHandler('Click', Third)
    c:AddEventHandler('Click', Second)
end
return b:AddEventHandler('Click', Once), b:AddEventHandler('Click', Third)
)"),
              "true, true");
    Click();
    EXPECT_EQ(TakeLog(), "'once'");
    Click();
    EXPECT_EQ(TakeLog(), "'second'");
    GUI::Control* ok = OkButton();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetEvent(GUI::Control::Click).GetCount(), 1u);
}

TEST_F(ScriptEvents, AFailingHandlerIsReportedAndTheNextStillRuns)
{
    EXPECT_EQ(Eval(state, R"(
b:AddEventHandler('Click', function(c) error('no luck for ' .. c:GetName()) end)
b:AddEventHandler('Click', function(c) Log('after') end)
)"),
              "");
    Click();
    EXPECT_EQ(TakeLog(), "'after'");
    const std::string error = GUI::ScriptEventHandler::GetLastError();
    EXPECT_TRUE(Contains(error, "no luck for ok")) << error;
    EXPECT_TRUE(Contains(error, "stack traceback")) << error;

    // A handler raising its own event without end is cut off at the nesting bound; the GUI goes on.
    EXPECT_EQ(Eval(state, R"(
depth = 0
function Grow(c) depth = depth + 1 c:SetWidth(c:GetWidth() + 1) end
b:AddEventHandler('Resize', Grow) b:SetWidth(80)
return depth
)"),
              std::to_string(Core::ScriptFunction::MaxNestedCalls));
    EXPECT_TRUE(Contains(GUI::ScriptEventHandler::GetLastError(), "nested too deeply"));
    Click();
    EXPECT_EQ(TakeLog(), "'after'");
}

TEST_F(ScriptEvents, ADestroyedControlReleasesItsHandlers)
{
    EXPECT_EQ(Eval(state, R"(
held = setmetatable({}, { __mode = 'v' })
do
    local handler = function(c) Log('click') end
    held[1] = handler
    b:AddEventHandler('Click', handler)
end
collectgarbage() collectgarbage()
return held[1] ~= nil
)"),
              "true");
    EXPECT_EQ(Eval(state, "b:Destroy()"), "");
    Frames(2);
    EXPECT_EQ(OkButton(), nullptr);
    EXPECT_EQ(Eval(state, "collectgarbage() collectgarbage() return held[1] == nil"), "true");
}

TEST_F(ScriptEvents, HandlersOfAClosedInterpreterAreInert)
{
    EXPECT_EQ(Eval(state, "b:AddEventHandler('Click', function(c) error('the old handler ran') end)"), "");
    GUI::Control* ok = OkButton();
    ASSERT_NE(ok, nullptr);
    GuiTest::Recorder recorder;
    recorder.Watch(*ok);

    ScriptEngine::Close();
    Click();
    EXPECT_EQ(recorder.Take(),
              (std::vector<std::string>{"ok:Enter", "ok:Down0", "ok:Click", "ok:MouseClick", "ok:Up0"}));
    EXPECT_FALSE(Contains(GUI::ScriptEventHandler::GetLastError(), "the old handler ran"));

    // A new interpreter subscribes beside the inert handler; only its own runs.
    ASSERT_TRUE(ScriptEngine::Open());
    StartInterpreter();
    EXPECT_EQ(Eval(state, "return b:AddEventHandler('Click', function(c) Log('new') end)"), "true");
    Click();
    EXPECT_EQ(TakeLog(), "'new'");
    EXPECT_EQ(ok->GetEvent(GUI::Control::Click).GetCount(), 3u);  // the recorder, the inert and the new handler
}

TEST_F(ScriptEvents, UserDataNamesALiveObjectOrNothing)
{
    AddButton("other", 100, 10, 40, 30);
    EXPECT_EQ(Eval(state, R"(
other = f:GetControl('other')
b:SetUserData(other) local first = b:GetUserData():GetName()
b:SetUserData(5) b:SetUserData(nil) b:SetUserData(hud:GetForm(7)) b:SetUserData()
return first, b:GetUserData():GetName(), select('#', f:GetUserData())
)"),
              "'other', 'other', 0");
    EXPECT_EQ(Eval(state, "b:SetUserData(f) other:Destroy()"), "");
    EXPECT_EQ(Eval(state, "return select('#', b:GetUserData())"), "1");
    Frames(2);
    EXPECT_EQ(Eval(state, "b:SetUserData(other) return select('#', b:GetUserData())"), "1");  // still the form
    EXPECT_EQ(Eval(state, "f:SetUserData(b) b:Destroy()"), "");
    Frames(2);
    EXPECT_EQ(Eval(state, "return select('#', f:GetUserData())"), "0");
}

}  // namespace
