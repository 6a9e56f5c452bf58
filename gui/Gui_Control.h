#pragma once

// The base of every GUI element: a rectangle on the screen with a position relative to its parent's client origin,
// a size, children drawn in list order, visibility, enabled state, opacity, colours, a text and font name, a skin
// name and the cursor shown while the mouse is over it. Plain controls draw nothing; skinned subclasses draw in
// their Draw hook through the GUI's drawing context.
//
// Geometry. A top-level control's absolute position is its position; a child's is its parent's absolute position
// plus the parent's client offset plus its own position. The rectangle is (absolute position, width, height); the
// client rectangle equals it unless a subclass reserves borders. The visible rectangles are those clipped by the
// parent according to the clip mode (0 none, 1 the parent's visible rectangle, 2 its visible client rectangle);
// nothing left of them is (0, 0, 0, 0).
//
// Tree. A control has at most one parent and is never its own ancestor: AddControl refuses an ancestor (which
// would close a cycle) and a control that is top-level in the GUI root, and moves a child that has another parent
// (reparenting). Controls in a tree whose root is top-level in the GUI root are registered with it for hit testing.
//
// Z order. Every update stamps a control with the GUI draw counter, which grows through the frame: children (updated
// after their parent) and later siblings carry greater stamps, lie on top for hit testing and draw over earlier
// ones. BringChildToFront moves a child to the end of the list at the next update.
//
// Saved form (object stream; floats and int32 4 bytes, flags 1 byte, strings int32 length + bytes, vectors two
// floats, colours four floats r, g, b, a, rectangles four floats, objects as references): position; rectangle,
// client, visible and visible client rectangles; children (count, objects); pending child removals (count,
// objects); parent; last added child; active child; name; cursor; modulation colour; text modulation colour;
// opacity; visible, enabled, tab stop, focused, first update pending; tab index; text; font name; skin name;
// draw-order stamp; clip mode; tab cursor; previous tab cursor; user data; tab order (count, objects); width;
// height; previous mouse position; mouse inside, pressed on this, sub-control, click pending; double-click
// minimum, maximum; click timer; Enter clicks; mouse over; mouse position; child to bring to front.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "gui/Gui_EventList.h"
#include "gui/Gui_Rectangle.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Core {
class ScriptTable;
}
namespace Engine {
class BitmapFont;
}

namespace GUI {

class Control;
class Cursor;
class CursorManager;
class Graphics;
class HUD;

// The script rows every control class carries, from "SetPosition" to "GetControlsCount" and the event handler
// rows; "UpdatePosition" is each class's own ("Control", "Button", "RadioButton"; a form has none).
extern const Core::ScriptTable& ControlScriptRows;
int ScriptUpdatePosition(lua_State* state, Control& control);

class Control : public Core::Object {
public:
    enum ClipMode : int32_t { ClipNone = 0, ClipVisible = 1, ClipVisibleClient = 2 };
    // The event lists, in order; the two spare events are never raised by the GUI.
    enum Event : int32_t {
        Click,
        DoubleClick,
        SpareEvent,
        MouseClick,
        MouseDoubleClick,
        MouseEnter,
        MouseHover,
        MouseLeave,
        MouseMove,
        MouseUp,
        MouseDown,
        SpareMouseEvent,
        Resize,
        EventCount
    };

    // Children or pending removals more than this make a saved control unusable.
    static constexpr int32_t MaxSavedChildren = 65536;

    explicit Control(const Math::Vector2D& position = {0.0f, 0.0f}, const Math::Vector2D& size = {64.0f, 64.0f});
    ~Control() override;

    // The GUI draw counter: set to 0 by the GUI root at the start of each frame, raised by one for every control
    // updated.
    [[nodiscard]] static float GetDrawCounter();
    static void SetDrawCounter(float value);

