/*
 * Runs a tree of GUI controls, in which a parent owns its children by counted pointers and a child
 * knows its parent by a plain one. Each frame Update settles changes put off earlier, turns keys
 * and mouse into event calls, updates the children and then draws. Visibility, enabling, opacity
 * and absolute position are worked out by walking up the parents, while clip rectangles are stored
 * and refreshed from the parent downward. Focus moves along the parent's tab order, with the HUD
 * told who holds it.
 */
#include "gui/Gui_Control.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_HandleTable.h"
#include "core/Core_ScriptUserdata.h"
#include "engine/Engine_BitmapFont.h"
#include "gui/Gui_Cursor.h"
#include "gui/Gui_CursorManager.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_RadioButton.h"
#include "gui/Gui_Resources.h"
#include "input/Input_KeyCodes.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"

#include <algorithm>
#include <cmath>

namespace GUI {

CORE_REGISTER_CLASS(Control, "GUI::Control");

namespace {

// Shared by the whole process and raised by 1 in every Control::Update. A float counts exactly in
// ones up to 16777216, so it has to be set back through SetDrawCounter well before that.
float drawCounter = 0.0f;

constexpr int LeftButton = 0, MiddleButton = 1, RightButton = 2;

const NRectangle NoRectangle(0.0f, 0.0f, 0.0f, 0.0f);

NRectangle ScreenRectangle()
{
    return NRectangle(0.0f, 0.0f, static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
}

// The HUD's modal test: no modal form, or the control is it or one of its direct children.
bool PassesModalTest(const Control* control, const HUD& hud)
{
    const Control* modal = hud.GetModalForm();
    return modal == nullptr || modal == control || modal == control->GetParent();
}

// Erasing may drop the last reference to the control, so a caller that goes on using it must hold
// one of its own, as RemoveControl does.
template <class T>
void EraseAll(std::vector<T>& list, const Control* control)
{
    list.erase(std::remove_if(list.begin(), list.end(), [control](const T& entry) { return entry == control; }),
               list.end());
}

bool Contains(const std::vector<Core::Ptr<Control>>& list, const Control* control)
{
    return std::any_of(list.begin(), list.end(), [control](const Core::Ptr<Control>& c) { return c == control; });
}

// NaN and infinity are refused at the door, since one such value would spread from a position or
// size into the rectangles of the whole subtree.
bool ReadFinite(Core::File& file, float& value)
{
    return file.ReadFloat(value) && std::isfinite(value);
}

bool ReadVector(Core::File& file, Math::Vector2D& value)
{
    return ReadFinite(file, value.x) && ReadFinite(file, value.y);
}

bool ReadColour(Core::File& file, Math::Color& value)
{
    return ReadFinite(file, value.r) && ReadFinite(file, value.g) && ReadFinite(file, value.b) &&
           ReadFinite(file, value.a);
}

void WriteVector(Core::File& file, const Math::Vector2D& value)
{
    file.WriteFloat(value.x);
    file.WriteFloat(value.y);
}

void WriteColour(Core::File& file, const Math::Color& value)
{
    file.WriteFloat(value.r);
    file.WriteFloat(value.g);
    file.WriteFloat(value.b);
    file.WriteFloat(value.a);
}

// The count comes first, then the references, which is the form LoadChildren reads.
void WriteList(Core::File& file, const std::vector<Core::Ptr<Control>>& list)
{
    file.WriteInt32(static_cast<int32_t>(list.size()));
    for (const Core::Ptr<Control>& control : list)
        file.WriteObject(control.Get());
}

// An object reference that must be null or of class T; false on anything else.
template <class T>
bool ReadTyped(Core::File& file, T*& out, bool owned)
{
    Core::Object* object = owned ? file.ReadOwnedObject() : file.ReadObject();
    out = dynamic_cast<T*>(object);
    // Three cases: a stored null passes with out null, an object of class T passes, and an object
    // of another class fails because the cast gave null while the object is there.
    return !file.HasFailed() && (object == nullptr || out != nullptr);
}

}  // namespace

Control::Control(const Math::Vector2D& startPosition, const Math::Vector2D& size)
    : position(startPosition), width(size.x), height(size.y)
{
    cursor = new Cursor(GetCursorPath(Core::String("Arrow.png")));
    cursor->SetHotspot(Math::Vector2D(0.0f, HUD::DefaultCursorHotspotY));
    UpdateRectangles();
    drawOrder = 0.0f;
}

// A child may outlive its parent when something else holds it. Its plain parent pointer is cleared
// here, or its next walk up the tree would read freed memory.
Control::~Control()
{
    if (HUD* hud = GetHud())
        hud->OnControlDestroyed(this);
    for (const Core::Ptr<Control>& child : children)
        if (child->parent == this)
            child->parent = nullptr;
}

int Control::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "Control");
}

float Control::GetDrawCounter()
{
    return drawCounter;
}

void Control::SetDrawCounter(float value)
{
    drawCounter = value;
}

// The children's UpdatePosition lets them move what stands at their absolute position. The
// rectangles follow from the top down, because a child clips itself against its parent's visible
// rectangles.
void Control::SetPosition(const Math::Vector2D& value)
{
    position = value;
    for (const Core::Ptr<Control>& child : children)
        child->UpdatePosition();
    UpdateOwnRectangles();
    for (const Core::Ptr<Control>& child : children)
        child->UpdateRectangles();
}

