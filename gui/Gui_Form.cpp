/*
 * Builds, lays out, draws and stores a window whose frame is four skin images, with a close button
 * that is an ordinary child control. Moving the form goes through PlaceImages, resizing it through
 * SizeImages and PlaceCloseButton, and a border change through ApplyFrameChange, which does both.
 * A press on the caption starts a drag that PreUpdate carries on until the release. Draw picks the
 * tint, which also advances the flash, then draws frame, picture and caption text in that order. A
 * form made while the GUI root loads has null images and button until Load fills them, so the
 * layout code tests for null.
 */
#include "gui/Gui_Form.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ScriptUserdata.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_StringRenderContext.h"
#include "engine/Engine_TextRenderContext.h"
#include "gui/Gui_Button.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Resources.h"
#include "input/Internal_Mouse.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"

#include <algorithm>
#include <cmath>

namespace GUI {

CORE_REGISTER_CLASS(Form, "GUI::Form");

namespace {

const char* const FormSkin = "DefaultFormSkin";
const Math::Color ActiveColour{2.0f / 255.0f, 106.0f / 255.0f, 254.0f / 255.0f, 1.0f};
const Math::Color InactiveColour{129.0f / 255.0f, 169.0f / 255.0f, 232.0f / 255.0f, 1.0f};
constexpr float TextDepthOffset = 0.1f;
constexpr float DefaultSize = 256.0f;  // pixels
// Skin regions of the frame pieces (caption, bottom, left, right) and of the close button's looks.
constexpr uint32_t PieceRegions[] = {0, 3, 1, 2};
constexpr int32_t CloseNormal = 4, ClosePressed = 5, CloseHover = 6;

bool ReadFinite(Core::File& file, float& value)
{
    return file.ReadFloat(value) && std::isfinite(value);
}

}  // namespace

Form::Form() : Control(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(64.0f, 64.0f))
{
    // Made before the early return because Load does not create it and DrawCaption dereferences it
    // without a test.
    captionContext = new Engine::StringRenderContext();
    HUD* hud = GetHud();
    if (hud != nullptr && hud->IsLoading())
        return;
    SetSize(DefaultSize, DefaultSize);
    const Core::String skin = GetSkinPath(Core::String(FormSkin));
    // The side borders fill what the caption and bottom leave: with the default sizes 256 - 32 - 8
    // = 216 pixels.
    const float side = DefaultSize - captionHeight - bottomHeight;
    const Math::Vector2D sizes[PieceCount] = {
        {DefaultSize, captionHeight}, {DefaultSize, bottomHeight}, {leftWidth, side}, {rightWidth, side}};
    for (int piece = 0; piece < PieceCount; ++piece) {
        images[piece] = new GuiImage(skin, sizes[piece]);
        images[piece]->SetRegion(PieceRegions[piece]);
    }

    closeButton = new Button();
    closeButton->SetSkinName(Core::String(FormSkin));
    closeButton->SetRegionSet(Button::Normal, CloseNormal);
    closeButton->SetRegionSet(Button::Pressed, ClosePressed);
    closeButton->SetRegionSet(Button::Hover, CloseHover);
    closeButton->SetRegionSet(Button::Disabled, CloseNormal);
    closeButton->SetRegionSet(Button::Focused, CloseNormal);
    closeButton->RefreshImage();
    closeButton->SetTabStop(false);
    closeButton->SetClipMode(ClipVisible);
    closeButton->SetName(Core::String("CloseCloseClose"));
    closeButton->SetEnterClicks(false);
    closeButton->GetEvent(Click).AddHandler(this, &Form::OnCloseClicked);
    // Holding the button in the field is not enough: Load accepts a close button only if its
    // parent is this form.
    AddControl(Core::Ptr<Control>(closeButton.Get()));
    PlaceCloseButton();

    picturePath = GetSkinFilePath(Core::String("Gray.png"));
    LoadPicture();
    // The images did not exist yet when SetSize ran above, so this call gives them their first
    // places.
    SetPosition(Math::Vector2D(0.0f, 0.0f));
    SetFont(Core::String("DefaultFont"));
    Control::SetModulationColor(ActiveColour);
    inactiveModulation = InactiveColour;
}

Form::~Form() = default;

int Form::PushToLua(lua_State* L)
{
    return Core::PushHandle(L, this, "Form");
}

void Form::OnCloseClicked(Control*)
{
    Close();
}

// Shared by the close button and the script's Close. OnClosing comes first, so an override runs
// before destruction is requested.
void Form::Close()
{
    OnClosing();
    Destroy();
}

// An empty path leaves the texture null, which makes DrawPicture skip the picture. The render
// context is replaced together with the texture, so nothing recorded for the previous picture is
// reused.
void Form::LoadPicture()
{
    pictureTexture = picturePath.empty() ? Core::Ptr<Renderer::ITexture>()
                                         : Renderer::TextureCache::GetTexture(picturePath.c_str(), true);
    pictureContext = new Engine::TextRenderContext();
}

void Form::SetPicture(const Core::String& path)
{
    picturePath = path;
    LoadPicture();
}

// y grows upwards, so the caption has the largest y. A 256 by 256 form at (10, 20) with the
// default borders puts its caption at y = 20 + 256 - 32 = 244 and its right border at x = 10 + 256
// - 8 = 258.
void Form::PlaceImages()
{
    const Math::Vector2D at = GetAbsolutePosition();
    const float w = GetWidth(), h = GetHeight();
    const Math::Vector2D places[PieceCount] = {{at.x, at.y + h - captionHeight},
                                               {at.x, at.y},
                                               {at.x, at.y + bottomHeight},
                                               {at.x + w - rightWidth, at.y + bottomHeight}};
    for (int piece = 0; piece < PieceCount; ++piece)
        if (images[piece] != nullptr)
            images[piece]->SetPosition(places[piece]);
}

// Changes sizes only. The places of the caption and right border also depend on the form's size,
// so callers must have PlaceImages run as well.
void Form::SizeImages()
{
    const float w = GetWidth(), side = GetHeight() - captionHeight - bottomHeight;
    const Math::Vector2D sizes[PieceCount] = {
        {w, captionHeight}, {w, bottomHeight}, {leftWidth, side}, {rightWidth, side}};
    for (int piece = 0; piece < PieceCount; ++piece)
        if (images[piece] != nullptr) {
            images[piece]->SetWidth(sizes[piece].x);
            images[piece]->SetHeight(sizes[piece].y);
        }
}

// The position is relative to the client area's corner, hence the subtracted left and bottom
// borders. With the defaults the side is 32 - 2 = 30, clamped to 20, and x is 256 - 8 - 20 - 2 =
// 226. Adding the left border back gives 234, so the button ends at 254, 2 pixels from the right
// edge.
void Form::PlaceCloseButton()
{
    if (closeButton == nullptr)
        return;
    const float side = std::clamp(captionHeight - CloseButtonMargin, MinCloseButton, MaxCloseButton);
    closeButton->SetSize(side, side);
    closeButton->SetPosition(Math::Vector2D(GetWidth() - leftWidth - side - CloseButtonMargin,
                                            GetHeight() - bottomHeight - side - CloseButtonMargin));
}

void Form::SetPosition(const Math::Vector2D& value)
{
    Control::SetPosition(value);
    PlaceImages();
}

void Form::UpdatePosition()
{
    PlaceImages();
    Control::UpdatePosition();
}

// With the default borders a 256 by 256 form has a client area of 240 by 216, starting 8 pixels in
// from the left and bottom.
void Form::UpdateClientRectangle()
{
    const Math::Vector2D at = GetAbsolutePosition();
    clientRectangle = NRectangle(at.x + leftWidth, at.y + bottomHeight, GetWidth() - rightWidth - leftWidth,
                                 GetHeight() - captionHeight - bottomHeight);
}

void Form::OnResize()
{
    SizeImages();
    PlaceCloseButton();
    // Setting the unchanged position again is what moves the caption and right border to the new
    // edges.
    SetPosition(GetPosition());
    Control::OnResize();
}

// Common tail of the four border setters. They store the new value first, because the layout
// methods read the fields.
void Form::ApplyFrameChange()
{
    SetPosition(GetPosition());
    SizeImages();
    PlaceCloseButton();
    UpdatePosition();
    UpdateRectangles();
}

void Form::SetCaptionHeight(float value)
{
    captionHeight = value;
    ApplyFrameChange();
}

void Form::SetBottomBorderHeight(float value)
{
    bottomHeight = value;
    ApplyFrameChange();
}

void Form::SetLeftBorderWidth(float value)
{
    leftWidth = value;
    ApplyFrameChange();
}

void Form::SetRightBorderWidth(float value)
{
    rightWidth = value;
    ApplyFrameChange();
}

// The button's visibility is derived from three conditions, so a setter that changes one of them
// must call this instead of showing or hiding the button itself.
void Form::ApplyCloseButtonVisibility()
{
    if (closeButton != nullptr)
        closeButton->SetVisible(IsEffectivelyVisible() && !showOnlyControls && closeButtonVisible);
}

void Form::SetVisible(bool value)
{
    Control::SetVisible(value);
    ApplyCloseButtonVisibility();
}

void Form::SetCloseButtonVisible(bool value)
{
    closeButtonVisible = value;
    ApplyCloseButtonVisibility();
}

void Form::SetShowOnlyControls(bool value)
{
    showOnlyControls = value;
    ApplyCloseButtonVisibility();
}

void Form::OnSkinChanged()
{
    const Core::String skin = GetSkinPath(GetSkinName());
    for (Core::Ptr<GuiImage>& image : images)
        if (image != nullptr)
            image = GuiImage::Load(skin, *image);
    if (closeButton != nullptr)
        closeButton->SetSkinName(GetSkinName());
    // The images were replaced above, so the new ones have to be put in place.
    SetPosition(GetPosition());
}

void Form::OnOpacityChanged()
{
    for (const Core::Ptr<GuiImage>& image : images)
        if (image != nullptr)
            image->SetOpacity(GetEffectiveOpacity());
    // The close button, a child, hears of the change through the control's walk over the tree.
}

void Form::Unfocus()
{
    if (!IsEffectivelyEnabled())
        return;
    // The tab cursor starts again; the form keeps its own focus flag and the root's focused slot.
    ResetTabCursor();
    for (const Core::Ptr<Control>& child : GetChildren())
        child->Unfocus();
}

bool Form::IsOnCaption() const
{
    const Math::Vector2D at = GetAbsolutePosition();
    NRectangle caption(at.x, at.y + GetHeight() - captionHeight, GetWidth(), captionHeight);
    // Inside a parent only the visible part of the caption counts, so a press on a clipped part
    // starts no drag; a caption clipped away entirely is never hit.
    if (const Control* owner = GetParent()) {
        NRectangle clipped;
        if (!IntersectRectangles(clipped, caption, owner->GetVisibleClientRectangle()))
            return false;
        caption = clipped;
    }
    const Math::Vector2D mouse = GUI::GetMousePosition();
    return caption.IsInside(mouse.x, mouse.y);
}

void Form::OnMouseDown(const MouseEventArgs& args)
{
    dragging = !showOnlyControls && IsOnCaption();
    // Remembers where the form was gripped. With the form at (10, 20) and the mouse at (110, 250)
    // the offset is (100, 230); when the mouse reaches (115, 250), PreUpdate moves the form to
    // (15, 20).
    dragOffset = dragging ? GUI::GetMousePosition() - GetPosition() : Math::Vector2D();
    Control::OnMouseDown(args);
}

void Form::OnMouseUp(const MouseEventArgs& args)
{
    if (dragging) {
        dragging = false;
        dragOffset = Math::Vector2D();
    }
    Control::OnMouseUp(args);
}

void Form::PreUpdate(float)
{
    const Input::Mouse* mouse = GetMouse();
    // Without mouse movement the position is left alone, so holding the caption still does not lay
    // out the frame each frame.
    if (dragging && mouse != nullptr && mouse->IsMoved())
        SetPosition(GUI::GetMousePosition() - dragOffset);
}

// A request during a running flash is ignored, so repeated presses do not restart its timers.
void Form::Flash()
{
    HUD* hud = GetHud();
    if (hud != nullptr && hud->GetActiveForm() == this && !flashing)
        flashing = true;
}

void Form::SetModal(bool value)
{
    // An unchanged value returns early, so the root's modal slot is touched only on a real change.
    if (value == modal)
        return;
    modal = value;
    HUD* hud = GetHud();
    if (hud == nullptr)
        return;
    if (value) {
        // The root has one modal slot. The form that held it loses its flag directly, since the
        // slot is overwritten just below.
        if (auto* previous = dynamic_cast<Form*>(hud->GetModalForm()); previous != nullptr && previous != this)
            previous->modal = false;
        hud->SetModalForm(this);
    } else if (hud->GetModalForm() == this) {
        // Only the form in the slot may empty it; another form's modal state stays.
        hud->SetModalForm(nullptr);
    }
}

// Besides choosing the colour this advances the flash, so it must run once per drawn frame. While
// the form is inactive or not drawn, the flash timers stand still and the flash resumes later.
Math::Color Form::CurrentTint(float dt)
{
    HUD* hud = GetHud();
    const bool active = hud != nullptr && hud->GetActiveForm() == this;
    Math::Color tint = active ? GetModulationColor() : inactiveModulation;
    if (!active || !flashing)
        return tint;
    flashToggleTimer += dt;
    // The timer restarts from zero and drops the excess: at 0.04 seconds a frame it reaches 0.12
    // on the third frame, and the colour switches there.
    if (flashToggleTimer > FlashToggleSeconds) {
        flashToggleTimer = 0.0f;
        flashPhase = !flashPhase;
    }
    tint = flashPhase ? inactiveModulation : GetModulationColor();
    flashTimer += dt;
    // Ending restores the active colour at once and sets the phase back to true, so the next flash
    // again starts from the inactive colour.
    if (flashTimer > FlashSeconds) {
        flashToggleTimer = flashTimer = 0.0f;
        tint = GetModulationColor();
        flashing = false;
        flashPhase = true;
    }
    return tint;
}

void Form::Draw(float dt)
{
    if (showOnlyControls || !IsEffectivelyVisible())
        return;
    const Math::Color tint = CurrentTint(dt);
    const Control* owner = GetParent();
    // A form without a parent is clipped to the whole screen.
    const NRectangle clip = owner != nullptr ? owner->GetClientRectangle()
                                             : NRectangle(0.0f, 0.0f, static_cast<float>(GetScreenWidth()),
                                                          static_cast<float>(GetScreenHeight()));
    for (const Core::Ptr<GuiImage>& image : images) {
        if (image == nullptr)
            continue;
        // Draw order and tint can change between frames, so they are handed to the images on each
        // draw.
        image->SetDepth(GetDrawOrder());
        image->SetModulationColor(tint);
        image->Draw(clip);
    }
    DrawPicture();
    DrawCaption();
}

void Form::DrawPicture()
{
    Graphics* graphics = GetGraphics();
    if (graphics == nullptr || pictureTexture == nullptr || pictureContext == nullptr)
        return;
    graphics->Reset();
    graphics->SetOpacity(GetEffectiveOpacity());
    graphics->SetDepth(GetDrawOrder());
    graphics->SetSmooth(true);
    graphics->DrawImage(*pictureContext, TRectangle(GetVisibleClientRectangle()), pictureTexture.Get());
    Graphics::QueueImage(pictureContext);
    // The graphics object is shared, and DrawCaption uses it next, so smoothing is switched off
    // again.
    graphics->SetSmooth(false);
}

void Form::DrawCaption()
{
    Graphics* graphics = GetGraphics();
    const Engine::BitmapFont* font = GetFont().Get();
    const Core::String text = GetText();
    if (graphics == nullptr || font == nullptr || images[Caption] == nullptr || text.empty())
        return;
    const TRectangle& centre = images[Caption]->GetSlice(GuiImage::CentreSlice);
    graphics->SetClipRectangle(centre);
    graphics->SetFont(GetFont().Get());
    graphics->SetDepth(GetDrawOrder() + TextDepthOffset);
    graphics->SetColor(GetTextModulationColor());
    const float lineHeight = font->GetLineHeight();
    // Centres the line vertically: a 16 pixel line in a 24 pixel slice starts 4 pixels above its
    // bottom. A line as tall as the slice or taller starts at the bottom edge.
    const float y =
        centre.GetBottom() + (lineHeight < centre.GetHeight() ? (centre.GetHeight() - lineHeight) / 2.0f : 0.0f);
    graphics->DrawString(*captionContext, centre.GetLeft(), y, text, *font);
    Graphics::QueueString(captionContext);
}

// Load reads by position, so the order of these writes, including the order inside both lists,
// must match its flags and values indices.
void Form::Save(Core::File& file)
{
    Control::Save(file);
    for (const Core::Ptr<GuiImage>& image : images)
        file.WriteObject(image.Get());
    file.WriteObject(closeButton.Get());
    file << ToStoredPath(picturePath);
    for (bool flag : {closeButtonVisible, showOnlyControls, flashing, flashPhase, modal})
        file.WriteBool(flag);
    for (float value : {flashToggleTimer, flashTimer, captionHeight, bottomHeight, leftWidth, rightWidth,
                        inactiveModulation.r, inactiveModulation.g, inactiveModulation.b, inactiveModulation.a})
        file.WriteFloat(value);
    file.WriteBool(dragging);
    file.WriteFloat(dragOffset.x);
    file.WriteFloat(dragOffset.y);
}

// Reads into locals and assigns the form's own fields only after the last check, so a failure
// leaves them as they were. The base control has already been loaded by then.
bool Form::Load(Core::File& file)
{
    if (!Control::Load(file))
        return false;
    Core::Ptr<GuiImage> readImages[PieceCount];
    for (Core::Ptr<GuiImage>& image : readImages) {
        image = dynamic_cast<GuiImage*>(file.ReadOwnedObject());
        // Unlike a cursor or a picture, a frame image is required: null fails the load.
        if (file.HasFailed() || image == nullptr)
            return false;
    }
    const Core::Ptr<Button> readClose(dynamic_cast<Button*>(file.ReadOwnedObject()));
    // The close button must be one of this form's children.
    if (file.HasFailed() || readClose == nullptr || readClose->GetParent() != this)
        return false;
    Core::String stored, path;
    file >> stored;
    bool flags[5] = {};
    for (bool& flag : flags)
        file.ReadBool(flag);
    float values[10] = {};
    // Rejecting infinities and NaN here keeps them out of the layout arithmetic and the flash
    // timers.
    for (float& value : values)
        if (!ReadFinite(file, value))
            return false;
    bool readDragging = false;
    Math::Vector2D readOffset;
    file.ReadBool(readDragging);
    if (!ReadFinite(file, readOffset.x) || !ReadFinite(file, readOffset.y) || file.HasFailed() ||
        !FromStoredPath(stored, path))
        return false;
    std::copy(std::begin(readImages), std::end(readImages), images);
    closeButton = readClose;
    picturePath = path;
    closeButtonVisible = flags[0];
    showOnlyControls = flags[1];
    flashing = flags[2];
    flashPhase = flags[3];
    modal = flags[4];
    flashToggleTimer = values[0];
    flashTimer = values[1];
    captionHeight = values[2];
    bottomHeight = values[3];
    leftWidth = values[4];
    rightWidth = values[5];
    inactiveModulation = Math::Color(values[6], values[7], values[8], values[9]);
    dragging = readDragging;
    dragOffset = readOffset;
    // Has to follow the assignment of picturePath, which it reads; the texture itself is not
    // saved.
    LoadPicture();
    // The button came from the stream, so its click is connected to this form here. EventList
    // refuses a duplicate, so a handler already present is not doubled.
    closeButton->GetEvent(Click).AddHandler(this, &Form::OnCloseClicked);
    return true;
}

}  // namespace GUI
