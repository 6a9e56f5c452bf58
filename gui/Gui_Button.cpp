/*
 * Draws a push button and turns mouse, focus and enabled events into one of five visual states.
 * The event methods just store the state; Draw hands the matching region to the skin image, then
 * paints the text and, for a sub-control, the arrow. The image is an object of its own, so changes
 * of position, visibility, colour, size and opacity are passed on to it. A button built while the
 * HUD loads has no image or arrows until Load supplies them, and draws nothing before that.
 */
#include "gui/Gui_Button.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ScriptUserdata.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_StringRenderContext.h"
#include "engine/Engine_TextRenderContext.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Resources.h"
#include "input/Internal_Mouse.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"

#include <algorithm>

namespace GUI {

CORE_REGISTER_CLASS(Button, "GUI::Button");

namespace {

const Math::Color DisabledTextColour{172.0f / 255.0f, 168.0f / 255.0f, 153.0f / 255.0f, 1.0f};
// Control's draw counter goes up by 1 per control, so these offsets stay between this button and
// the next: at draw order 7 the image is at 7, the arrow at 7.01, the text at 7.1 and the next
// control at 8.
constexpr float TextDepthOffset = 0.1f;
constexpr float ArrowDepthOffset = 0.01f;
constexpr int32_t MaxRegionSet = 4095;  // below MaxSkinRegions; a larger saved value is refused

}  // namespace

Button::Button() : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    HUD* hud = GetHud();
    // Made before the loading test, because Load brings the image and the arrows but no text
    // context.
    textContext = new Engine::StringRenderContext();
    if (hud != nullptr && hud->IsLoading())
        return;
    SetFont(Core::String("DefaultFont"));
    SetSkinName(Core::String("DefaultButtonSkin"));  // no image yet: nothing to reload
    image = new GuiImage(GetSkinPath(GetSkinName()), Math::Vector2D(ImageWidth, ImageHeight));
    image->SetPosition(Math::Vector2D(0.0f, 0.0f));
    state = GetFocused() ? Focused : Normal;
    ApplyState();
    LoadArrows();
}

Button::~Button() = default;

int Button::PushToLua(lua_State* L)
{
    return Core::PushHandle(L, this, "Button");
}

// The arrow textures are not part of the saved form, so both the constructor and Load come here.
void Button::LoadArrows()
{
    arrowTexture = Renderer::TextureCache::GetTexture(GetOverlayPath(Core::String("ComboDown.png")).c_str(), true);
    disabledArrowTexture =
        Renderer::TextureCache::GetTexture(GetOverlayPath(Core::String("ComboDownDisabled.png")).c_str(), true);
    arrowContext = new Engine::TextRenderContext();
}

// A bad state or a negative region is ignored; ApplyState casts the region to unsigned, where a
// negative one would become huge. The new region shows at the next ApplyState, which Draw calls.
void Button::SetRegionSet(State which, int32_t region)
{
    if (which >= Normal && which < StateCount && region >= 0)
        regionSets[which] = region;
}

void Button::ApplyState()
{
    if (image != nullptr && state >= Normal && state < StateCount)
        image->SetRegion(static_cast<uint32_t>(regionSets[state]));
}

// The base goes first: the absolute position is worked out from the position it stores.
void Button::SetPosition(const Math::Vector2D& value)
{
    Control::SetPosition(value);
    if (image != nullptr)
        image->SetPosition(GetAbsolutePosition());
}

// Reached when a parent moves. The button's own position is unchanged then, but its absolute one
// is not, so the image has to follow.
void Button::UpdatePosition()
{
    if (image != nullptr)
        image->SetPosition(GetAbsolutePosition());
    Control::UpdatePosition();
}

void Button::SetVisible(bool value)
{
    Control::SetVisible(value);
    if (image != nullptr)
        image->SetVisible(value);
}

