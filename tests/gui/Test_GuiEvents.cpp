// Control events on real input: the mouse and keyboard of the scripted input source reach the controls through
// the GUI root, in the order and with the click and double-click windows the controls promise; focus, tab order,
// activation, the modal test and destruction.

#include "tests/gui/GuiEventSupport.h"

#include "gui/Gui_Control.h"
#include "gui/Gui_Form.h"
#include "gui/Gui_HUD.h"
#include "window/PAL_Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GUI::Control;
using GuiTest::Recorder;
constexpr int Left = PAL::VirtualKey::LeftButton;
constexpr int Right = PAL::VirtualKey::RightButton;

Core::Ptr<Control> MakeControl(const char* name, float x, float y, float w, float h)
{
    Core::Ptr<Control> control(new Control(Math::Vector2D(x, y), Math::Vector2D(w, h)));
    control->SetName(Core::String(name));
    return control;
}

// One input step of an event case: move the mouse to (a, b), press or release the button a, tap the left button
// with its move to (a, b), or wait a frames; every step is frames of dt seconds.
struct Action {
    char kind;  // 'm' move, 'p' press, 'r' release, 't' tap with its move, 'w' wait
    int a, b;
    float dt;
};

struct EventCase {
    const char* name;
    std::vector<Action> actions;
    std::vector<std::string> events;
    bool disabled;
};

std::vector<Action> Click(int button = Left)
{
    return {{'m', 120, 120, 0.05f}, {'p', button, 0, 0.05f}, {'r', button, 0, 0.05f}};
}