void Control::SetText(const Core::String& value)
{
    text = value;
}

Core::String Control::GetText() const
{
    return text;
}

void Control::SetVisible(bool value)
{
    // Stored before the focus is moved: AdvanceTab's test reads it, so a control just hidden is
    // not chosen as the next stop.
    visible = value;
    // The focus leaves a control whose visibility is set, for the parent's next eligible tab stop; with none
    // eligible it stays.
    if (parent != nullptr && focused && enabled && parent->IsEffectivelyEnabled() && parent->AdvanceTab())
        parent->ApplyTabFocus();
}

void Control::SetFont(const Core::String& value)
{
    if (value == fontName)
        return;
    fontName = value;
    LoadFont();
    OnFontChanged();
}

void Control::LoadFont()
{
    font = GUI::LoadFont(fontName);
}

void Control::SetModulationColor(const Math::Color& colour)
{
    modulation = colour;
}

void Control::SetOpacity(float value)
{
    // std::clamp would let a NaN through, since its comparisons are all false, so NaN is turned
    // into 0 first.
    opacity = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    // Effective opacity is a product over the parents, so the whole subtree is told. Children are
    // pushed in reverse so that they are visited in list order: for A and B, B is pushed first and
    // A is popped first. The stack holds plain pointers, so an OnOpacityChanged must not drop a
    // control that is still waiting.
    std::vector<Control*> pending{this};
    while (!pending.empty()) {
        Control* control = pending.back();
        pending.pop_back();
        control->OnOpacityChanged();
        for (auto it = control->children.rbegin(); it != control->children.rend(); ++it)
            pending.push_back(it->Get());
    }
}

void Control::SetEnabled(bool value)
{
    // Stored first, so that the tab search and the OnEnabledChanged calls below work from the new
    // value.
    enabled = value;
    // The focus leaves a disabled control for the parent's next eligible tab stop; with none eligible it stays.
    // Unfocus does nothing on a disabled control, so its own flag is cleared here once another holds the focus.
    if (parent != nullptr && focused && (!value || !parent->IsEffectivelyEnabled()) && parent->AdvanceTab()) {
        parent->ApplyTabFocus();
        if (HUD* hud = GetHud(); hud == nullptr || hud->GetFocusedControl() != this)
            focused = false;
    }
    // The same walk as in SetOpacity: a descendant's effective state depends on this flag although
    // its own has not changed.
    std::vector<Control*> pending{this};
    while (!pending.empty()) {
        Control* control = pending.back();
        pending.pop_back();
        control->OnEnabledChanged();
        for (auto it = control->children.rbegin(); it != control->children.rend(); ++it)
            pending.push_back(it->Get());
    }
}

void Control::UpdatePosition()
{
    for (const Core::Ptr<Control>& child : children)
        child->UpdatePosition();
}

void Control::StampDrawOrder()
{
    drawOrder = drawCounter;
}

void Control::UpdateClientRectangle()
{
    clientRectangle = rectangle;
}

Control* Control::GetRoot()
{
    Control* root = this;
    while (root->parent != nullptr)
        root = root->parent;
    return root;
}

// The HUD is read from the topmost control alone, so moving a subtree needs no update of its
// members. The result can be null, and callers test for it.
HUD* Control::GetHud() const
{
    const Control* top = this;
    while (top->parent != nullptr)
        top = top->parent;
    if (top->root != nullptr)
        return top->root;
    // Entry point: a control outside every tree (being built, or dropped) sees the process's GUI root.
    return HUD::GetInstance();
}

Graphics* Control::GetGraphics() const
{
    if (const HUD* hud = GetHud())
        return hud->GetGraphics();
    // Entry point: without a GUI root a control draws with the process's drawing context.
    return Graphics::GetInstance();
}

CursorManager* Control::GetCursorManager() const
{
    if (const HUD* hud = GetHud())
        return hud->GetCursorManager();
    // Entry point: without a GUI root a control sets the process's cursor.
    return CursorManager::GetInstance();
}

// Strict: a control is not its own ancestor, and null gives false.
bool Control::IsAncestorOf(const Control* control) const
{
    for (const Control* c = control != nullptr ? control->parent : nullptr; c != nullptr; c = c->parent)
        if (c == this)
            return true;
    return false;
}

// Searches the direct children and returns the first match in list order, an order that
// BringChildToFront changes.
Control* Control::FindChild(const Core::String& childName) const
{
    for (const Core::Ptr<Control>& child : children)
        if (child->name == childName)
            return child.Get();
    return nullptr;
}

bool Control::AddControl(const Core::Ptr<Control>& child)
{
    HUD* hud = GetHud();
    // Refuses null, itself, its own ancestor, a control that is already its child and one the HUD
    // holds at top level. An ancestor as child would close a ring, and the walks up the parents
    // would not end.
    if (child == nullptr || child == this || child->IsAncestorOf(this) || child->parent == this ||
        (hud != nullptr && hud->IsTopLevel(child.Get())))
        return false;
    const Core::Ptr<Control> held = child;  // the old parent may hold the last reference
    // The old parent lets go first, so that the child does not stand in two lists of children.
    if (child->parent != nullptr)
        child->parent->RemoveControl(child.Get());
    child->parent = this;
    children.push_back(child);
    if (child->tabStop)
        tabOrder.push_back(child);
    // The child's tab index decides its place; with an equal index it goes after those already
    // there.
    SortTabOrder();
    child->UpdatePosition();
    child->UpdateRectangles();
    lastAddedChild = child.Get();
    // A tree still being built outside the HUD is not registered at this point.
    if (hud != nullptr && hud->IsTopLevel(GetRoot()))
        hud->RegisterTree(child.Get());
    return true;
}