void Button::SetModulationColor(const Math::Color& colour)
{
    Control::SetModulationColor(colour);
    if (image != nullptr)
        image->SetModulationColor(colour);
}

// The test is needed here because Control raises clicks, from the Return key as from a mouse
// release, without asking whether the control is enabled.
void Button::OnClick()
{
    if (IsEffectivelyEnabled())
        Control::OnClick();
}

void Button::OnSpareEvent()
{
    if (IsEffectivelyEnabled())
        Control::OnSpareEvent();
}

void Button::OnMouseClick()
{
    if (IsEffectivelyEnabled())
        Control::OnMouseClick();
}

void Button::OnMouseDoubleClick()
{
    if (IsEffectivelyEnabled())
        Control::OnMouseDoubleClick();
}

void Button::OnMouseHover()
{
    if (IsEffectivelyEnabled())
        Control::OnMouseHover();
}

void Button::OnMouseMove(const MouseEventArgs& args)
{
    if (IsEffectivelyEnabled())
        Control::OnMouseMove(args);
}

void Button::OnMouseEnter()
{
    if (!IsEffectivelyEnabled())
        return;
    // The state is set before the base raises the event, so a handler already sees the new look.
    state = Hover;
    Control::OnMouseEnter();
}

void Button::OnMouseLeave()
{
    if (!IsEffectivelyEnabled())
        return;
    state = GetFocused() ? Focused : Normal;
    Control::OnMouseLeave();
}

void Button::OnMouseUp(const MouseEventArgs& args)
{
    if (!IsEffectivelyEnabled())
        return;
    state = Hover;
    Control::OnMouseUp(args);
}

// Pressed is stored before the base call, which may move the focus here; Focus then finds the
// mouse button held and leaves the state alone.
void Button::OnMouseDown(const MouseEventArgs& args)
{
    if (!IsEffectivelyEnabled())
        return;
    state = Pressed;
    Control::OnMouseDown(args);
}

void Button::OnResize()
{
    if (image != nullptr) {
        image->SetWidth(GetWidth());
        image->SetHeight(GetHeight());
    }
    Control::OnResize();
}

void Button::OnSkinChanged()
{
    if (image != nullptr)
        image = GuiImage::Load(GetSkinPath(GetSkinName()), *image);
}

// Runs for the button and when a parent is enabled or disabled, hence the effective test. While
// disabled, the mouse and focus methods return early, so the Disabled look holds until this runs
// again.
void Button::OnEnabledChanged()
{
    state = IsEffectivelyEnabled() ? Normal : Disabled;
}

void Button::OnOpacityChanged()
{
    if (image != nullptr)
        image->SetOpacity(GetEffectiveOpacity());
}

void Button::Focus()
{
    if (!IsEffectivelyEnabled())
        return;
    Control::Focus();
    // A press in progress on this button keeps its pressed look.
    HUD* hud = GetHud();
    const Input::Mouse* mouse = GetMouse();
    const bool held = hud != nullptr && hud->GetHoveredControl() == this && mouse != nullptr && mouse->IsPressed(0);
    if (!held)
        state = Focused;
}

void Button::Unfocus()
{
    if (!IsEffectivelyEnabled())
        return;
    Control::Unfocus();
    state = Normal;
}

void Button::Draw(float)
{
    if (!IsEffectivelyVisible() || image == nullptr)
        return;
    ApplyState();
    image->SetDepth(GetDrawOrder());
    const NRectangle clip = GetDrawClip();
    image->Draw(clip);
    if (!GetText().empty())
        DrawText(clip);
    if (IsSubControl())
        DrawArrow(clip);
}