    // Property operations.
    virtual void SetPosition(const Math::Vector2D& position);
    virtual void SetText(const Core::String& text);
    [[nodiscard]] virtual Core::String GetText() const;
    virtual void SetVisible(bool visible);
    // Takes the font "\Resources\Fonts\<name>\<name>" beside the executable; the same name again does nothing.
    virtual void SetFont(const Core::String& name);
    virtual void SetModulationColor(const Math::Color& colour);
    // Clamped to 0 .. 1 (a value that is not a number gives 0).
    virtual void SetOpacity(float opacity);
    virtual void SetEnabled(bool enabled);

    // Event operations: each raises its list; subclasses override them to change their look or ignore events.
    virtual void OnClick();
    virtual void OnDoubleClick();
    virtual void OnSpareEvent();
    virtual void OnMouseClick();
    virtual void OnMouseDoubleClick();
    virtual void OnMouseEnter();
    virtual void OnMouseHover();
    virtual void OnMouseLeave();
    virtual void OnMouseMove(const MouseEventArgs& args);
    virtual void OnMouseUp(const MouseEventArgs& args);
    // Moves the tab selection and activates the top-level ancestor, then raises MouseDown.
    virtual void OnMouseDown(const MouseEventArgs& args);
    virtual void OnSpareMouseEvent(const MouseEventArgs& args);
    // After the size changed; raises Resize.
    virtual void OnResize();

    // Focus and tab order. Focus and Unfocus act only on an effectively enabled control.
    virtual void Focus();
    virtual void Unfocus();
    virtual void FocusNextTab();
    // Steps the tab cursor to the next eligible (effectively enabled and visible) member, cyclically; true when
    // it moved.
    virtual bool AdvanceTab();
    virtual bool SelectTab(int32_t index);
    virtual void ApplyTabFocus();
    virtual void FocusFirstTab();
    // Told, as the HUD's focused control, that a top-level control was pressed.
    virtual void OnFormPressed() {}
    // The modal form's answer to a press outside it.
    virtual void Flash() {}

    [[nodiscard]] EventList& GetEvent(Event event) { return events[event]; }
    void Raise(Event event, const MouseEventArgs* args = nullptr) { events[event].Raise(this, args); }

    // Hooks.
    virtual void OnSkinChanged() {}
    virtual void OnFontChanged() {}
    virtual void PreUpdate(float) {}
    virtual void Draw(float) {}
    [[nodiscard]] virtual bool IsMouseOver() const { return mouseOver; }
    // Offset of the client origin from the control's position.
    [[nodiscard]] virtual Math::Vector2D GetClientOffset() const { return Math::Vector2D(); }
    // Children follow their parent's move; skinned subclasses also place their images here.
    virtual void UpdatePosition();
    virtual void StampDrawOrder();
    virtual void OnEnabledChanged() {}
    virtual void OnOpacityChanged() {}
    virtual void PostUpdate(float) {}
    virtual void UpdateClientRectangle();

    // Tree.
    // Attaches child as the last child. False for null, this control, one of its ancestors, or a control that is
    // top-level in the GUI root; a child of another parent moves here.
    bool AddControl(const Core::Ptr<Control>& child);
    // Detaches a child at once; false when it is not a child of this control.
    bool RemoveControl(Control* child);
    // The child moves to the end of the children (on top) at the next update.
    void BringChildToFront(Control* child);
    [[nodiscard]] Control* GetParent() const { return parent; }
    [[nodiscard]] const std::vector<Core::Ptr<Control>>& GetChildren() const { return children; }
    [[nodiscard]] Control* GetRoot();
    // The GUI root of the control's tree (the one its top-level ancestor stands in), its drawing context and its
    // cursor manager. A control outside every tree (being built, or dropped) gets the process's GUI root.
    [[nodiscard]] HUD* GetHud() const;
    [[nodiscard]] Graphics* GetGraphics() const;
    [[nodiscard]] CursorManager* GetCursorManager() const;
    [[nodiscard]] bool IsAncestorOf(const Control* control) const;
    // The first child whose name equals name byte for byte; null without one.
    [[nodiscard]] Control* FindChild(const Core::String& name) const;

