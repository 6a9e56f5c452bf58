#pragma once

// The root of the GUI: owns the top-level controls, knows every control of their trees (for hit testing), keeps
// the control slots (active, selected, focused, pressed, hovered, front request, modal), chooses the cursor where no
// control is under the mouse, and runs the GUI once per frame. The game makes one in its constructor and deletes it
// in its shutdown; controls reach it through their tree (Control::GetHud), scripts and callers without a control
// through GetInstance.
//
// The slots and the registered and pending-destroy lists hold plain pointers: a control leaving the GUI, or
// destroyed while still named by one of them, is taken out of all of them.
//
// A frame: Update (during the game's update) lets the controls and the cursor queue their drawing in the current
// render queue; Render (last in the frame) draws everything queued, by depth.
//
// Saved form (object stream): top-level controls, pending removals, registered controls, pending destroys (each an
// int32 count and object references); the default cursor; the seven slots (object references, in the order
// active, selected, focused, pressed, hovered, front request, modal); show default cursor, system cursor shown
// (uint8); the GUI draw counter (float32); the drawing context's saved form; the cursor manager's saved form; the
// mouse position (two float32).

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"

#include <cstdint>
#include <memory>
#include <vector>

struct lua_State;

namespace Core {
class File;
}
namespace Input {
class Mouse;
}

namespace GUI {

class Control;
class Cursor;
class CursorManager;
class Graphics;
class HUD;

// The GUI root as scripts hold it ("HUD"): a weak handle to this object, which lives exactly as long as its root.
class HudScriptFace : public Core::Object {
public:
    explicit HudScriptFace(HUD* root = nullptr) : hud(root) {}
    [[nodiscard]] HUD* GetHud() const { return hud; }
    void Detach() { hud = nullptr; }
    [[nodiscard]] const char* GetTypeName() const override { return "GUI::HudScriptFace"; }
    [[nodiscard]] std::size_t GetSize() const override { return sizeof(HudScriptFace); }

private:
    HUD* hud;
};

class HUD {
public:
    static constexpr float DefaultCursorHotspotY = 32.0f;  // the arrow's tip at the quad's top-left corner
    // Controls in one list of a saved GUI more than this make it unusable.
    static constexpr int32_t MaxSavedControls = 65536;

    // The mouse the GUI reads and whose system cursor it hides over the window; may be null. Not owned.
    explicit HUD(Input::Mouse* mouse);
    ~HUD();
    HUD(const HUD&) = delete;
    HUD& operator=(const HUD&) = delete;

    // Entry point for scripts and callers without a control: the GUI root made last and still alive.
    [[nodiscard]] static HUD* GetInstance();
    // Pushes the root's script handle with the metatable "HUD"; returns 1.
    int PushToLua(lua_State* state);

    void Update(float dt);
    // Draws every screen object queued since the last draw.
    void Render();
    // Drops every control and every queued screen object; the cursors, the flag and the drawing context stay.
    void Clear();
    void Save(Core::File& file);
    // Appends the saved controls to the (normally cleared) GUI. False, nothing changed, when the data is unusable: a
    // short read, a count beyond MaxSavedControls, an object of the wrong class, a top-level control with a parent,
    // or a registered or pending control or a slot outside the loaded trees.
    bool Load(Core::File& file);

    // Makes a control top-level, registers its tree, tells a form (OnShown) and activates it (Control::Activate:
    // the active form is unfocused and this one focused and brought to the front). False for null, a control with a
    // parent or one that is already top-level.
    bool AddForm(const Core::Ptr<Control>& form);
    // The control leaves the top-level list at the start of the next update.
    void RemoveTopLevel(Control* control);
    void RegisterControl(Control* control);
    // The control and its descendants.
    void RegisterTree(Control* control);
    void UnregisterTree(Control* control);
    void UnregisterControl(Control* control);
    // Clears every slot that names the control.
    void ForgetControl(Control* control);
    // Called by a control's destructor: the control leaves every list and slot.
    void OnControlDestroyed(Control* control);
    void QueueDestroy(Control* control);
    void RequestBringToFront(Control* control) { frontRequest = control; }
    void SetModalForm(Control* form);

    void SetActiveForm(Control* control) { activeForm = control; }
    [[nodiscard]] Control* GetActiveForm() const { return activeForm; }
    void SetFocusedControl(Control* control) { focusedControl = control; }
    [[nodiscard]] Control* GetFocusedControl() const { return focusedControl; }
    void SetSelectedControl(Control* control) { selectedControl = control; }
    [[nodiscard]] Control* GetSelectedControl() const { return selectedControl; }
    [[nodiscard]] Control* GetPressedControl() const { return pressedControl; }
    [[nodiscard]] Control* GetHoveredControl() const { return hoveredControl; }
    // The control under the pointer as this update began, where the pointer is now: a press is judged on it. The
    // hovered control is picked at the end of an update, after the controls have updated, so in the next update it
    // is the one under the pointer where the pointer was an update ago.
    [[nodiscard]] Control* GetControlUnderPointer() const { return controlUnderPointer; }
    [[nodiscard]] Control* GetModalForm() const { return modalForm; }
    [[nodiscard]] bool IsLoading() const { return loading; }
    void SetShowDefaultCursor(bool show) { showDefaultCursor = show; }
    [[nodiscard]] bool GetShowDefaultCursor() const { return showDefaultCursor; }

    [[nodiscard]] bool IsTopLevel(const Control* control) const;
    [[nodiscard]] bool IsRegistered(const Control* control) const;
    [[nodiscard]] Control* FindTopLevel(const Core::String& name) const;
    // The effectively enabled control under the mouse with the greatest draw-order stamp; null without one.
    [[nodiscard]] Control* PickControl() const;
    // The effectively enabled and visible control without parent with the greatest stamp; null without one.
    [[nodiscard]] Control* GetTopMostForm() const;

    [[nodiscard]] const std::vector<Core::Ptr<Control>>& GetTopLevelControls() const { return topLevel; }
    [[nodiscard]] const std::vector<Control*>& GetRegisteredControls() const { return registered; }
    [[nodiscard]] Cursor* GetDefaultCursor() const { return defaultCursor.Get(); }
    [[nodiscard]] CursorManager* GetCursorManager() const { return cursorManager.Get(); }
    [[nodiscard]] Graphics* GetGraphics() const { return graphics.get(); }

private:
    // The control no longer finds this root through its tree.
    void ReleaseRoot(Control* control);
    void UpdateSystemCursor();
    void UpdatePressedControl();
    void ClearSlots();
    bool LoadItems(Core::File& file);

    std::vector<Core::Ptr<Control>> topLevel;
    std::vector<Core::Ptr<Control>> pendingRemovals;
    std::vector<Control*> registered;
    std::vector<Control*> pendingDestroys;
    std::unique_ptr<Graphics> graphics;
    Core::Ptr<CursorManager> cursorManager;
    Core::Ptr<Cursor> defaultCursor;
    Control* activeForm = nullptr;
    Control* selectedControl = nullptr;
    Control* focusedControl = nullptr;
    Control* pressedControl = nullptr;
    Control* hoveredControl = nullptr;
    Control* controlUnderPointer = nullptr;  // not saved: picked anew by every update
    Control* frontRequest = nullptr;
    Control* modalForm = nullptr;
    bool showDefaultCursor = true;
    bool systemCursorShown = false;
    bool loading = false;
    Input::Mouse* mouse = nullptr;
    Core::Ptr<HudScriptFace> scriptFace;
};

}  // namespace GUI
