/*
 * Turns clicks and focus changes into a checked state and a region of one skin image. SetChecked
 * is the centre: OnClick and ApplyGroupDefault both go through it, and it raises the event, clears
 * the checked siblings and shows the resting look. The mouse and focus overrides do nothing while
 * the button is effectively disabled; otherwise they pass on to Control, some of them after
 * choosing a look with Show. Position, size, colour, visibility and opacity are mirrored to the
 * image, which may still be null, hence the tests before each use.
 */
#include "gui/Gui_RadioButton.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ScriptUserdata.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Resources.h"

namespace GUI {

CORE_REGISTER_CLASS(RadioButton, "GUI::RadioButton");

namespace {

// There are five looks, so unchecked regions are 0 to 4 and checked ones 5 to 9: PressedLook is 4,
// or 4 + 5 = 9 when checked.
constexpr uint32_t CheckedRegionOffset = 5;

}  // namespace

RadioButton::RadioButton() : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    HUD* hud = GetHud();
    // While the HUD is loading, no default skin is built: Load puts the saved image in place.
    // Until then image is null and the size is the 64 by 64 given to the base.
    if (hud != nullptr && hud->IsLoading())
        return;
    SetSize(DefaultSize, DefaultSize);
    image = new GuiImage(GetSkinPath(Core::String("DefaultRadioButtonSkin")), Math::Vector2D(DefaultSize, DefaultSize));
    image->SetPosition(Math::Vector2D(0.0f, 0.0f));
    Show(NormalLook);
}

RadioButton::~RadioButton() = default;

int RadioButton::PushToLua(lua_State* L)
{
    return Core::PushHandle(L, this, "RadioButton");
}

void RadioButton::Show(Look look)
{
    if (image != nullptr)
        image->SetRegion(look + (checked ? CheckedRegionOffset : 0));
}

// The look without the mouse: focused, disabled or normal.
void RadioButton::ShowResting()
{
    Show(GetFocused() ? FocusedLook : !IsEffectivelyEnabled() ? DisabledLook : NormalLook);
}

void RadioButton::SetChecked(bool value)
{
    const Core::Ptr<Control> self(this);  // a handler may drop the last other reference
    if (!checked && value) {
        // Set before the event, so a handler that calls SetChecked(true) again takes the other
        // branch and raises nothing a second time. The siblings are cleared only after the event,
        // so a handler still sees the previously checked one as checked.
        checked = true;
        OnCheckedChanged();
        if (Control* owner = GetParent()) {
            // A copy: a handler of a sibling's change may change the children.
            const std::vector<Core::Ptr<Control>> siblings = owner->GetChildren();
            for (const Core::Ptr<Control>& sibling : siblings) {
                auto* radio = dynamic_cast<RadioButton*>(sibling.Get());
                if (radio != nullptr && radio != this && radio->checked)
                    radio->SetChecked(false);
            }
        }
    } else {
        // Siblings reach this branch with false, which ends the recursion: it neither raises the
        // event nor looks at the group.
        checked = value;
    }
    ShowResting();
}

void RadioButton::ApplyGroupDefault(Control& container)
{
    RadioButton* firstEnabled = nullptr;
    for (const Core::Ptr<Control>& child : container.GetChildren()) {
        auto* radio = dynamic_cast<RadioButton*>(child.Get());
        if (radio == nullptr)
            continue;
        // One checked button settles the group, even a disabled one, and nothing is changed.
        if (radio->checked)
            return;
        if (firstEnabled == nullptr && radio->IsEffectivelyEnabled())
            firstEnabled = radio;
    }
    // Done after the loop, because SetChecked raises CheckedChanged and a handler may change the
    // children being walked.
    if (firstEnabled != nullptr)
        firstEnabled->SetChecked(true);
}

void RadioButton::OnCheckedChanged()
{
    checkedChanged.Raise(this);
}

void RadioButton::SetPosition(const Math::Vector2D& value)
{
    // The base goes first, since the absolute position read below depends on the value it stores.
    Control::SetPosition(value);
    if (image != nullptr)
        image->SetPosition(GetAbsolutePosition());
}

void RadioButton::UpdatePosition()
{
    if (image != nullptr)
        image->SetPosition(GetAbsolutePosition());
    Control::UpdatePosition();
}