    // Membership of the parent's tab order; the index orders it at the parent's next sort.
    void SetTabStop(bool value);
    void SetTabIndex(int32_t value) { tabIndex = value; }
    [[nodiscard]] bool GetTabStop() const { return tabStop; }
    [[nodiscard]] int32_t GetTabIndex() const { return tabIndex; }
    [[nodiscard]] bool GetFocused() const { return focused; }
    [[nodiscard]] int32_t GetTabCursor() const { return tabCursor; }
    [[nodiscard]] const std::vector<Core::Ptr<Control>>& GetTabOrder() const { return tabOrder; }
    // Whether Enter on the focused control clicks it.
    void SetEnterClicks(bool value) { enterClicks = value; }
    // A sub-control is a part of its parent (a drop-down's button): pressing it selects and activates the parent.
    void SetSubControl(bool value) { subControl = value; }
    [[nodiscard]] bool IsSubControl() const { return subControl; }
    [[nodiscard]] bool IsMouseInside() const { return mouseInside; }

    // Makes the top-level ancestor the GUI root's active form.
    void Activate();
    // The HUD's selected control and the parent's active child, when effectively enabled and visible.
    void SelectActive();
    void RestoreActiveChild();
    [[nodiscard]] Control* GetActiveChild() const { return activeChild; }

    // Removal through the GUI root: Destroy queues the control, DestroyNow (run by the root at the end of its frame)
    // detaches it.
    void Destroy();
    void DestroyNow();

    // The per-frame update the GUI root runs for every top-level control: the child to bring to front, the draw
    // order stamp, pending child removals, the first-update focus, the mouse-over flag, Tab and Enter, the cursor
    // and the mouse events (enter, leave, hover, move, press, then release with click or double click), then
    // PreUpdate, the children, Draw.
    void Update(float dt);
    // Rectangles of this control and every descendant from the current positions.
    void UpdateRectangles();
    // Draw-order stamps of this control and every descendant back to 0.
    void ResetDrawOrder();
    // Effectively visible and the GUI mouse position inside the rectangle clipped as the clip mode says.
    [[nodiscard]] bool IsUnderMouse() const;

    [[nodiscard]] Math::Vector2D GetAbsolutePosition() const;
    [[nodiscard]] bool IsEffectivelyVisible() const;
    [[nodiscard]] bool IsEffectivelyEnabled() const;
    [[nodiscard]] float GetEffectiveOpacity() const;

    // Stores the size, then OnResize; the rectangles follow at the next UpdateRectangles.
    void SetSize(float width, float height);
    // A different name is stored and OnSkinChanged called.
    void SetSkinName(const Core::String& name);
    void SetName(const Core::String& value) { name = value; }
    void SetClipMode(int32_t mode);
    void SetTextModulationColor(const Math::Color& colour) { textModulation = colour; }
    void SetCursor(Cursor* cursor);
    // Any engine object (null clears it), held weakly: GetUserData gives null once it is destroyed.
    void SetUserData(Core::Object* object);
    [[nodiscard]] Core::Object* GetUserData() const;

    [[nodiscard]] const Math::Vector2D& GetPosition() const { return position; }
    [[nodiscard]] float GetWidth() const { return width; }
    [[nodiscard]] float GetHeight() const { return height; }
    [[nodiscard]] const NRectangle& GetRectangle() const { return rectangle; }
    [[nodiscard]] const NRectangle& GetClientRectangle() const { return clientRectangle; }
    [[nodiscard]] const NRectangle& GetVisibleRectangle() const { return visibleRectangle; }
    [[nodiscard]] const NRectangle& GetVisibleClientRectangle() const { return visibleClientRectangle; }
    [[nodiscard]] const Core::String& GetName() const { return name; }
    [[nodiscard]] const Core::String& GetFontName() const { return fontName; }
    [[nodiscard]] const Core::Ptr<Engine::BitmapFont>& GetFont() const { return font; }
    [[nodiscard]] const Core::String& GetSkinName() const { return skinName; }
    [[nodiscard]] const Math::Color& GetModulationColor() const { return modulation; }
    [[nodiscard]] const Math::Color& GetTextModulationColor() const { return textModulation; }
    [[nodiscard]] float GetOpacity() const { return opacity; }
    [[nodiscard]] bool GetVisible() const { return visible; }
    [[nodiscard]] bool GetEnabled() const { return enabled; }
    [[nodiscard]] float GetDrawOrder() const { return drawOrder; }
    [[nodiscard]] int32_t GetClipMode() const { return clipMode; }
    [[nodiscard]] Cursor* GetCursor() const { return cursor.Get(); }
    [[nodiscard]] Control* GetLastAddedChild() const { return lastAddedChild; }
    // The clip rectangle a skinned control draws with: its parent's visible (client) rectangle by the clip mode,
    // the screen for a top-level control or clip mode 0.
    [[nodiscard]] NRectangle GetDrawClip() const;

