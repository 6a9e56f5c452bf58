// The GUI's script tables driven from a script: "NRectangle" values (each script rectangle its own copy; sizes as
// "Size" tables) and the GUI root's "HUD" (the cursor switch, adding and finding forms, a handle that dies with
// the root).

#include "tests/script/ScriptTestSupport.h"

#include "gui/Gui_Button.h"
#include "gui/Gui_Control.h"
#include "gui/Gui_Form.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_RadioButton.h"
#include "gui/Gui_Rectangle.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using ScriptTest::Eval;
using ScriptTest::Row;

class GuiScript : public ScriptTest::TableFixture {
protected:
    void SetUp() override
    {
        ScriptTest::Fixture::SetUp();
        StartScript("gui.lua", R"(
function Size(w, h) local s = CreateSize(); s.Width = w; s.Height = h; return s end
function P(x, y) local p = CreatePoint(); p.X = x; p.Y = y; return p end
)");
        hud = std::make_unique<GUI::HUD>(nullptr);
        hud->PushToLua(thread);
        lua_setglobal(thread, "hud");
        GUI::PushRectangle(thread, GUI::NRectangle(10, 20, 30, 40));
        lua_setglobal(thread, "r");
        GUI::PushRectangle(thread, GUI::NRectangle(0, 0, 15, 25));
        lua_setglobal(thread, "other");
    }
    void TearDown() override
    {
        hud.reset();
        ScriptTest::Fixture::TearDown();
    }

    std::unique_ptr<GUI::HUD> hud;
};

TEST_F(GuiScript, RectanglesAreValuesWithSizesAsTables)
{
    ExpectRows({
        {"return r:GetLeft(), r:GetBottom(), r:GetRight(), r:GetTop()", "10, 20, 40, 60"},
        {"local s = r:GetSize() return s.Width, s.Height", "30, 40"},
        {"return r:GetPosition()", "Point2D(10 20)"},
        {"return r:IsInside(40, 60), r:IsInside(40.5, 60), r:IsInside(1)", "true, false"},
        {"local c = r; r:Translate(5, -5) return c:GetLeft(), r:GetBottom()", "15, 15"},
        {"r:SetSize(Size(2, 0.5)) return r:GetWidth(), r:GetHeight(), r:IsValid()", "2, 0.5, false"},
        {"r:SetSize(7) return r:GetWidth(), r:GetHeight()", "0, 0"},
        {"r:SetPosition(P(3, 4)) r:SetWidth(20) r:SetHeight(30) return r:GetLeft(), r:GetTop()", "3, 34"},
        {"r:SetLeft() return r:GetLeft()", "3"},
        // Intersect takes its two arguments; a rectangle is returned also when they do not overlap.
        {"local i = r:Intersect(r, other) return i:GetLeft(), i:GetBottom(), i:GetWidth(), i:GetHeight()",
         "3, 4, 12, 21"},
        {"other:SetLeft(100) local i = r:Intersect(r, other) return i:GetWidth(), i:IsValid()", "-77, false"},
        {"return r:Intersect(r, 5)", ""},
        {"r:LuaZeroize() return r:GetLeft(), r:GetWidth()", "0, 0"},
    });
    // Wrong types raise the argument error; a table lacking a field too.
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "r:SetWidth('wide')"), "bad argument #1"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "local s = CreateSize(); s.Width = 1; s.Height = nil r:SetSize(s)"),
                                     "bad argument #1"));
}

TEST_F(GuiScript, TheHudSwitchesTheCursorAndFindsItsForms)
{
    const Core::Ptr<GUI::Control> first(new GUI::Control());
    const Core::Ptr<GUI::Control> second(new GUI::Control());
    second->SetName(Core::String("options"));
    first->PushToLua(thread);
    lua_setglobal(thread, "first");
    second->PushToLua(thread);
    lua_setglobal(thread, "second");
    ExpectRows({
        {"hud:ShowCursor(false) return hud:IsCursorVisible()", "false"},
        {"hud:ShowCursor(0) return hud:IsCursorVisible()", "true"},
        {"hud:ShowCursor() return hud:IsCursorVisible()", "true"},
        {"hud:AddForm(first) hud:AddForm(second) hud:AddForm(r) return hud:IsLoading()", "false"},
        {"return hud:GetForm(1.9):GetName(), hud:GetForm(0):GetName()", "'options', ''"},
        {"return select('#', hud:GetForm(-1)), select('#', hud:GetForm(2))", "0, 0"},
        {"return hud:GetForm('options'):GetName(), select('#', hud:GetForm('none'))", "'options', 0"},
        {"return select('#', hud:GetForm(true))", "0"},
    });
    EXPECT_EQ(hud->GetTopLevelControls().size(), 2u);
    EXPECT_TRUE(hud->GetShowDefaultCursor());

    // The handle dies with the root: a call on it is refused.
    hud.reset();
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "hud:ShowCursor(false)"), "destroyed"));
}