bool Control::RemoveControl(Control* child)
{
    if (child == nullptr || child->parent != this)
        return false;
    // Erasing the child from the list may drop its last reference, and it is still used below.
    const Core::Ptr<Control> held(child);
    DetachChild(child);
    EraseAll(children, child);
    if (HUD* hud = GetHud())
        hud->UnregisterTree(child);
    child->parent = nullptr;
    // With no parent left, the visible rectangles go back to the unclipped ones.
    child->UpdateRectangles();
    return true;
}

// Clears what the parent keeps about the child besides the list of children. lastAddedChild and
// activeChild are plain pointers and would dangle once the child is gone.
void Control::DetachChild(Control* child)
{
    EraseAll(tabOrder, child);
    EraseAll(pendingRemovals, child);
    SortTabOrder();
    if (lastAddedChild == child)
        lastAddedChild = nullptr;
    if (activeChild == child)
        activeChild = nullptr;
    if (childToFront == child)
        childToFront.Reset();
}

// Just notes the request; Update carries it out. One request is held, so a later call replaces an
// earlier one.
void Control::BringChildToFront(Control* child)
{
    childToFront = child;
}

// After sorting, the indices are rewritten as 0, 1, 2 and so on: 0, 5, 5 becomes 0, 1, 2. A
// member's tabIndex is then its place in tabOrder, which OnMouseDown relies on when it passes the
// index to SelectTab.
void Control::SortTabOrder()
{
    std::stable_sort(tabOrder.begin(), tabOrder.end(), [](const Core::Ptr<Control>& a, const Core::Ptr<Control>& b) {
        return a->tabIndex < b->tabIndex;
    });
    for (std::size_t i = 0; i < tabOrder.size(); ++i)
        tabOrder[i]->tabIndex = static_cast<int32_t>(i);
}

// Hands the control to the HUD's queue and changes nothing in the tree itself; without a HUD the
// call does nothing.
void Control::Destroy()
{
    if (HUD* hud = GetHud())
        hud->QueueDestroy(this);
}

// A child is not taken out of its parent's list here, since the parent may be walking that list.
// It is noted once in pendingRemovals, and the parent's next Update removes it before its child
// loop.
void Control::DestroyNow()
{
    HUD* hud = GetHud();
    if (hud != nullptr)
        hud->UnregisterTree(this);
    if (parent != nullptr) {
        if (!Contains(parent->pendingRemovals, this))
            parent->pendingRemovals.push_back(Core::Ptr<Control>(this));
    } else if (hud != nullptr) {
        hud->RemoveTopLevel(this);
    }
    if (hud != nullptr)
        hud->ForgetControl(this);
}

void Control::Update(float dt)
{
    const Core::Ptr<Control> self(this);  // a control may drop the last other reference to itself
    // The request may name a control that has left since, or was not a child at all, so the list
    // is checked. The last child is updated last and so gets the highest draw order among its
    // siblings.
    if (childToFront != nullptr && Contains(children, childToFront.Get())) {
        const Core::Ptr<Control> front = childToFront;
        EraseAll(children, front.Get());
        children.push_back(front);
        childToFront.Reset();
    }
    // Stamped before the children are updated, so a parent lies below them although its Draw runs
    // after theirs: a form at 5 has its first child at 6, that child's own child at 7 and the
    // second child at 8.
    drawCounter += 1.0f;
    StampDrawOrder();
    if (!pendingRemovals.empty()) {
        std::vector<Core::Ptr<Control>> removals;
        // Swapped out before the loop, because RemoveControl erases from pendingRemovals and would
        // upset a walk over that list.
        removals.swap(pendingRemovals);
        for (const Core::Ptr<Control>& removed : removals)
            if (removed != this)
                RemoveControl(removed.Get());
    }
    // Put off to the first update, so that the tab stops and radio buttons added after
    // construction are there to choose from.
    if (firstUpdatePending) {
        FocusFirstTab();
        RadioButton::ApplyGroupDefault(*this);
        firstUpdatePending = false;
    }
    HUD* hud = GetHud();
    mouseOver = hud != nullptr && hud->GetHoveredControl() == this;
    mousePosition = GUI::GetMousePosition();
    if (hud != nullptr) {
        HandleKeys(*hud);
        HandleMouse(*hud);
        HandleRelease(*hud, dt);
    }
    // Moved on after HandleMouse, which compares the two positions to tell resting from moving.
    previousMousePosition = mousePosition;
    PreUpdate(dt);
    // By index and holding each child: a child's update may add or remove its siblings.
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Core::Ptr<Control> child = children[i];
        child->Update(dt);
    }
    Draw(dt);
}

void Control::HandleKeys(HUD& hud)
{
    // Entry point: the GUI root is handed the mouse alone; keys come from the process's local keyboard.
    const Input::Keyboard* keyboard = Input::GetKeyboard();
    if (keyboard == nullptr)
        return;
    // Every control passes through here, so Tab is left to the active top-level form; otherwise
    // one key press would advance the focus several times.
    if (parent == nullptr && hud.GetActiveForm() == this && keyboard->IsTriggered(Input::KeyCode::Tab))
        FocusNextTab();
    if (PassesModalTest(this, hud) && focused && enterClicks && keyboard->IsTriggered(Input::KeyCode::Return))
        OnClick();
}