    void Save(Core::File& file) override;
    // False when the data is unusable: a short read, a value that is not finite, a count beyond its bound, an object
    // of the wrong class where a control or cursor is due, a child that already has another parent, or references
    // (active child, tab order, child to bring to front) that name no child of this control.
    bool Load(Core::File& file) override;
    [[nodiscard]] const char* GetTypeName() const override { return "GUI::Control"; }
    // A weak handle with the metatable "Control".
    int PushToLua(lua_State* state) override;
    [[nodiscard]] std::size_t GetSize() const override { return sizeof(Control); }

protected:
    // No tab-order member under the cursor (a form that lost the activation starts its tab walk again).
    void ResetTabCursor() { tabCursor = previousTabCursor = -1; }

    Math::Vector2D position;
    NRectangle rectangle;
    NRectangle clientRectangle;
    NRectangle visibleRectangle;
    NRectangle visibleClientRectangle;

private:
    friend class HUD;

    void HandleKeys(HUD& hud);
    void HandleMouse(HUD& hud);
    void HandleRelease(HUD& hud, float dt);
    [[nodiscard]] bool IsTabEligible(int32_t index) const;
    void UpdateOwnRectangles();
    void ClipRectangles();
    void DetachChild(Control* child);
    void SortTabOrder();
    void LoadFont();
    bool LoadChildren(Core::File& file, std::vector<Core::Ptr<Control>>& out,
                      const std::vector<Core::Ptr<Control>>* among);

    std::vector<Core::Ptr<Control>> children;
    std::vector<Core::Ptr<Control>> pendingRemovals;
    Control* parent = nullptr;
    bool listedMark = false;  // set only while a list of a control's load is read that names this control
    HUD* root = nullptr;      // the GUI root while the control stands in its top-level list
    Control* lastAddedChild = nullptr;
    Control* activeChild = nullptr;
    Core::String name;
    Core::Ptr<Cursor> cursor;
    Math::Color modulation{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Color textModulation{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity = 1.0f;
    bool visible = true;
    bool enabled = true;
    bool tabStop = true;
    bool focused = false;
    bool firstUpdatePending = true;
    int32_t tabIndex = 0;
    Core::String text;
    Core::String fontName;
    Core::Ptr<Engine::BitmapFont> font;
    Core::String skinName;
    float drawOrder = 0.0f;
    int32_t clipMode = ClipVisibleClient;
    int32_t tabCursor = -1;
    int32_t previousTabCursor = -1;
    std::vector<Core::Ptr<Control>> tabOrder;
    float width = 0.0f;
    float height = 0.0f;
    Math::Vector2D previousMousePosition;
    bool mouseInside = false;
    bool pressedOnThis = false;
    bool subControl = false;
    bool clickPending = false;
    float doubleClickMinimum = 0.1f;  // seconds
    float doubleClickMaximum = 0.5f;  // seconds
    float clickTimer = 0.0f;          // seconds since the pending click
    bool enterClicks = true;
    bool mouseOver = false;
    Math::Vector2D mousePosition;
    Core::Ptr<Control> childToFront;
    uint64_t userData = 0;  // a weak handle (Core::HandleTable)
    EventList events[EventCount];
};

}  // namespace GUI
