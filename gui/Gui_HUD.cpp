/*
 * Drives one GUI root: it owns the top-level controls and keeps the plain-pointer lists and slots
 * that name controls in their trees. Update applies queued removals and the front request, updates
 * the controls, picks the hovered one and then carries out queued destroys, while Render draws
 * what was queued. Slots are emptied through ForgetControl or ClearSlots before a control goes,
 * because they hold no references. Save and LoadItems share one fixed field order, and LoadItems
 * changes the GUI only after its checks have passed.
 */
#include "gui/Gui_HUD.h"

#include "core/Core_File.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Control.h"
#include "gui/Gui_Cursor.h"
#include "gui/Gui_CursorManager.h"
#include "gui/Gui_Form.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_Resources.h"
#include "input/Internal_Mouse.h"

#include <algorithm>
#include <cmath>

namespace GUI {

namespace {

// The newest root overwrites this pointer, and a root clears it on destruction only if it still
// names that root, so destroying an older root leaves a newer one published.
HUD* hudInstance = nullptr;

constexpr int MouseButtonCount = 3;  // left, middle, right

// Serves both the owning and the plain-pointer lists, as both compare with a plain pointer. The
// remaining entries keep their order and an absent control changes nothing. Iterators into the
// list become invalid.
template <class T>
void EraseAll(std::vector<T>& list, const Control* control)
{
    list.erase(std::remove_if(list.begin(), list.end(), [control](const T& entry) { return entry == control; }),
               list.end());
}

template <class T>
bool Contains(const std::vector<T>& list, const Control* control)
{
    return std::any_of(list.begin(), list.end(), [control](const T& entry) { return entry == control; });
}

template <class T>
void WriteList(Core::File& file, const std::vector<T>& list)
{
    // The count goes first because ReadList has no end marker and reads exactly that many
    // references.
    file.WriteInt32(static_cast<int32_t>(list.size()));
    // Dereferencing and taking the address again turns either a Core::Ptr or a plain pointer into
    // a plain pointer.
    for (const T& control : list)
        file.WriteObject(&*control);
}

// A list of non-null controls; counted lists are read as owned references.
template <class T>
bool ReadList(Core::File& file, std::vector<T>& out, bool owned)
{
    int32_t count = 0;
    // The bounds are checked before the loop, so a damaged count cannot start a huge read.
    if (!file.ReadInt32(count) || count < 0 || count > HUD::MaxSavedControls)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        Core::Object* object = owned ? file.ReadOwnedObject() : file.ReadObject();
        auto* control = dynamic_cast<Control*>(object);
        // The cast gives null both for a null reference and for an object of another class, so
        // this refuses either, along with a control listed twice. A failure leaves the entries
        // read so far in the output, so callers pass a local list.
        if (file.HasFailed() || control == nullptr || Contains(out, control))
            return false;
        out.push_back(T(control));
    }
    return true;
}

// Unlike a list entry, a slot may be empty. A null object is accepted, while a non-null object
// that is not a Control is told apart by the failed cast and refused.
bool ReadSlot(Core::File& file, Control*& slot)
{
    Core::Object* object = file.ReadObject();
    slot = dynamic_cast<Control*>(object);
    return !file.HasFailed() && (object == nullptr || slot != nullptr);
}

}  // namespace

HUD::HUD(Input::Mouse* guiMouse)
    : graphics(std::make_unique<Graphics>()), mouse(guiMouse), scriptFace(new HudScriptFace(this))
{
    cursorManager = new CursorManager();
    hudInstance = this;
    Graphics::SetInstance(graphics.get());
    CursorManager::SetInstance(cursorManager.Get());
    SetMouse(mouse);
    // Matches systemCursorShown, which starts false; UpdateSystemCursor acts only on changes and
    // would otherwise leave the cursor visible while the pointer stays inside.
    if (mouse != nullptr)
        mouse->ShowCursor(false);
    defaultCursor = new Cursor(GetCursorPath(Core::String("Arrow.png")));
    defaultCursor->SetHotspot(Math::Vector2D(0.0f, DefaultCursorHotspotY));
}