// Enter, leave, hover, move and press, while no other control holds the press. Enter, leave, hover and move follow
// the hovered control, picked where the pointer was an update ago; a press is judged where the pointer is now, on
// the control under it as this update began, so a tap that comes with its move presses what it lands on.
void Control::HandleMouse(HUD& hud)
{
    const bool hovered = mouseOver;
    const bool pressedHere = hud.GetPressedControl() == this;
    if (!pressedHere && hud.GetPressedControl() != nullptr)
        return;
    const bool modalPasses = PassesModalTest(this, hud);
    if (hovered && modalPasses && IsEffectivelyEnabled())
        if (CursorManager* manager = GetCursorManager())
            manager->SetCursor(cursor.Get());
    // mouseInside records that the enter event was raised, so enter and leave come in pairs. If a
    // modal form opens while the pointer is inside, the leave waits until the modal test passes
    // again.
    if (hovered && modalPasses && !mouseInside) {
        mouseInside = true;
        OnMouseEnter();
    }
    if (modalPasses && !mouseOver && mouseInside) {
        mouseInside = false;
        OnMouseLeave();
    }
    const Input::Mouse* mouse = GUI::GetMouse();
    const auto down = [mouse](int button) { return mouse != nullptr && mouse->IsDown(button); };
    // Hover is raised in each update in which the pointer rests on the control; a change of
    // position gives a move instead.
    if (hovered && modalPasses && mousePosition == previousMousePosition) {
        OnMouseHover();
    } else if (hovered && modalPasses) {
        MouseEventArgs args;
        args.button = mouse != nullptr && mouse->IsPressed(LeftButton) ? LeftButton
                      : down(RightButton)                              ? RightButton
                      : down(MiddleButton)                             ? MiddleButton
                                                                       : MouseEventArgs::NoButton;
        args.position = mousePosition;
        OnMouseMove(args);
    }
    if (hud.GetControlUnderPointer() != this || (!down(LeftButton) && !down(MiddleButton) && !down(RightButton)))
        return;
    // A press outside the modal form does not reach this control; the modal form flashes to show
    // what is waiting.
    if (!modalPasses) {
        if (Control* modal = hud.GetModalForm())
            modal->Flash();
        return;
    }
    // HandleRelease ignores a release without this mark, so a press that began elsewhere does not
    // click here.
    pressedOnThis = true;
    MouseEventArgs args;
    // When several buttons go down at once, left comes before middle and middle before right.
    args.button = down(LeftButton) ? LeftButton : down(MiddleButton) ? MiddleButton : RightButton;
    args.position = mousePosition;
    OnMouseDown(args);
}

// The double-click window, then the release of a press that began here: click or double click when it ends inside.
void Control::HandleRelease(HUD& hud, float dt)
{
    // With limits of, say, 0.1 and 0.5 seconds: a second release after 0.3 is a double click, one
    // after 0.05 is another click that restarts the timer, and after more than 0.5 the pending
    // click lapses.
    if (clickTimer > doubleClickMaximum) {
        clickPending = false;
        clickTimer = 0.0f;
    } else if (clickPending) {
        clickTimer += dt;
    }
    if (hud.GetPressedControl() != this || !PassesModalTest(this, hud) || !pressedOnThis)
        return;
    const Input::Mouse* mouse = GUI::GetMouse();
    const auto up = [mouse](int button) { return mouse != nullptr && mouse->IsUp(button); };
    if (!up(LeftButton) && !up(MiddleButton) && !up(RightButton))
        return;
    pressedOnThis = false;
    // A release outside the control gives no click, so dragging off before letting go cancels it;
    // OnMouseUp is still called.
    if (mouseInside) {
        if (clickPending && clickTimer >= doubleClickMinimum && clickTimer <= doubleClickMaximum) {
            // Cleared, so that a third quick release counts as a new first click and not as a
            // second double click.
            clickPending = false;
            OnDoubleClick();
            OnMouseDoubleClick();
        } else {
            clickPending = true;
            OnClick();
            OnMouseClick();
        }
        clickTimer = 0.0f;
    }
    MouseEventArgs args;
    args.button = up(LeftButton) ? LeftButton : up(MiddleButton) ? MiddleButton : RightButton;
    args.position = mousePosition;
    OnMouseUp(args);
}

// Raises the event without testing anything. A class that must refuse it, as Button does while
// disabled, tests in its override before calling this.
void Control::OnClick()
{
    Raise(Click);
}

void Control::OnDoubleClick()
{
    Raise(DoubleClick);
}

void Control::OnSpareEvent()
{
    Raise(SpareEvent);
}

void Control::OnMouseClick()
{
    Raise(MouseClick);
}

void Control::OnMouseDoubleClick()
{
    Raise(MouseDoubleClick);
}

void Control::OnMouseEnter()
{
    Raise(MouseEnter);
}

void Control::OnMouseHover()
{
    Raise(MouseHover);
}

void Control::OnMouseLeave()
{
    Raise(MouseLeave);
}

