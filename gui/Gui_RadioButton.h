#pragma once

// A small checkable control drawn with one nine-slice skin image whose region shows its look and whether it is
// checked. The radio buttons that share a parent form a group: checking one unchecks the others, and on the
// parent's first update the first enabled one is checked when none is. The image stands at the absolute position.
//
// Saved form: the control's, then the skin image (object) and the checked flag (1 byte).

#include "gui/Gui_Control.h"

namespace GUI {

class GuiImage;

class RadioButton : public Control {
public:
    static constexpr float DefaultSize = 13.0f;  // pixels, square

    RadioButton();
    ~RadioButton() override;

    // Checking an unchecked button raises CheckedChanged and unchecks its checked siblings (without raising
    // theirs); unchecking, or checking a checked button, raises nothing.
    void SetChecked(bool value);
    [[nodiscard]] bool GetChecked() const { return checked; }
    [[nodiscard]] EventList& GetCheckedChanged() { return checkedChanged; }
    [[nodiscard]] GuiImage* GetImage() const { return image.Get(); }
    // The group default of container: when none of its radio-button children is checked, the first effectively
    // enabled one is.
    static void ApplyGroupDefault(Control& container);

    virtual void OnCheckedChanged();

    void SetPosition(const Math::Vector2D& position) override;
    void SetVisible(bool visible) override;
    void SetModulationColor(const Math::Color& colour) override;
    void OnClick() override;
    void OnSpareEvent() override;
    void OnMouseClick() override;
    void OnMouseDoubleClick() override;
    void OnMouseEnter() override;
    void OnMouseHover() override;
    void OnMouseLeave() override;
    void OnMouseMove(const MouseEventArgs& args) override;
    void OnMouseUp(const MouseEventArgs& args) override;
    void OnMouseDown(const MouseEventArgs& args) override;
    void OnResize() override;
    void OnSkinChanged() override;
    void Draw(float dt) override;
    void UpdatePosition() override;
    void OnEnabledChanged() override;
    void OnOpacityChanged() override;
    void Focus() override;
    void Unfocus() override;

    void Save(Core::File& file) override;
    // False on a short read or a missing or mistyped skin image.
    bool Load(Core::File& file) override;
    [[nodiscard]] const char* GetTypeName() const override { return "GUI::RadioButton"; }
    int PushToLua(lua_State* state) override;
    [[nodiscard]] std::size_t GetSize() const override { return sizeof(RadioButton); }

private:
    // The region of a look: unchecked, or checked (five more).
    enum Look : uint32_t { FocusedLook = 0, NormalLook = 1, DisabledLook = 2, HoverLook = 3, PressedLook = 4 };
    void Show(Look look);
    void ShowResting();

    EventList checkedChanged;
    Core::Ptr<GuiImage> image;
    bool checked = false;
};

}  // namespace GUI
