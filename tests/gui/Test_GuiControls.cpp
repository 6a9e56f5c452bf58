// The control tree under the GUI root: attaching, detaching and moving children, refusing cycles, absolute, client
// and visible rectangles, effective state, hit testing and the z order the draw-order stamps give.

#include "tests/gui/GuiTestSupport.h"

#include "gui/Gui_Control.h"
#include "gui/Gui_Cursor.h"
#include "gui/Gui_CursorManager.h"

#include <gtest/gtest.h>

namespace {

using GUI::Control;
using GUI::NRectangle;

// Position is in the parent's coordinates and stays so after attaching. The control belongs to no
// tree until a test passes it to AddControl or AddForm.
Core::Ptr<Control> MakeControl(float x, float y, float w, float h)
{
    return Core::Ptr<Control>(new Control(Math::Vector2D(x, y), Math::Vector2D(w, h)));
}

// Writes the values in the order EXPECT_RECT takes them, so a failure message can be compared with
// the expected numbers position by position.
std::string Describe(const NRectangle& r)
{
    return std::to_string(r.GetLeft()) + ", " + std::to_string(r.GetBottom()) + ", " + std::to_string(r.GetWidth()) +
           ", " + std::to_string(r.GetHeight());
}

// A macro, so that a failure is reported at the test's own line. On failure `actual` is evaluated
// a second time for the message, so it must be an expression without side effects.
#define EXPECT_RECT(actual, l, b, w, h) EXPECT_FALSE((actual).IsDifferent(NRectangle(l, b, w, h))) << Describe(actual)

class ControlTree : public GuiTest::HudFixture {};

TEST_F(ControlTree, ChildRectanglesFollowTheParentAndAreClippedByIt)
{
    // Covers x 100 to 400 and y 200 to 400; the clipped results below follow from these edges.
    const Core::Ptr<Control> form = MakeControl(100, 200, 300, 200);
    const Core::Ptr<Control> child = MakeControl(10, 10, 50, 40);
    const Core::Ptr<Control> outside = MakeControl(400, 10, 50, 40);
    const Core::Ptr<Control> straddling = MakeControl(280, 190, 50, 40);
    ASSERT_TRUE(hud->AddForm(form));
    ASSERT_TRUE(form->AddControl(child));
    ASSERT_TRUE(form->AddControl(outside));
    ASSERT_TRUE(form->AddControl(straddling));
    EXPECT_RECT(child->GetRectangle(), 110, 210, 50, 40);
    // Starts at x = 100 + 400 = 500, past the form's right edge at 400. With nothing left to show,
    // the rectangle is all zeros and does not keep its position.
    EXPECT_RECT(outside->GetVisibleRectangle(), 0, 0, 0, 0);
    // Lies at (380, 390) and would reach (430, 430); cut at the form's corner (400, 400), it keeps
    // 20 × 10.
    EXPECT_RECT(straddling->GetVisibleRectangle(), 380, 390, 20, 10);

    // Moving the parent keeps the children's positions; their rectangles follow.
    form->SetPosition(Math::Vector2D(0, 0));
    EXPECT_EQ(child->GetPosition().x, 10.0f);
    EXPECT_RECT(child->GetRectangle(), 10, 10, 50, 40);
    EXPECT_RECT(straddling->GetVisibleRectangle(), 280, 190, 20, 10);

    // Clip mode 0: neither clipped nor hit-tested against the parent.
    outside->SetClipMode(Control::ClipNone);
    // Recomputes the rectangles under the new clip mode before the visible one is read.
    outside->UpdateRectangles();
    EXPECT_RECT(outside->GetVisibleRectangle(), 400, 10, 50, 40);
    // Inside the control (400 to 450, 10 to 50) but outside the form, which now ends at x = 300.
    // Only the mouse is updated here: IsUnderMouse answers without a frame of the root.
    MoveMouse(420, 20);
    EXPECT_TRUE(outside->IsUnderMouse());
    outside->SetClipMode(Control::ClipVisibleClient);
    // The hit test follows the clip mode at once, with no UpdateRectangles call in between.
    EXPECT_FALSE(outside->IsUnderMouse());
}

TEST_F(ControlTree, AddingAnAncestorOrATopLevelControlIsRefused)
{
    const Core::Ptr<Control> a = MakeControl(0, 0, 100, 100);
    const Core::Ptr<Control> b = MakeControl(0, 0, 50, 50);
    const Core::Ptr<Control> c = MakeControl(0, 0, 20, 20);
    ASSERT_TRUE(a->AddControl(b));
    ASSERT_TRUE(b->AddControl(c));
    // The chain is a, b, c from the top, so taking in the grandparent, the parent or the control
    // itself would close a loop.
    EXPECT_FALSE(c->AddControl(a));
    EXPECT_FALSE(c->AddControl(b));
    EXPECT_FALSE(b->AddControl(b));
    EXPECT_FALSE(b->AddControl(c));  // already its child
    EXPECT_FALSE(a->AddControl(nullptr));
    // The refused calls have left the tree as it was.
    EXPECT_EQ(c->GetParent(), b.Get());
    EXPECT_TRUE(c->GetChildren().empty());

    const Core::Ptr<Control> form = MakeControl(0, 0, 10, 10);
    ASSERT_TRUE(hud->AddForm(form));
    // A top-level control has a null parent, as a detached one has, so the parent pointer alone
    // can't tell that it is already taken.
    EXPECT_FALSE(a->AddControl(form));
    EXPECT_FALSE(hud->AddForm(form));
    EXPECT_FALSE(hud->AddForm(b));  // has a parent
    EXPECT_EQ(form->GetParent(), nullptr);
}

TEST_F(ControlTree, ReparentingMovesTheChildAndItsRegistration)
{
    const Core::Ptr<Control> first = MakeControl(0, 0, 200, 200);
    const Core::Ptr<Control> second = MakeControl(500, 0, 200, 200);
    // A raw pointer, valid only while some parent holds the child: the local references end with
    // the block below.
    Control* child = nullptr;
    {
        const Core::Ptr<Control> made = MakeControl(10, 10, 20, 20);
        child = made.Get();
        const Core::Ptr<Control> grandChild = MakeControl(1, 1, 5, 5);
        ASSERT_TRUE(made->AddControl(grandChild));
        ASSERT_TRUE(first->AddControl(made));
    }
    // The tree was built before it came into the GUI, so adding its root has to register the
    // descendants too.
    ASSERT_TRUE(hud->AddForm(first));
    EXPECT_TRUE(hud->IsRegistered(child));
    EXPECT_TRUE(hud->IsRegistered(child->GetChildren()[0].Get()));

    // The temporary reference keeps the child alive while it passes from one parent to the other.
    ASSERT_TRUE(second->AddControl(Core::Ptr<Control>(child)));  // second is not in the GUI
    EXPECT_TRUE(first->GetChildren().empty());
    EXPECT_EQ(child->GetParent(), second.Get());
    // The child keeps its position (10, 10), now measured from the second parent: 500 + 10 = 510.
    EXPECT_RECT(child->GetRectangle(), 510, 10, 20, 20);
    EXPECT_FALSE(hud->IsRegistered(child));
    EXPECT_FALSE(hud->IsRegistered(child->GetChildren()[0].Get()));

    ASSERT_TRUE(first->AddControl(Core::Ptr<Control>(child)));
    EXPECT_TRUE(hud->IsRegistered(child));
    EXPECT_TRUE(second->GetChildren().empty());
    EXPECT_FALSE(second->RemoveControl(child));
}

TEST_F(ControlTree, RemovingAChildUnregistersItsTreeAndClearsTheSlots)
{
    const Core::Ptr<Control> form = MakeControl(0, 0, 200, 200);
    const Core::Ptr<Control> child = MakeControl(10, 10, 50, 50);
    const Core::Ptr<Control> grandChild = MakeControl(5, 5, 10, 10);
    ASSERT_TRUE(child->AddControl(grandChild));
    ASSERT_TRUE(hud->AddForm(form));
    ASSERT_TRUE(form->AddControl(child));
    // The focus is on the grandchild, so removing the child must also clear slots that point
    // deeper into its tree.
    hud->SetFocusedControl(grandChild.Get());
    ASSERT_TRUE(hud->IsRegistered(grandChild.Get()));

    EXPECT_TRUE(form->RemoveControl(child.Get()));
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_FALSE(hud->IsRegistered(child.Get()));
    EXPECT_FALSE(hud->IsRegistered(grandChild.Get()));
    EXPECT_EQ(hud->GetFocusedControl(), nullptr);
    EXPECT_FALSE(form->RemoveControl(child.Get()));
}

TEST_F(ControlTree, EffectiveVisibilityEnabledStateAndOpacityComeThroughTheParents)
{
    const Core::Ptr<Control> parent = MakeControl(0, 0, 100, 100);
    const Core::Ptr<Control> child = MakeControl(0, 0, 10, 10);
    ASSERT_TRUE(parent->AddControl(child));
    child->SetOpacity(1.7f);
    EXPECT_EQ(child->GetOpacity(), 1.0f);
    child->SetOpacity(-2.0f);
    EXPECT_EQ(child->GetOpacity(), 0.0f);
    child->SetOpacity(0.5f);
    parent->SetOpacity(0.5f);
    // The opacities multiply along the parents: 0.5 × 0.5.
    EXPECT_FLOAT_EQ(child->GetEffectiveOpacity(), 0.25f);

    parent->SetVisible(false);
    // The child's own flag is untouched; only the effective state takes the parent into account.
    EXPECT_TRUE(child->GetVisible());
    EXPECT_FALSE(child->IsEffectivelyVisible());
    parent->SetEnabled(false);
    EXPECT_FALSE(child->IsEffectivelyEnabled());
    parent->SetEnabled(true);
    // The parent is still hidden here, so visibility plays no part in the effective enabled state.
    EXPECT_TRUE(child->IsEffectivelyEnabled());
}

TEST_F(ControlTree, TheTopMostControlUnderTheMouseIsPickedByUpdateOrder)
{
    const Core::Ptr<Control> back = MakeControl(0, 0, 300, 300);
    const Core::Ptr<Control> front = MakeControl(100, 100, 300, 300);
    const Core::Ptr<Control> child = MakeControl(10, 10, 50, 50);
    ASSERT_TRUE(hud->AddForm(back));
    ASSERT_TRUE(hud->AddForm(front));
    ASSERT_TRUE(back->AddControl(child));

    // The forms overlap from 100 to 300 on both axes.
    MoveMouse(150, 150);  // over both forms; the later one is on top
    hud->Update(1.0f / 60);
    EXPECT_EQ(hud->GetHoveredControl(), front.Get());
    MoveMouse(20, 20);  // the child over its parent
    hud->Update(1.0f / 60);
    EXPECT_EQ(hud->GetHoveredControl(), child.Get());

    // Brought to the front, the first form lies over the second.
    hud->RequestBringToFront(back.Get());
    MoveMouse(150, 150);
    hud->Update(1.0f / 60);
    // The last entry of the list is the topmost control. One update both applies the request and
    // picks by the new order.
    EXPECT_EQ(hud->GetTopLevelControls().back(), back);
    EXPECT_EQ(hud->GetHoveredControl(), back.Get());

    // A hidden or disabled control is not picked.
    back->SetEnabled(false);
    hud->Update(1.0f / 60);
    EXPECT_EQ(hud->GetHoveredControl(), front.Get());
    front->SetVisible(false);
    hud->Update(1.0f / 60);
    // The back form is still disabled, so neither form can be picked.
    EXPECT_EQ(hud->GetHoveredControl(), nullptr);
}

TEST_F(ControlTree, BringingAChildToFrontReordersItsSiblingsAtTheNextUpdate)
{
    const Core::Ptr<Control> form = MakeControl(0, 0, 300, 300);
    const Core::Ptr<Control> a = MakeControl(10, 10, 100, 100);
    const Core::Ptr<Control> b = MakeControl(50, 50, 100, 100);
    ASSERT_TRUE(hud->AddForm(form));
    ASSERT_TRUE(form->AddControl(a));
    ASSERT_TRUE(form->AddControl(b));
    // In the overlap of the two siblings, which runs from 50 to 110 on both axes.
    MoveMouse(60, 60);
    hud->Update(1.0f / 60);
    EXPECT_EQ(hud->GetHoveredControl(), b.Get());
    EXPECT_GT(b->GetDrawOrder(), a->GetDrawOrder());

    form->BringChildToFront(a.Get());
    hud->Update(1.0f / 60);
    EXPECT_EQ(form->GetChildren().back(), a);
    EXPECT_EQ(hud->GetHoveredControl(), a.Get());
}

TEST_F(ControlTree, TheDefaultCursorShowsWhereNoControlIsAndTheHoveredControlsCursorOverIt)
{
    GUI::CursorManager* manager = GUI::CursorManager::GetInstance();
    // The manager reached globally is the one this root owns, so the checks below see what the
    // root sets.
    ASSERT_EQ(manager, hud->GetCursorManager());
    const Core::Ptr<Control> form = MakeControl(100, 100, 100, 100);
    ASSERT_TRUE(hud->AddForm(form));
    MoveMouse(10, 10);
    hud->Update(1.0f / 60);
    EXPECT_EQ(manager->GetCursor(), hud->GetDefaultCursor());
    hud->SetShowDefaultCursor(false);
    hud->Update(1.0f / 60);
    EXPECT_EQ(manager->GetCursor(), nullptr);

    // Picked in one frame, the control hands its cursor over in its update of the next.
    MoveMouse(150, 150);
    hud->Update(1.0f / 60);
    EXPECT_EQ(hud->GetHoveredControl(), form.Get());
    // The default cursor is still switched off, so there is no cursor at all during this one
    // frame.
    EXPECT_EQ(manager->GetCursor(), nullptr);
    hud->Update(1.0f / 60);
    EXPECT_EQ(manager->GetCursor(), form->GetCursor());
}

TEST_F(ControlTree, ADestroyedTopLevelControlLeavesAtTheNextUpdate)
{
    Control* watched = nullptr;
    {
        const Core::Ptr<Control> form = MakeControl(0, 0, 100, 100);
        watched = form.Get();
        ASSERT_TRUE(hud->AddForm(form));
    }
    // From here the root's list holds the reference that keeps the control alive, which makes the
    // raw pointer usable.
    hud->SetFocusedControl(watched);
    watched->Destroy();
    hud->Update(1.0f / 60);  // detached at the end of this frame
    EXPECT_FALSE(hud->IsRegistered(watched));
    EXPECT_EQ(hud->GetFocusedControl(), nullptr);
    // Detached but still listed, so the control was alive for the checks above.
    ASSERT_EQ(hud->GetTopLevelControls().size(), 1u);
    // Counted between the two updates, so that the drop can only come from the second one.
    const int alive = Core::Object::GetLiveCount();
    hud->Update(1.0f / 60);  // and leaves the list, its last reference with it
    EXPECT_TRUE(hud->GetTopLevelControls().empty());
    EXPECT_LT(Core::Object::GetLiveCount(), alive);
}

TEST_F(ControlTree, AControlReleasedWhileQueuedForDestructionLeavesNoDanglingEntry)
{
    const Core::Ptr<Control> form = MakeControl(0, 0, 100, 100);
    ASSERT_TRUE(hud->AddForm(form));
    {
        const Core::Ptr<Control> child = MakeControl(0, 0, 10, 10);
        ASSERT_TRUE(form->AddControl(child));
        child->Destroy();
        // The form gives up its reference and the local one ends with the block, both before the
        // update that handles the queued destruction.
        form->RemoveControl(child.Get());
    }
    hud->Update(1.0f / 60);  // nothing left to detach
    // Only the form remains registered.
    EXPECT_EQ(hud->GetRegisteredControls().size(), 1u);
}

}  // namespace