void Control::OnMouseMove(const MouseEventArgs& args)
{
    Raise(MouseMove, &args);
}

void Control::OnMouseUp(const MouseEventArgs& args)
{
    Raise(MouseUp, &args);
}

void Control::OnSpareMouseEvent(const MouseEventArgs& args)
{
    Raise(SpareMouseEvent, &args);
}

void Control::OnResize()
{
    Raise(Resize);
}

void Control::OnMouseDown(const MouseEventArgs& args)
{
    // Focus changes and the handlers below may drop the last other reference to this control.
    const Core::Ptr<Control> self(this);
    HUD* hud = GetHud();
    // A sub-control is a part of its parent, so the tab stop selected is the parent's, in the
    // grandparent's order. A top-level control has no tab order above it and tells the focused
    // control instead. Other controls select their own stop. SelectTab is false when the stop is
    // already current, and the focus is then left alone.
    if (subControl && parent != nullptr && parent->parent != nullptr) {
        if (parent->parent->SelectTab(parent->tabIndex))
            parent->parent->ApplyTabFocus();
    } else if (parent == nullptr) {
        if (hud != nullptr && hud->GetFocusedControl() != nullptr)
            hud->GetFocusedControl()->OnFormPressed();
    } else if (parent->SelectTab(tabIndex)) {
        parent->ApplyTabFocus();
    }
    Control* activated = subControl && parent != nullptr ? parent : this;
    activated->Activate();
    // A child becomes the selected control and is remembered by its parent; a top-level form gives
    // the selection back to the child it remembered.
    if (activated->parent != nullptr)
        activated->SelectActive();
    else
        activated->RestoreActiveChild();
    // Raised last, so a handler finds the focus, the active form and the selection already
    // settled.
    Raise(MouseDown, &args);
}

// Does not itself unfocus the previous holder; ApplyTabFocus and Activate call Unfocus on it
// before they come here.
void Control::Focus()
{
    if (!IsEffectivelyEnabled())
        return;
    focused = true;
    if (HUD* hud = GetHud())
        hud->SetFocusedControl(this);
}

void Control::Unfocus()
{
    if (!IsEffectivelyEnabled())
        return;
    focused = false;
    // The HUD's pointer is cleared only while it still names this control, so a late Unfocus does
    // not take the focus from its new holder.
    if (HUD* hud = GetHud(); hud != nullptr && hud->GetFocusedControl() == this)
        hud->SetFocusedControl(nullptr);
}

// An index outside the list gives false, so a cursor of -1, or one left past the end after a
// removal, can be passed as it is.
bool Control::IsTabEligible(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(tabOrder.size()))
        return false;
    const Control& member = *tabOrder[static_cast<std::size_t>(index)];
    return member.IsEffectivelyEnabled() && member.IsEffectivelyVisible();
}

// Moves to the next eligible stop, wrapping round: with three stops, the cursor at 2 and stop 0
// hidden, it tries 0 and settles on 1. From -1 the first try is 0. False when nothing is eligible,
// or when the one eligible stop is the current one.
bool Control::AdvanceTab()
{
    const auto count = static_cast<int32_t>(tabOrder.size());
    bool any = false;
    for (int32_t i = 0; i < count && !any; ++i)
        any = IsTabEligible(i);
    // Without this test the loop below would not end, and an empty list would divide by zero.
    if (!any)
        return false;
    previousTabCursor = tabCursor;
    int32_t cursorIndex = tabCursor;
    do
        cursorIndex = (cursorIndex + 1) % count;
    while (!IsTabEligible(cursorIndex));
    tabCursor = cursorIndex;
    return tabCursor != previousTabCursor;
}

// Like AdvanceTab it moves the cursors and leaves the focus to ApplyTabFocus, which the caller
// runs when the result is true.
bool Control::SelectTab(int32_t index)
{
    if (index == tabCursor || index < 0 || index >= static_cast<int32_t>(tabOrder.size()) || !IsTabEligible(index))
        return false;
    previousTabCursor = tabCursor;
    tabCursor = index;
    return true;
}

void Control::ApplyTabFocus()
{
    if (!IsTabEligible(tabCursor))
        return;
    // Held before the Unfocus call, because an override of it may change tabOrder. The previous
    // index is checked against the list's size, since the list may have become shorter.
    const Core::Ptr<Control> current = tabOrder[static_cast<std::size_t>(tabCursor)];
    if (previousTabCursor != tabCursor && previousTabCursor >= 0 &&
        previousTabCursor < static_cast<int32_t>(tabOrder.size()))
        tabOrder[static_cast<std::size_t>(previousTabCursor)]->Unfocus();
    current->Focus();
}

void Control::FocusNextTab()
{
    if (AdvanceTab())
        ApplyTabFocus();
}

void Control::FocusFirstTab()
{
    for (int32_t i = 0; i < static_cast<int32_t>(tabOrder.size()); ++i)
        if (IsTabEligible(i)) {
            // Both cursors are set alike, so no earlier stop is left for ApplyTabFocus to unfocus.
            tabCursor = previousTabCursor = i;
            const Core::Ptr<Control> member = tabOrder[static_cast<std::size_t>(i)];
            member->Focus();
            return;
        }
}