std::vector<Action> Then(std::vector<Action> first, const std::vector<Action>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

const std::vector<std::string> ClickEvents{"a:Enter", "a:Down0", "a:Click", "a:MouseClick", "a:Up0"};

std::vector<std::string> With(std::vector<std::string> first, const std::vector<std::string>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

class ControlEvents : public GuiTest::EventFixture, public ::testing::WithParamInterface<EventCase> {};

// Control a at (100, 100, 50, 50) and b overlapping its right half on top, (125, 100, 50, 50).
TEST_P(ControlEvents, FireInOrder)
{
    const EventCase& c = GetParam();
    const Core::Ptr<Control> a = MakeControl("a", 100, 100, 50, 50);
    const Core::Ptr<Control> b = MakeControl("b", 200, 100, 50, 50);
    ASSERT_TRUE(hud->AddForm(a));
    ASSERT_TRUE(hud->AddForm(b));
    a->SetEnabled(!c.disabled);
    Recorder recorder;
    recorder.Watch(*a);
    recorder.Watch(*b);
    Frame();
    for (const Action& action : c.actions) {
        if (action.kind == 'm')
            MoveTo(action.a, action.b, action.dt);
        else if (action.kind == 'p' || action.kind == 'r')
            Button(action.a, action.kind == 'p', action.dt);
        else if (action.kind == 't')
            TapWithItsMove(action.a, action.b, Left, action.dt);
        else
            Frames(action.a, action.dt);
    }
    Frames(2);
    EXPECT_EQ(recorder.Take(), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Gui, ControlEvents,
    ::testing::Values(
        EventCase{"Click", Click(), ClickEvents, false},
        // The second release 0.3 s after the first click.
        EventCase{"DoubleClick", Then(Click(), {{'w', 4, 0, 0.05f}, {'p', Left, 0, 0.05f}, {'r', Left, 0, 0.05f}}),
                  With(ClickEvents, {"a:Down0", "a:DoubleClick", "a:MouseDoubleClick", "a:Up0"}), false},
        EventCase{"TooSoonForADoubleClick", Then(Click(), {{'p', Left, 0, 0.02f}, {'r', Left, 0, 0.03f}}),
                  With(ClickEvents, {"a:Down0", "a:Click", "a:MouseClick", "a:Up0"}), false},
        EventCase{"TooLateForADoubleClick",
                  Then(Click(), {{'w', 10, 0, 0.06f}, {'p', Left, 0, 0.05f}, {'r', Left, 0, 0.05f}}),
                  With(ClickEvents, {"a:Down0", "a:Click", "a:MouseClick", "a:Up0"}), false},
        // A third click right after a double click opens a new window instead of doubling again.
        EventCase{"TripleClick",
                  Then(Click(), {{'w', 4, 0, 0.05f},
                                 {'p', Left, 0, 0.05f},
                                 {'r', Left, 0, 0.05f},
                                 {'w', 2, 0, 0.05f},
                                 {'p', Left, 0, 0.05f},
                                 {'r', Left, 0, 0.05f}}),
                  With(ClickEvents, {"a:Down0", "a:DoubleClick", "a:MouseDoubleClick", "a:Up0", "a:Down0", "a:Click",
                                     "a:MouseClick", "a:Up0"}),
                  false},
        EventCase{"DragOffThenRelease",
                  {{'m', 120, 120, 0.05f}, {'p', Left, 0, 0.05f}, {'m', 400, 400, 0.05f}, {'r', Left, 0, 0.05f}},
                  {"a:Enter", "a:Down0", "a:Leave", "a:Up0"},
                  false},
        EventCase{"RightButton", Click(Right), {"a:Enter", "a:Down2", "a:Click", "a:MouseClick", "a:Up2"}, false},
        // While a holds the press, b under the mouse gets nothing; it is entered once the press ends.
        EventCase{"PressHeldByAnother",
                  {{'m', 120, 120, 0.05f}, {'p', Left, 0, 0.05f}, {'m', 220, 120, 0.05f}, {'r', Left, 0, 0.05f}},
                  {"a:Enter", "a:Down0", "a:Leave", "a:Up0", "b:Enter"},
                  false},
        EventCase{"Disabled", Click(), {}, true},
        // A press counts where the pointer is when the button goes down: a tap that comes with its move presses the
        // control it lands on, before that control is entered, and not the one the pointer comes from.
        EventCase{"TapThatComesWithItsMove",
                  {{'t', 120, 120, 0.05f}},
                  {"a:Down0", "a:Enter", "a:Click", "a:MouseClick", "a:Up0"},
                  false},
        EventCase{"TapThatComesWithItsMoveFromAnother",
                  {{'m', 120, 120, 0.05f}, {'t', 220, 120, 0.05f}},
                  {"a:Enter", "b:Down0", "b:Enter", "b:Click", "b:MouseClick", "b:Up0", "a:Leave"},
                  false}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

class ControlFocus : public GuiTest::EventFixture {};

TEST_F(ControlFocus, TabWalksTheEligibleTabStopsInOrderAndWraps)
{
    const Core::Ptr<Control> form = MakeControl("form", 0, 0, 400, 400);
    const Core::Ptr<Control> first = MakeControl("first", 0, 0, 10, 10);
    const Core::Ptr<Control> second = MakeControl("second", 20, 0, 10, 10);
    const Core::Ptr<Control> third = MakeControl("third", 40, 0, 10, 10);
    const Core::Ptr<Control> skipped = MakeControl("skipped", 60, 0, 10, 10);
    for (const Core::Ptr<Control>& child : {first, second, third})
        ASSERT_TRUE(form->AddControl(child));
    skipped->SetTabStop(false);
    ASSERT_TRUE(form->AddControl(skipped));
    // Each newcomer has index 0 and sorts right after the first member.
    ASSERT_EQ(form->GetTabOrder().size(), 3u);
    EXPECT_EQ(form->GetTabOrder()[0], first);
    EXPECT_EQ(form->GetTabOrder()[1], third);
    EXPECT_EQ(form->GetTabOrder()[2], second);
    ASSERT_TRUE(hud->AddForm(form));
    Frame();
    EXPECT_EQ(hud->GetActiveForm(), form.Get());
    EXPECT_EQ(hud->GetFocusedControl(), first.Get());  // the first update focuses the first tab stop

    std::vector<std::string> focused;
    third->SetEnabled(false);
    for (int i = 0; i < 3; ++i) {
        Tap(GuiTest::VkTab);
        focused.push_back(hud->GetFocusedControl() != nullptr ? hud->GetFocusedControl()->GetName().c_str() : "-");
        EXPECT_EQ(first->GetFocused() + second->GetFocused(), 1);
    }
    EXPECT_EQ(focused, (std::vector<std::string>{"second", "first", "second"}));

    // With no eligible tab stop, Tab changes nothing.
    first->SetVisible(false);
    second->SetEnabled(false);
    Tap(GuiTest::VkTab);
    EXPECT_EQ(form->GetTabCursor(), 2);
}

TEST_F(ControlFocus, DestroyingTheFocusedChildLeavesTabToTheOthers)
{
    const Core::Ptr<Control> form = MakeControl("form", 0, 0, 400, 400);
    const Core::Ptr<Control> first = MakeControl("first", 0, 0, 10, 10);
    const Core::Ptr<Control> second = MakeControl("second", 20, 0, 10, 10);
    const Core::Ptr<Control> third = MakeControl("third", 40, 0, 10, 10);
    for (const Core::Ptr<Control>& child : {first, second, third})
        ASSERT_TRUE(form->AddControl(child));
    ASSERT_TRUE(hud->AddForm(form));
    Frame();
    Tap(GuiTest::VkTab);
    ASSERT_EQ(hud->GetFocusedControl(), third.Get());

    third->Destroy();
    Frame();  // queued and taken out of the GUI at the end of the frame
    EXPECT_EQ(hud->GetFocusedControl(), nullptr);
    EXPECT_FALSE(hud->IsRegistered(third.Get()));
    Frame();  // the form drops it at its next update
    EXPECT_EQ(third->GetParent(), nullptr);
    EXPECT_EQ(form->GetChildren().size(), 2u);

    std::vector<std::string> focused;
    for (int i = 0; i < 3; ++i) {
        Tap(GuiTest::VkTab);
        focused.push_back(hud->GetFocusedControl()->GetName().c_str());
    }
    EXPECT_EQ(focused, (std::vector<std::string>{"first", "second", "first"}));
}

// The focused child of a form that is hidden or disabled hands the focus to the next eligible tab stop after the
// tab cursor (wrapping, skipping ineligible ones); with none eligible the focus stays. No event is raised.
struct FocusPassCase {
    const char* name;
    int tabs;                // Tab presses after the first update, which focuses "a"
    const char* ineligible;  // children hidden before the change, by name
    const char* changed;
    char change;  // 'h' hide, 'd' disable, 's' show (already shown)
    const char* focusedAfter;
};

class FocusPass : public GuiTest::EventFixture, public ::testing::WithParamInterface<FocusPassCase> {};

TEST_P(FocusPass, GoesToTheNextEligibleTabStop)
{
    const FocusPassCase& c = GetParam();
    const Core::Ptr<Control> form = MakeControl("form", 0, 0, 400, 400);
    std::vector<Core::Ptr<Control>> children;
    for (const char* name : {"a", "b", "c"}) {
        children.push_back(MakeControl(name, static_cast<float>(20 * children.size()), 0, 10, 10));
        children.back()->SetTabIndex(static_cast<int32_t>(children.size()));
        ASSERT_TRUE(form->AddControl(children.back()));
    }
    ASSERT_TRUE(hud->AddForm(form));
    Recorder recorder;
    for (const Core::Ptr<Control>& child : children)
        recorder.Watch(*child);
    Frame();
    for (int i = 0; i < c.tabs; ++i)
        Tap(GuiTest::VkTab);
    for (const char* name = c.ineligible; *name != '\0'; ++name)
        form->FindChild(Core::String(std::string(1, *name)))->SetVisible(false);
    Control* changed = form->FindChild(Core::String(c.changed));
    ASSERT_EQ(hud->GetFocusedControl(), changed);

    if (c.change == 'd')
        changed->SetEnabled(false);
    else
        changed->SetVisible(c.change == 's');
    Control* expected = form->FindChild(Core::String(c.focusedAfter));
    EXPECT_EQ(hud->GetFocusedControl(), expected);
    for (const Core::Ptr<Control>& child : children)
        EXPECT_EQ(child->GetFocused(), child.Get() == expected) << child->GetName().c_str();
    Frames(2);
    EXPECT_TRUE(recorder.Take().empty());

    // Tab goes on from the new focus.
    if (changed != expected) {
        Tap(GuiTest::VkTab);
        EXPECT_NE(hud->GetFocusedControl(), changed);
    }
}

INSTANTIATE_TEST_SUITE_P(Gui, FocusPass,
                         ::testing::Values(FocusPassCase{"HiddenGoesToTheNext", 1, "", "b", 'h', "c"},
                                           FocusPassCase{"DisabledLastWrapsToTheFirst", 2, "", "c", 'd', "a"},
                                           FocusPassCase{"HiddenSkipsAnIneligible", 0, "b", "a", 'h', "c"},
                                           FocusPassCase{"ShownAgainStillPasses", 0, "", "a", 's', "b"},
                                           FocusPassCase{"NoneEligibleKeepsIt", 1, "ac", "b", 'h', "b"},
                                           FocusPassCase{"NoneEligibleKeepsItDisabled", 1, "ac", "b", 'd', "b"}),
                         [](const ::testing::TestParamInfo<FocusPassCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ControlFocus, EnterClicksTheFocusedControlOnlyWhenItsFlagIsSet)
{
    const Core::Ptr<Control> form = MakeControl("form", 0, 0, 400, 400);
    const Core::Ptr<Control> child = MakeControl("child", 0, 0, 10, 10);
    ASSERT_TRUE(form->AddControl(child));
    ASSERT_TRUE(hud->AddForm(form));
    Recorder recorder;
    recorder.Watch(*child);
    Frame();
    ASSERT_TRUE(child->GetFocused());
    Tap(GuiTest::VkReturn);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"child:Click"}));
    child->SetEnterClicks(false);
    Tap(GuiTest::VkReturn);
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(ControlFocus, PressingAnotherFormActivatesItAndBringsItToTheFront)
{
    const Core::Ptr<Control> back = MakeControl("back", 0, 0, 300, 300);
    const Core::Ptr<Control> front = MakeControl("front", 200, 200, 300, 300);
    const Core::Ptr<Control> child = MakeControl("child", 10, 10, 50, 50);
    ASSERT_TRUE(back->AddControl(child));
    ASSERT_TRUE(hud->AddForm(back));
    ASSERT_TRUE(hud->AddForm(front));
    Frame();
    ASSERT_EQ(hud->GetActiveForm(), front.Get());

    MoveTo(20, 20);
    Button(Left, true);
    EXPECT_EQ(hud->GetActiveForm(), back.Get());
    EXPECT_TRUE(back->GetFocused());
    EXPECT_FALSE(front->GetFocused());
    EXPECT_EQ(hud->GetSelectedControl(), child.Get());
    EXPECT_EQ(back->GetActiveChild(), child.Get());
    Button(Left, false);
    EXPECT_EQ(hud->GetTopLevelControls().back(), back);
    // Now on top where they overlap.
    MoveTo(250, 250);
    Frame();
    EXPECT_EQ(hud->GetHoveredControl(), back.Get());
}

class ShownCounter : public GUI::Form {
public:
    void OnShown() override { ++shown; }
    int shown = 0;
};

TEST_F(ControlFocus, AddingAFormShowsItAndActivatesIt)
{
    const Core::Ptr<ShownCounter> first(new ShownCounter());
    const Core::Ptr<ShownCounter> second(new ShownCounter());
    ASSERT_TRUE(hud->AddForm(Core::Ptr<Control>(first.Get())));
    EXPECT_EQ(first->shown, 1);
    EXPECT_EQ(hud->GetActiveForm(), first.Get());
    EXPECT_EQ(hud->GetFocusedControl(), first.Get());

    ASSERT_TRUE(hud->AddForm(Core::Ptr<Control>(second.Get())));
    EXPECT_FALSE(hud->AddForm(Core::Ptr<Control>(second.Get())));
    EXPECT_EQ(second->shown, 1);
    EXPECT_EQ(hud->GetActiveForm(), second.Get());
    EXPECT_EQ(hud->GetFocusedControl(), second.Get());

    // A plain control is added and activated without the form's hook.
    const Core::Ptr<Control> plain = MakeControl("plain", 0, 0, 10, 10);
    ASSERT_TRUE(hud->AddForm(plain));
    EXPECT_EQ(hud->GetActiveForm(), plain.Get());
    EXPECT_TRUE(plain->GetFocused());
    EXPECT_EQ(first->shown + second->shown, 2);
}

class FlashCounter : public Control {
public:
    FlashCounter() : Control(Math::Vector2D(500, 500), Math::Vector2D(100, 100)) { SetName(Core::String("modal")); }
    void Flash() override { ++flashes; }
    int flashes = 0;
};

TEST_F(ControlFocus, AModalFormTakesThePressesOfOtherFormsAndFlashes)
{
    const Core::Ptr<Control> other = MakeControl("other", 0, 0, 300, 300);
    const Core::Ptr<FlashCounter> modal(new FlashCounter());
    const Core::Ptr<Control> child = MakeControl("child", 10, 10, 50, 50);
    const Core::Ptr<Control> grandChild = MakeControl("grandChild", 5, 5, 20, 20);
    ASSERT_TRUE(child->AddControl(grandChild));
    ASSERT_TRUE(modal->AddControl(child));
    ASSERT_TRUE(hud->AddForm(other));
    ASSERT_TRUE(hud->AddForm(Core::Ptr<Control>(modal.Get())));
    hud->SetModalForm(modal.Get());
    Recorder recorder;
    recorder.Watch(*other);
    recorder.Watch(*child);
    recorder.Watch(*grandChild);
    Frame();

    MoveTo(100, 100);
    Button(Left, true);
    Button(Left, false);
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_EQ(modal->flashes, 1);
    EXPECT_EQ(hud->GetActiveForm(), modal.Get());

    // A direct child of the modal form works; its own child does not.
    MoveTo(520, 520);
    Button(Left, true);
    Button(Left, false);
    EXPECT_EQ(modal->flashes, 2);
    MoveTo(550, 550);
    Button(Left, true);
    Button(Left, false);
    EXPECT_EQ(recorder.Take(),
              (std::vector<std::string>{"child:Enter", "child:Down0", "child:Click", "child:MouseClick", "child:Up0"}));
}

TEST_F(ControlFocus, HandlersAreKeptOncePerTargetAndFunction)
{
    const Core::Ptr<Control> control = MakeControl("c", 0, 0, 10, 10);
    Recorder recorder, other;
    recorder.Watch(*control);
    recorder.Watch(*control);
    other.Watch(*control);
    EXPECT_EQ(control->GetEvent(Control::Click).GetCount(), 2u);
    control->OnClick();
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"c:Click"}));
    EXPECT_EQ(other.Take(), (std::vector<std::string>{"c:Click"}));
}

}  // namespace