void RadioButton::SetVisible(bool value)
{
    Control::SetVisible(value);
    if (image != nullptr)
        image->SetVisible(value);
}

void RadioButton::SetModulationColor(const Math::Color& colour)
{
    Control::SetModulationColor(colour);
    if (image != nullptr)
        image->SetModulationColor(colour);
}

void RadioButton::OnClick()
{
    if (!IsEffectivelyEnabled())
        return;
    // Checked before the base handles the click, so the base already runs with the new state.
    // Clicking a checked button raises no CheckedChanged but still counts as a click.
    SetChecked(true);
    Control::OnClick();
}

void RadioButton::OnSpareEvent()
{
    if (IsEffectivelyEnabled())
        Control::OnSpareEvent();
}

void RadioButton::OnMouseClick()
{
    if (IsEffectivelyEnabled())
        Control::OnMouseClick();
}

void RadioButton::OnMouseDoubleClick()
{
    if (IsEffectivelyEnabled())
        Control::OnMouseDoubleClick();
}

void RadioButton::OnMouseHover()
{
    if (IsEffectivelyEnabled())
        Control::OnMouseHover();
}

void RadioButton::OnMouseMove(const MouseEventArgs& args)
{
    if (IsEffectivelyEnabled())
        Control::OnMouseMove(args);
}

void RadioButton::OnMouseEnter()
{
    if (!IsEffectivelyEnabled())
        return;
    Show(HoverLook);
    Control::OnMouseEnter();
}

void RadioButton::OnMouseLeave()
{
    if (!IsEffectivelyEnabled())
        return;
    // The disabled look need not be considered as in ShowResting, since a disabled button has
    // already returned.
    Show(GetFocused() ? FocusedLook : NormalLook);
    Control::OnMouseLeave();
}

void RadioButton::OnMouseUp(const MouseEventArgs& args)
{
    if (!IsEffectivelyEnabled())
        return;
    Show(HoverLook);
    Control::OnMouseUp(args);
}

void RadioButton::OnMouseDown(const MouseEventArgs& args)
{
    if (!IsEffectivelyEnabled())
        return;
    Show(PressedLook);
    Control::OnMouseDown(args);
}

void RadioButton::OnResize()
{
    if (image != nullptr) {
        image->SetWidth(GetWidth());
        image->SetHeight(GetHeight());
    }
    Control::OnResize();
}

void RadioButton::OnSkinChanged()
{
    // The current image is passed to the loader along with the new path, and it is replaced only
    // when the loader returns.
    if (image != nullptr)
        image = GuiImage::Load(GetSkinPath(GetSkinName()), *image);
}

void RadioButton::OnEnabledChanged()
{
    Show(IsEffectivelyEnabled() ? NormalLook : DisabledLook);
}

void RadioButton::OnOpacityChanged()
{
    if (image != nullptr)
        image->SetOpacity(GetEffectiveOpacity());
}

void RadioButton::Focus()
{
    if (!IsEffectivelyEnabled())
        return;
    Control::Focus();
    Show(FocusedLook);
}

void RadioButton::Unfocus()
{
    if (!IsEffectivelyEnabled())
        return;
    Control::Unfocus();
    Show(NormalLook);
}

void RadioButton::Draw(float)
{
    if (!IsEffectivelyVisible() || image == nullptr)
        return;
    // Set on each draw, so a changed draw order takes effect without a notification.
    image->SetDepth(GetDrawOrder());
    image->Draw(GetDrawClip());
}

void RadioButton::Save(Core::File& file)
{
    // The order of these three writes is the file format, and Load reads them back in the same
    // order.
    Control::Save(file);
    file.WriteObject(image.Get());
    file.WriteBool(checked);
}

bool RadioButton::Load(Core::File& file)
{
    if (!Control::Load(file))
        return false;
    auto* readImage = dynamic_cast<GuiImage*>(file.ReadOwnedObject());
    bool readChecked = false;
    file.ReadBool(readChecked);
    // Both values are read into locals and tested together, so a failure here leaves image and
    // checked as they were, though the base part has already been loaded.
    if (file.HasFailed() || readImage == nullptr)
        return false;
    image = readImage;
    // Assigned directly rather than through SetChecked: loading raises no event and does not touch
    // the siblings.
    checked = readChecked;
    return true;
}

}  // namespace GUI