void Control::Activate()
{
    HUD* hud = GetHud();
    if (hud == nullptr)
        return;
    Control* top = GetRoot();
    // A form that is already active is left as it is, so a press inside it does not restack the
    // forms or move the focus to the form itself.
    if (hud->GetActiveForm() == top)
        return;
    const bool anyShown =
        std::any_of(hud->GetTopLevelControls().begin(), hud->GetTopLevelControls().end(),
                    [](const Core::Ptr<Control>& c) { return c->IsEffectivelyVisible() && c->IsEffectivelyEnabled(); });
    if (anyShown)
        hud->RequestBringToFront(top);
    if (Control* previous = hud->GetActiveForm())
        previous->Unfocus();
    hud->SetActiveForm(top);
    top->Focus();
}

void Control::SelectActive()
{
    if (!IsEffectivelyEnabled() || !IsEffectivelyVisible())
        return;
    if (HUD* hud = GetHud())
        hud->SetSelectedControl(this);
    if (parent != nullptr)
        parent->activeChild = this;
}

void Control::RestoreActiveChild()
{
    if (activeChild == nullptr)
        return;
    // The list is searched by address, so the remembered pointer is not followed until it is known
    // to be a child.
    if (!Contains(children, activeChild)) {
        activeChild = nullptr;
        return;
    }
    if (!activeChild->IsEffectivelyEnabled() || !activeChild->IsEffectivelyVisible())
        return;
    if (HUD* hud = GetHud())
        hud->SetSelectedControl(activeChild);
}

void Control::SetTabStop(bool value)
{
    if (value == tabStop)
        return;
    tabStop = value;
    // Without a parent the flag is all there is to change; AddControl reads it when the control is
    // added.
    if (parent == nullptr)
        return;
    if (value) {
        if (!Contains(parent->tabOrder, this))
            parent->tabOrder.push_back(Core::Ptr<Control>(this));
    } else {
        EraseAll(parent->tabOrder, this);
    }
    parent->SortTabOrder();
}

// The steps build on each other: the client rectangle comes from the full one, and clipping needs
// both.
void Control::UpdateOwnRectangles()
{
    rectangle = NRectangle(0.0f, 0.0f, width, height);
    rectangle.SetPosition(GetAbsolutePosition());
    UpdateClientRectangle();
    ClipRectangles();
}

// Reads the parent's visible rectangles, which must be up to date. With a parent visible from 0 to
// 100, a child from 80 to 130 is visible from 80 to 100. A child wholly outside gets an empty
// rectangle; ClipNone leaves it uncut.
void Control::ClipRectangles()
{
    visibleRectangle = rectangle;
    visibleClientRectangle = clientRectangle;
    if (parent == nullptr || clipMode == ClipNone)
        return;
    const NRectangle& clip = clipMode == ClipVisible ? parent->visibleRectangle : parent->visibleClientRectangle;
    if (!IntersectRectangles(visibleRectangle, rectangle, clip))
        visibleRectangle = NoRectangle;
    if (!IntersectRectangles(visibleClientRectangle, clientRectangle, clip))
        visibleClientRectangle = NoRectangle;
}

void Control::UpdateRectangles()
{
    UpdateOwnRectangles();
    for (const Core::Ptr<Control>& child : children)
        child->UpdateRectangles();
}

void Control::ResetDrawOrder()
{
    drawOrder = 0.0f;
    for (const Core::Ptr<Control>& child : children)
        child->ResetDrawOrder();
}

bool Control::IsUnderMouse() const
{
    if (!IsEffectivelyVisible())
        return false;
    // Built from the current size and position and not from the stored rectangle; the parent's
    // clip is the stored one. A control clipped away entirely cannot be hit.
    NRectangle area(0.0f, 0.0f, width, height);
    area.SetPosition(GetAbsolutePosition());
    if (parent != nullptr && clipMode != ClipNone) {
        const NRectangle& clip = clipMode == ClipVisible ? parent->visibleRectangle : parent->visibleClientRectangle;
        NRectangle clipped;
        if (!IntersectRectangles(clipped, area, clip))
            return false;
        area = clipped;
    }
    const Math::Vector2D mouse = GetMousePosition();
    return area.IsInside(mouse.x, mouse.y);
}

// Adds the position and client offset of each ancestor: a control at (10, 5) in a panel at (100,
// 50) with client offset (0, 20) stands at (110, 75).
Math::Vector2D Control::GetAbsolutePosition() const
{
    Math::Vector2D absolute = position;
    for (const Control* c = parent; c != nullptr; c = c->parent)
        absolute = absolute + c->position + c->GetClientOffset();
    return absolute;
}

// One hidden ancestor is enough to hide the control. The flags below it are untouched, so showing
// the ancestor again brings back what was visible before.
bool Control::IsEffectivelyVisible() const
{
    for (const Control* c = this; c != nullptr; c = c->parent)
        if (!c->visible)
            return false;
    return true;
}

bool Control::IsEffectivelyEnabled() const
{
    for (const Control* c = this; c != nullptr; c = c->parent)
        if (!c->enabled)
            return false;
    return true;
}

// A product along the parents: 0.5 inside 0.8 gives 0.4, and one 0 hides the whole branch.
float Control::GetEffectiveOpacity() const
{
    float effective = 1.0f;
    for (const Control* c = this; c != nullptr; c = c->parent)
        effective *= c->opacity;
    return effective;
}

void Control::SetSize(float newWidth, float newHeight)
{
    width = newWidth;
    height = newHeight;
    OnResize();
}