TEST_F(GuiScript, ControlsBuildTheirTreeAndReportEffectiveState)
{
    const Core::Ptr<GUI::Control> form(new GUI::Control(Math::Vector2D(100, 200), Math::Vector2D(300, 200)));
    const Core::Ptr<GUI::Control> child(new GUI::Control(Math::Vector2D(10, 10), Math::Vector2D(50, 40)));
    ASSERT_TRUE(hud->AddForm(form));
    form->PushToLua(thread);
    lua_setglobal(thread, "form");
    child->PushToLua(thread);
    lua_setglobal(thread, "child");
    const Core::Ptr<GUI::Control> zero(new GUI::Control());
    zero->SetName(Core::String("0"));
    zero->PushToLua(thread);
    lua_setglobal(thread, "zero");
    ExpectRows({
        {"form:SetName('form') form:AddControl(child) return form:GetControlsCount(), child:GetParent():GetName()",
         "1, 'form'"},
        {"child:AddControl(form) return child:GetControlsCount(), select('#', form:GetParent())", "0, 0"},
        {"child:SetName('ok') return form:GetControl('ok'):GetName(), form:GetControl(0.7):GetName()", "'ok', 'ok'"},
        {"return select('#', form:GetControl(1)), select('#', form:GetControl(-1)), select('#', form:GetControl('x'))",
         "0, 0, 0"},
        // What the interpreter reads as a number is an index, a numeric string too: "0" is the first child, not the
        // child named "0".
        {"form:AddControl(zero) return form:GetControl('0'):GetName(), form:GetControl(' 1.9 '):GetName(), "
         "select('#', form:GetControl('2')), form:GetControlsCount()",
         "'ok', '0', 0, 2"},
        {"form:UpdatePosition() return form:GetControl('ok'):GetName()", "'ok'"},
        {"local r = child:GetRectangle() return r:GetLeft(), r:GetBottom(), r:GetWidth()", "110, 210, 50"},
        {"form:SetPosition(0, 0) local r = child:GetRectangle() return r:GetLeft(), child:GetPositionX()", "10, 10"},
        {"form:SetPosition(P(5, 6)) return form:GetPosition()", "Point2D(5 6)"},
        {"form:SetVisible(false) return child:GetVisible(), form:GetVisible()", "false, false"},
        {"form:SetVisible(1) child:SetOpacity(0.5) form:SetOpacity(0.5) return child:GetOpacity()", "0.25"},
        {"child:SetOpacity(7) return child:GetOpacity()", "0.5"},
        {"child:SetControlSize(Size(8, 9)) local s = child:GetControlSize() return s.Width, s.Height", "8, 9"},
        {"child:SetText('Go') child:SetSkin('DefaultButtonSkin') return child:GetText(), child:GetSkin()",
         "'Go', 'DefaultButtonSkin'"},
        {"child:SetText() return child:GetText()", "'Go'"},
    });
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "child:SetText(5)"), "bad argument #1"));
    EXPECT_EQ(child->GetParent(), form.Get());
    EXPECT_EQ(form->GetParent(), nullptr);
}

// Forms the game adds (owned by the root) and their buttons and radio buttons (owned by their parent) are found
// by name or index and held by handles that die with them. The tables carry the listed rows only: no script
// makes a form or a button, and a form has no "UpdatePosition".
TEST_F(GuiScript, ScriptsDriveFormsWithButtonsAndRadioButtons)
{
    {
        const Core::Ptr<GUI::Control> form(new GUI::Form());
        form->SetName(Core::String("opts"));
        ASSERT_TRUE(hud->AddForm(form));
        const Core::Ptr<GUI::Control> button(new GUI::Button());
        button->SetName(Core::String("go"));
        ASSERT_TRUE(form->AddControl(button));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(form->AddControl(Core::Ptr<GUI::Control>(new GUI::RadioButton())));
    }
    ExpectRows({
        {"f = hud:GetForm('opts') return f:GetWidth(), f:GetCaptionHeight(), f:GetControlsCount()", "256, 32, 4"},
        {"b = f:GetControl('go') b:SetText('Go') return b:GetText(), b:GetParent():GetName()", "'Go', 'opts'"},
        {"r1 = f:GetControl(2) r2 = f:GetControl('3') r2:SetChecked(true) r1:SetChecked(1) "
         "return r1:GetChecked(), r2:GetChecked(), r1:GetWidth()",
         "true, false, 13"},
        {"r1:SetChecked() return r1:GetChecked()", "true"},
        {"return hud.CreateForm, f.CreateButton, f.CreateRadioButton, f.UpdatePosition", "nil, nil, nil, nil"},
        {"b:UpdatePosition() r1:UpdatePosition() return b.CreateButton, r1.CreateRadioButton", "nil, nil"},
        {"f:SetCaptionHeight(10) return f:GetControl('CloseCloseClose'):GetWidth()", "8"},
        {"f:SetModal(true) b:SetTabIndex(5.8) return f:GetModal(), b:GetTabStop(), b:GetTabIndex(), b:GetFocused()",
         "true, true, 5, false"},
        {"local c = f:GetInactiveModulationColor() return c.B > 0.9, c.A", "true, 1"},
        // Pictures only from inside the resources folder.
        {"f:SetPicture('..\\\\x.png') f:SetPicture('Resources\\\\..\\\\..\\\\x.png') return f:GetPicture()",
         "'Resources\\Skins\\Gray.png'"},
        {"f:SetPicture('Resources\\\\Cursors\\\\Arrow.png') return f:GetPicture()", "'Resources\\Cursors\\Arrow.png'"},
    });
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "f:SetCaptionHeight('tall')"), "bad argument #1"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "f:SetPicture(7)"), "bad argument #1"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "hud:CreateForm()"), "CreateForm"));
    ASSERT_EQ(hud->GetTopLevelControls().size(), 1u);
    EXPECT_EQ(hud->GetModalForm(), hud->GetTopLevelControls()[0].Get());

    // Closed, the form leaves the root at the end of the frame and is gone with its children.
    Eval(thread, "f:Close()");
    hud->Update(1.0f / 60);
    hud->Update(1.0f / 60);
    EXPECT_TRUE(hud->GetTopLevelControls().empty());
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "f:GetName()"), "destroyed"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "b:GetText()"), "destroyed"));
}

}  // namespace