HUD::~HUD()
{
    // Scripts may still hold the handle after this root is gone, so it is emptied first and their
    // calls then find a null HUD.
    scriptFace->Detach();
    scriptFace.Reset();
    defaultCursor.Reset();
    // Entry point kept by the root that published it: the process's cursor manager goes with it.
    if (CursorManager::GetInstance() == cursorManager.Get())
        CursorManager::SetInstance(nullptr);
    cursorManager.Reset();
    pendingDestroys.clear();
    registered.clear();
    ClearSlots();
    // Controls released here find no root to leave.
    if (hudInstance == this)
        hudInstance = nullptr;
    // Both owning lists lose their link to this root before either is cleared, since clearing may
    // run control destructors. A control in both lists is visited twice, and the second visit
    // finds nothing to do.
    for (const Core::Ptr<Control>& control : topLevel)
        ReleaseRoot(control.Get());
    for (const Core::Ptr<Control>& control : pendingRemovals)
        ReleaseRoot(control.Get());
    pendingRemovals.clear();
    topLevel.clear();
    // Entry point kept by the root that published it: the process's drawing context goes with it.
    if (Graphics::GetInstance() == graphics.get())
        Graphics::SetInstance(nullptr);
    graphics.reset();
    if (GetMouse() == mouse)
        SetMouse(nullptr);
}

HUD* HUD::GetInstance()
{
    return hudInstance;
}

void HUD::ReleaseRoot(Control* control)
{
    // A control that has since been given to another root keeps that root.
    if (control->root == this)
        control->root = nullptr;
}

void HUD::UpdateSystemCursor()
{
    if (mouse == nullptr)
        return;
    const bool inside = mouse->IsInWindow();
    // Calls the mouse only when the pointer crosses the window's edge. With the flag false,
    // leaving the window shows the cursor once and sets the flag, and later frames outside do
    // nothing until the pointer returns.
    if (inside && systemCursorShown) {
        systemCursorShown = false;
        mouse->ShowCursor(false);
    } else if (!inside && !systemCursorShown) {
        systemCursorShown = true;
        mouse->ShowCursor(true);
    }
}

// Must run after hoveredControl has been picked for this frame. A pressed control stays latched
// while at least one of the three buttons is down, even when the pointer moves off it, and is
// released once all are up.
void HUD::UpdatePressedControl()
{
    bool pressed = false;
    for (int button = 0; button < MouseButtonCount && !pressed; ++button)
        pressed = mouse != nullptr && mouse->IsPressed(button);
    if (!pressed)
        pressedControl = nullptr;
    else if (pressedControl == nullptr)
        pressedControl = hoveredControl;
}

void HUD::Update(float dt)
{
    UpdateSystemCursor();
    // Picked before the controls update: they reset their draw orders and stamp them anew as they go.
    controlUnderPointer = PickControl();
    if (!pendingRemovals.empty()) {
        // Swapping the list out means a removal queued while these controls are being released
        // waits in the member list for the next update.
        std::vector<Core::Ptr<Control>> removals;
        removals.swap(pendingRemovals);
        for (const Core::Ptr<Control>& removed : removals) {
            // The local list still holds the control, so taking it out of the top-level list
            // cannot destroy it before ReleaseRoot uses it.
            EraseAll(topLevel, removed.Get());
            ReleaseRoot(removed.Get());
        }
    }
    // Stamps start from zero each frame, after the pick above has used those of the previous
    // frame.
    Control::SetDrawCounter(0.0f);
    if (frontRequest != nullptr) {
        const Core::Ptr<Control> front(frontRequest);
        // Cleared before it is handled, so a request is spent even when the control turns out to
        // have a parent.
        frontRequest = nullptr;
        // Only a control without a parent can stand in the top-level list.
        if (front->GetParent() == nullptr) {
            // Moves the control to the end, where it is updated last: requesting A in A, B, C
            // gives B, C, A. A control not yet in the list is added, which is why its root and
            // registration are set as well.
            EraseAll(topLevel, front.Get());
            topLevel.push_back(front);
            front->root = this;
            RegisterTree(front.Get());
        }
    }
    for (const Core::Ptr<Control>& control : topLevel)
        control->ResetDrawOrder();
    // By index and holding each control: an update may add or remove top-level controls.
    for (std::size_t i = 0; i < topLevel.size(); ++i) {
        const Core::Ptr<Control> control = topLevel[i];
        control->Update(dt);
        control->PostUpdate(dt);
    }
    for (std::size_t i = 0; i < topLevel.size(); ++i)
        topLevel[i]->UpdateRectangles();
    cursorManager->Update(dt);
    hoveredControl = PickControl();
    // Over a control the manager's cursor is left alone. Over no control the root decides, and
    // passes null when the default cursor is switched off.
    if (hoveredControl == nullptr)
        if (CursorManager* manager = cursorManager.Get())
            manager->SetCursor(showDefaultCursor ? defaultCursor.Get() : nullptr);
    UpdatePressedControl();
    if (!pendingDestroys.empty()) {
        // Destroys queued during this loop land in the emptied member list and wait for the next
        // update.
        std::vector<Control*> destroys;
        destroys.swap(pendingDestroys);
        // Each held while it is detached: detaching may drop its last other reference.
        std::vector<Core::Ptr<Control>> held(destroys.begin(), destroys.end());
        for (const Core::Ptr<Control>& control : held)
            control->DestroyNow();
    }
}