void Button::DrawText(const NRectangle& clip)
{
    Graphics* graphics = GetGraphics();
    const Engine::BitmapFont* font = GetFont().Get();
    if (graphics == nullptr || font == nullptr)
        return;
    image->Prepare(clip);
    const TRectangle& centre = image->GetSlice(GuiImage::CentreSlice);
    NRectangle textClip;
    // Without an overlap the clip is set to an empty rectangle, whatever the intersection left in
    // it.
    if (!IntersectRectangles(textClip, centre, clip))
        textClip = NRectangle(0.0f, 0.0f, 0.0f, 0.0f);
    graphics->Reset();
    graphics->SetOpacity(GetEffectiveOpacity());
    graphics->SetClipRectangle(textClip);
    graphics->SetColor(IsEffectivelyEnabled() ? GetTextModulationColor() : DisabledTextColour);
    graphics->SetDepth(GetDrawOrder() + TextDepthOffset);
    const Core::String text = GetText();
    const float textWidth = font->MeasureText(std::string_view(text.data(), text.size())).x;
    const float lineHeight = font->GetLineHeight();
    float x = centre.GetLeft();
    float y = centre.GetBottom();
    // Text that fits is centred: a slice from 10, 100 wide, with text 40 wide gives 10 + 30 = 40,
    // then 42 with the nudge. Wider text starts at the slice's left edge and the clip cuts its
    // end.
    if (centre.GetWidth() > textWidth)
        x += (centre.GetWidth() - textWidth) / 2.0f;
    if (centre.GetHeight() > lineHeight)
        y += (centre.GetHeight() - lineHeight) / 2.0f;
    graphics->DrawString(*textContext, x + TextNudge, y, text, *font);
    Graphics::QueueString(textContext);
}

void Button::DrawArrow(const NRectangle& clip)
{
    Graphics* graphics = GetGraphics();
    Renderer::ITexture* texture = IsEffectivelyEnabled() ? arrowTexture.Get() : disabledArrowTexture.Get();
    if (graphics == nullptr || texture == nullptr || arrowContext == nullptr)
        return;
    graphics->Reset();
    graphics->SetOpacity(GetEffectiveOpacity());
    graphics->SetClipRectangle(clip);
    graphics->SetDepth(GetDrawOrder() + ArrowDepthOffset);
    graphics->SetSmooth(true);
    graphics->SetColor(GetModulationColor());
    // The arrow is a square no larger than its texture's width or the button: a 120 by 25 button
    // with a 16 pixel texture gets side 16, placed 52 across and 4.5 up or down from the button's
    // position.
    const float side = std::min({GetWidth(), GetHeight(), static_cast<float>(texture->GetWidth())});
    const Math::Vector2D at = GetAbsolutePosition();
    const TRectangle square(at.x + (GetWidth() - side) / 2.0f, at.y + (GetHeight() - side) / 2.0f, side, side);
    graphics->DrawImage(*arrowContext, square, texture);
    Graphics::QueueImage(arrowContext);
}

void Button::Save(Core::File& file)
{
    Control::Save(file);
    for (int32_t region : regionSets)
        file.WriteInt32(region);
    file.WriteInt32(state);
    file.WriteObject(image.Get());
}

// The button's own values are read into locals and stored after the last check, so a refused
// stream leaves the old regions, state and image in place.
bool Button::Load(Core::File& file)
{
    if (!Control::Load(file))
        return false;
    int32_t readSets[StateCount] = {};
    int32_t readState = 0;
    for (int32_t& region : readSets)
        if (!file.ReadInt32(region) || region < 0 || region > MaxRegionSet)
            return false;
    if (!file.ReadInt32(readState) || readState < Normal || readState >= StateCount)
        return false;
    Core::Object* object = file.ReadOwnedObject();
    // The cast gives null for a null object and for one of another class, so one test refuses
    // both.
    auto* readImage = dynamic_cast<GuiImage*>(object);
    if (file.HasFailed() || readImage == nullptr)
        return false;
    std::copy(std::begin(readSets), std::end(readSets), regionSets);
    state = static_cast<State>(readState);
    image = readImage;
    LoadArrows();
    return true;
}

}  // namespace GUI