void Control::SetSkinName(const Core::String& value)
{
    if (value == skinName)
        return;
    skinName = value;
    OnSkinChanged();
}

void Control::SetClipMode(int32_t mode)
{
    // A mode out of range is ignored. The clipping code takes whatever is neither ClipNone nor
    // ClipVisible as ClipVisibleClient, so a stray value would clip without notice.
    if (mode >= ClipNone && mode <= ClipVisibleClient)
        clipMode = mode;
}

void Control::SetCursor(Cursor* value)
{
    // Null is ignored, as it is in Load, so the control keeps the cursor it has.
    if (value != nullptr)
        cursor = value;
}

// Kept as a handle and not as a pointer, with 0 for none, so the control does not own the object.
void Control::SetUserData(Core::Object* object)
{
    userData = object != nullptr ? Core::HandleTable::Acquire(*object) : 0;
}

Core::Object* Control::GetUserData() const
{
    return Core::HandleTable::Resolve(userData);
}

// The same choice of parent rectangle as in ClipRectangles; without a clip the whole screen may be
// drawn on.
NRectangle Control::GetDrawClip() const
{
    if (parent == nullptr || clipMode == ClipNone)
        return ScreenRectangle();
    return clipMode == ClipVisible ? parent->visibleRectangle : parent->visibleClientRectangle;
}

// The order of the writes is the format: Load reads the same sequence, so a field added here must
// be read at the same place there. The children come before the lists and pointers that name them,
// which Load checks against the children already read.
void Control::Save(Core::File& file)
{
    WriteVector(file, position);
    rectangle.Save(file);
    clientRectangle.Save(file);
    visibleRectangle.Save(file);
    visibleClientRectangle.Save(file);
    WriteList(file, children);
    WriteList(file, pendingRemovals);
    file.WriteObject(parent);
    file.WriteObject(lastAddedChild);
    file.WriteObject(activeChild);
    file << name;
    file.WriteObject(cursor.Get());
    WriteColour(file, modulation);
    WriteColour(file, textModulation);
    file.WriteFloat(opacity);
    for (bool flag : {visible, enabled, tabStop, focused, firstUpdatePending})
        file.WriteBool(flag);
    file.WriteInt32(tabIndex);
    file << text;
    file << fontName;
    file << skinName;
    file.WriteFloat(drawOrder);
    file.WriteInt32(clipMode);
    file.WriteInt32(tabCursor);
    file.WriteInt32(previousTabCursor);
    // The user data is a weak handle to an object of the running game, which the saved GUI does not own.
    file.WriteObject(nullptr);
    WriteList(file, tabOrder);
    file.WriteFloat(width);
    file.WriteFloat(height);
    WriteVector(file, previousMousePosition);
    for (bool flag : {mouseInside, pressedOnThis, subControl, clickPending})
        file.WriteBool(flag);
    file.WriteFloat(doubleClickMinimum);
    file.WriteFloat(doubleClickMaximum);
    file.WriteFloat(clickTimer);
    file.WriteBool(enterClicks);
    file.WriteBool(mouseOver);
    WriteVector(file, mousePosition);
    file.WriteObject(childToFront.Get());
}

// Reads a counted list of distinct controls. Without among, they are children: each takes this control as its parent
// and must have none before, which also refuses one listed twice. Otherwise each must be in among, the children just
// read, so its parent is this control; what such a list has read is marked until it ends. So no list is searched for
// each entry. Counted references are read as owned, so a list naming a control whose load is still running (a cycle)
// fails the stream.
bool Control::LoadChildren(Core::File& file, std::vector<Core::Ptr<Control>>& out,
                           const std::vector<Core::Ptr<Control>>* among)
{
    const bool attach = among == nullptr;
    int32_t count = 0;
    // Checked before the loop, so a damaged count cannot start a huge read.
    if (!file.ReadInt32(count) || count < 0 || count > MaxSavedChildren)
        return false;
    bool read = true;
    for (int32_t i = 0; i < count && read; ++i) {
        Control* control = nullptr;
        // ReadTyped lets a null pass, but a list entry must be a control, and not this one.
        read = ReadTyped(file, control, true) && control != nullptr && control != this;
        if (read && attach) {
            read = control->parent == nullptr;
            if (read)
                control->parent = this;
        } else if (read) {
            read = control->parent == this && !control->listedMark;
            if (read)
                control->listedMark = true;
        }
        if (read)
            out.push_back(Core::Ptr<Control>(control));
    }
    if (!attach) {
        // Runs after a failure too. A marked control was also put in out, so none keeps its mark.
        for (const Core::Ptr<Control>& control : out)
            control->listedMark = false;
    }
    return read;
}