void HUD::Render()
{
    if (Engine::RenderQueue* queue = Engine::RenderQueue::GetCurrent())
        queue->DrawScreenObjects();
}

// Names the same eight slots as ForgetControl. A new slot has to join both, or it could keep
// pointing at a destroyed control.
void HUD::ClearSlots()
{
    activeForm = selectedControl = focusedControl = pressedControl = hoveredControl = controlUnderPointer =
        frontRequest = modalForm = nullptr;
}

void HUD::Clear()
{
    registered.clear();
    // Keeps the controls alive while the lists and slots are emptied, so that their destructors,
    // run when this list is cleared below, meet no leftover entry naming them.
    std::vector<Core::Ptr<Control>> dropped;
    dropped.swap(topLevel);
    dropped.insert(dropped.end(), pendingRemovals.begin(), pendingRemovals.end());
    for (const Core::Ptr<Control>& control : dropped)
        ReleaseRoot(control.Get());
    pendingRemovals.clear();
    pendingDestroys.clear();
    ClearSlots();
    dropped.clear();
    systemCursorShown = false;
    if (mouse != nullptr)
        mouse->ShowCursor(false);
    if (Engine::RenderQueue* queue = Engine::RenderQueue::GetCurrent())
        queue->ClearScreenObjects();
    loading = false;
}

bool HUD::AddForm(const Core::Ptr<Control>& form)
{
    if (form == nullptr || form->GetParent() != nullptr || IsTopLevel(form.Get()))
        return false;
    EraseAll(pendingRemovals, form.Get());
    topLevel.push_back(form);
    form->root = this;
    // The root link and the registration are in place before OnShown and Activate run, so code
    // called from them can already reach this root.
    RegisterTree(form.Get());
    // Forms only: the hook is a form's (a plain control is just added).
    if (auto* shown = dynamic_cast<Form*>(form.Get()))
        shown->OnShown();
    // Only the process's GUI root activates: activation reaches the slots of the root a control finds.
    if (GetInstance() == this)
        form->Activate();
    else
        activeForm = form.Get();
    return true;
}

// The top-level list itself is untouched, since this may be called while Update walks it. The tree
// is unregistered at once, though, so it can no longer be picked and no slot names its controls.
void HUD::RemoveTopLevel(Control* control)
{
    if (control == nullptr)
        return;
    if (!Contains(pendingRemovals, control))
        pendingRemovals.push_back(Core::Ptr<Control>(control));
    UnregisterTree(control);
}

// Keeps each control in the list once, so registering a tree again adds only what is new.
void HUD::RegisterControl(Control* control)
{
    if (control != nullptr && !Contains(registered, control))
        registered.push_back(control);
}