// Reads everything into locals and checks it before the first member changes, so a refused stream
// leaves this control's fields as they were.
bool Control::Load(Core::File& file)
{
    Math::Vector2D readPosition;
    NRectangle rectangles[4];
    if (!ReadVector(file, readPosition))
        return false;
    for (NRectangle& r : rectangles)
        if (!r.Load(file))
            return false;
    // Children are attached as they are read, so that their own loads see their parent; on a failure they are
    // let go again.
    std::vector<Core::Ptr<Control>> readChildren, readRemovals, readTabOrder;
    // Without this, a child that something else still holds would point to a parent that does not
    // list it.
    const auto fail = [&readChildren, this] {
        for (const Core::Ptr<Control>& child : readChildren)
            if (child->parent == this)
                child->parent = nullptr;
        return false;
    };
    if (!LoadChildren(file, readChildren, nullptr) || !LoadChildren(file, readRemovals, &readChildren))
        return fail();
    Control *savedParent = nullptr, *readLastAdded = nullptr, *readActive = nullptr;
    Cursor* readCursor = nullptr;
    Core::Object* userData = nullptr;
    Core::String readName, readText, readFont, readSkin;
    Math::Color readModulation, readTextModulation;
    float readOpacity = 0.0f, readDrawOrder = 0.0f, readWidth = 0.0f, readHeight = 0.0f;
    bool flags[5] = {};
    int32_t readTabIndex = 0, readClipMode = 0, readTabCursor = 0, readPreviousTab = 0;
    if (!ReadTyped(file, savedParent, false) || !ReadTyped(file, readLastAdded, false) ||
        !ReadTyped(file, readActive, false))
        return fail();
    file >> readName;
    if (!ReadTyped(file, readCursor, true) || !ReadColour(file, readModulation) ||
        !ReadColour(file, readTextModulation) || !ReadFinite(file, readOpacity))
        return fail();
    // These results are not tested one by one; the HasFailed test after the last read catches a
    // short stream.
    for (bool& flag : flags)
        file.ReadBool(flag);
    file.ReadInt32(readTabIndex);
    file >> readText;
    file >> readFont;
    file >> readSkin;
    if (!ReadFinite(file, readDrawOrder) || !file.ReadInt32(readClipMode) || !file.ReadInt32(readTabCursor) ||
        !file.ReadInt32(readPreviousTab))
        return fail();
    // Read to keep the place in the stream and then dropped; Save writes a null here.
    userData = file.ReadObject();
    (void)userData;
    if (!LoadChildren(file, readTabOrder, &readChildren))
        return fail();
    Math::Vector2D readPreviousMouse, readMouse;
    bool mouseFlags[4] = {};
    float clickValues[3] = {};
    bool readEnterClicks = false, readMouseOver = false;
    Control* readFront = nullptr;
    if (!ReadFinite(file, readWidth) || !ReadFinite(file, readHeight) || !ReadVector(file, readPreviousMouse))
        return fail();
    for (bool& flag : mouseFlags)
        file.ReadBool(flag);
    for (float& value : clickValues)
        if (!ReadFinite(file, value))
            return fail();
    file.ReadBool(readEnterClicks);
    file.ReadBool(readMouseOver);
    if (!ReadVector(file, readMouse) || !ReadTyped(file, readFront, true) || file.HasFailed() ||
        readClipMode < ClipNone || readClipMode > ClipVisibleClient)
        return fail();
    const auto isChild = [&readChildren](const Control* c) { return c == nullptr || Contains(readChildren, c); };
    // The three child pointers must be null or name a child just read. A tab cursor may be -1 for
    // no stop: with three stops -1 to 2 is accepted, with none just -1.
    if (!isChild(readLastAdded) || !isChild(readActive) || !isChild(readFront) || readTabCursor < -1 ||
        readTabCursor >= static_cast<int32_t>(readTabOrder.size()) || readPreviousTab < -1 ||
        readPreviousTab >= static_cast<int32_t>(readTabOrder.size()))
        return fail();

    // Commit. The parent named by the stream is not taken: a control's parent is the control whose children
    // list holds it, set when that list is read.
    for (const Core::Ptr<Control>& child : children)
        if (child->parent == this)
            child->parent = nullptr;
    // The old children are now in the local list and are released when the function returns, after
    // the new state is in place.
    children.swap(readChildren);
    pendingRemovals.swap(readRemovals);
    tabOrder.swap(readTabOrder);
    position = readPosition;
    rectangle = rectangles[0];
    clientRectangle = rectangles[1];
    visibleRectangle = rectangles[2];
    visibleClientRectangle = rectangles[3];
    lastAddedChild = readLastAdded;
    activeChild = readActive;
    name = readName;
    if (readCursor != nullptr)
        cursor = readCursor;
    modulation = readModulation;
    textModulation = readTextModulation;
    // A finite value out of range is clamped, not refused; ReadFinite has already kept NaN out.
    opacity = std::clamp(readOpacity, 0.0f, 1.0f);
    visible = flags[0];
    enabled = flags[1];
    tabStop = flags[2];
    focused = flags[3];
    firstUpdatePending = flags[4];
    tabIndex = readTabIndex;
    text = readText;
    fontName = readFont;
    skinName = readSkin;
    drawOrder = readDrawOrder;
    clipMode = readClipMode;
    tabCursor = readTabCursor;
    previousTabCursor = readPreviousTab;
    width = readWidth;
    height = readHeight;
    previousMousePosition = readPreviousMouse;
    mouseInside = mouseFlags[0];
    pressedOnThis = mouseFlags[1];
    subControl = mouseFlags[2];
    clickPending = mouseFlags[3];
    doubleClickMinimum = clickValues[0];
    doubleClickMaximum = clickValues[1];
    clickTimer = clickValues[2];
    enterClicks = readEnterClicks;
    mouseOver = readMouseOver;
    mousePosition = readMouse;
    childToFront = readFront;
    // The stream holds the font's name, not the font. SetFont would see an unchanged name and
    // return without loading it.
    LoadFont();
    return true;
}

}  // namespace GUI