void HUD::RegisterTree(Control* control)
{
    if (control == nullptr)
        return;
    RegisterControl(control);
    for (const Core::Ptr<Control>& child : control->GetChildren())
        RegisterTree(child.Get());
}

void HUD::UnregisterTree(Control* control)
{
    if (control == nullptr)
        return;
    for (const Core::Ptr<Control>& child : control->GetChildren())
        UnregisterTree(child.Get());
    UnregisterControl(control);
}

// A queued destroy stays in place, so a control taken out of the GUI is still destroyed at the end
// of the update.
void HUD::UnregisterControl(Control* control)
{
    EraseAll(registered, control);
    ForgetControl(control);
}

void HUD::ForgetControl(Control* control)
{
    for (Control** slot : {&activeForm, &selectedControl, &focusedControl, &pressedControl, &hoveredControl,
                           &controlUnderPointer, &frontRequest, &modalForm})
        if (*slot == control)
            *slot = nullptr;
}

// Runs from the control's destructor, so it only compares addresses and never calls the control.
// The owning lists need no change, because a control they still held would not be dying.
void HUD::OnControlDestroyed(Control* control)
{
    EraseAll(registered, control);
    EraseAll(pendingDestroys, control);
    ForgetControl(control);
}

// Queuing a control twice makes one entry, so DestroyNow is called once for it. The entry holds no
// reference until Update takes one.
void HUD::QueueDestroy(Control* control)
{
    if (control != nullptr && !Contains(pendingDestroys, control))
        pendingDestroys.push_back(control);
}

// Null ends the modal state and also empties the active form and any waiting front request.
void HUD::SetModalForm(Control* form)
{
    frontRequest = activeForm = modalForm = form;
}

// A control queued for removal already counts as gone, although it stays in the list until the
// next update.
bool HUD::IsTopLevel(const Control* control) const
{
    return control != nullptr && Contains(topLevel, control) && !Contains(pendingRemovals, control);
}

bool HUD::IsRegistered(const Control* control) const
{
    return Contains(registered, control);
}

Control* HUD::FindTopLevel(const Core::String& name) const
{
    for (const Core::Ptr<Control>& control : topLevel)
        if (control->GetName() == name)
            return control.Get();
    return nullptr;
}

// The comparison is strict, so on equal stamps the control registered first wins: with stamps 3,
// 7, 7 the second is returned.
Control* HUD::PickControl() const
{
    Control* best = nullptr;
    for (Control* control : registered)
        if (control->IsEffectivelyEnabled() && control->IsUnderMouse() &&
            (best == nullptr || control->GetDrawOrder() > best->GetDrawOrder()))
            best = control;
    return best;
}

Control* HUD::GetTopMostForm() const
{
    Control* best = nullptr;
    // Searches the registered list rather than the top-level one, so having no parent is what
    // marks a form here. The pointer's position plays no part.
    for (Control* control : registered)
        if (control->GetParent() == nullptr && control->IsEffectivelyEnabled() && control->IsEffectivelyVisible() &&
            (best == nullptr || control->GetDrawOrder() > best->GetDrawOrder()))
            best = control;
    return best;
}

// The order of the fields is the format: LoadItems reads them back one by one, so a change here
// needs the same change there.
void HUD::Save(Core::File& file)
{
    WriteList(file, topLevel);
    WriteList(file, pendingRemovals);
    WriteList(file, registered);
    WriteList(file, pendingDestroys);
    file.WriteObject(defaultCursor.Get());
    for (Control* slot :
         {activeForm, selectedControl, focusedControl, pressedControl, hoveredControl, frontRequest, modalForm})
        file.WriteObject(slot);
    file.WriteBool(showDefaultCursor);
    file.WriteBool(systemCursorShown);
    file.WriteFloat(Control::GetDrawCounter());
    graphics->Save(file);
    cursorManager->Save(file);
    const Math::Vector2D mousePosition = GetMousePosition();
    file.WriteFloat(mousePosition.x);
    file.WriteFloat(mousePosition.y);
}

bool HUD::Load(Core::File& file)
{
    // Set around the whole read so that code run while objects are restored can ask IsLoading, and
    // cleared whether or not the load succeeds.
    loading = true;
    const bool ok = LoadItems(file);
    loading = false;
    return ok;
}

// Reads into locals and commits only a whole, consistent GUI (a refused one leaves the GUI as it was): top-level
// controls without parents, registered and pending controls and slots that belong to the loaded trees, a cursor where a
// cursor is due.
bool HUD::LoadItems(Core::File& file)
{
    // The first two lists own what they read; the other two borrow, and are usable only because
    // the checks below tie their controls to the owned trees.
    std::vector<Core::Ptr<Control>> readTop, readRemovals;
    std::vector<Control*> readRegistered, readDestroys;
    if (!ReadList(file, readTop, true) || !ReadList(file, readRemovals, true) ||
        !ReadList(file, readRegistered, false) || !ReadList(file, readDestroys, false))
        return false;
    Core::Object* cursorObject = file.ReadObject();
    auto* readCursor = dynamic_cast<Cursor*>(cursorObject);
    if (file.HasFailed() || (cursorObject != nullptr && readCursor == nullptr))
        return false;
    Control* slots[7] = {};
    for (Control*& slot : slots)
        if (!ReadSlot(file, slot))
            return false;
    bool readShowDefault = true, readSystemShown = false;
    float counter = 0.0f;
    Math::Vector2D mousePosition;
    file.ReadBool(readShowDefault);
    file.ReadBool(readSystemShown);
    if (!file.ReadFloat(counter) || !std::isfinite(counter))
        return false;
    // Read into a scratch context so that a later failure leaves the live one unchanged.
    Graphics readGraphics;
    if (!readGraphics.Load(file))
        return false;
    // Takes the cursor manager's saved state directly instead of through the manager, which
    // therefore stays unchanged until the commit. It has to match what CursorManager::Save writes.
    Core::Object* currentObject = file.ReadOwnedObject();
    auto* readCurrent = dynamic_cast<Cursor*>(currentObject);
    if (file.HasFailed() || (currentObject != nullptr && readCurrent == nullptr) || !file.ReadFloat(mousePosition.x) ||
        !file.ReadFloat(mousePosition.y))
        return false;

    // Climbs to the topmost parent and looks for it in the two owned lists; a button in a panel in
    // a form takes two steps. A control outside these trees would have no owner here, so a plain
    // pointer to it could dangle. Null passes, as an empty slot.
    const auto inTrees = [&readTop, &readRemovals](const Control* control) {
        if (control == nullptr)
            return true;
        const Control* root = control;
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        return Contains(readTop, root) || Contains(readRemovals, root);
    };
    for (const Core::Ptr<Control>& control : readTop)
        if (control->GetParent() != nullptr)
            return false;
    for (Control* control : readRegistered)
        if (!inTrees(control))
            return false;
    for (Control* control : readDestroys)
        if (!inTrees(control))
            return false;
    for (Control* slot : slots)
        if (!inTrees(slot))
            return false;

    // From here on nothing can refuse the data. Lists are appended to, while slots and flags are
    // overwritten, also with null.
    topLevel.insert(topLevel.end(), readTop.begin(), readTop.end());
    for (const Core::Ptr<Control>& control : readTop)
        control->root = this;
    pendingRemovals.insert(pendingRemovals.end(), readRemovals.begin(), readRemovals.end());
    for (Control* control : readRegistered)
        RegisterControl(control);
    for (Control* control : readDestroys)
        QueueDestroy(control);
    // Without a saved cursor the one made by the constructor stays.
    if (readCursor != nullptr)
        defaultCursor = readCursor;
    // The indexes follow the order in which Save writes the slots.
    activeForm = slots[0];
    selectedControl = slots[1];
    focusedControl = slots[2];
    pressedControl = slots[3];
    hoveredControl = slots[4];
    frontRequest = slots[5];
    modalForm = slots[6];
    showDefaultCursor = readShowDefault;
    systemCursorShown = readSystemShown;
    graphics->AssignState(readGraphics);
    cursorManager->SetCursor(readCurrent);
    Control::SetDrawCounter(counter);
    SetMousePosition(mousePosition);
    return true;
}

}  // namespace GUI
