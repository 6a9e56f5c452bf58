#pragma once

// The GUI's window: a caption bar, left, right and bottom borders from a nine-slice skin, a background picture over
// the client area, a caption text, a close button in the top-right corner, dragging by the caption, a modal mode in
// which presses elsewhere make it flash, and an inactive tint while another form is active.
//
// Frame, from the absolute position (ax, ay), width w, height h, caption c, borders b (bottom), l, r:
//   caption (ax, ay + h - c) w × c; bottom (ax, ay) w × b; left (ax, ay + b) l × (h - c - b);
//   right (ax + w - r, ay + b) r × (h - c - b); client (ax + l, ay + b) (w - r - l) × (h - c - b).
//
// Saved form: the control's, then the caption, bottom, left and right images and the close button (objects); the
// picture path below the executable's directory; close button visible, show only controls, flashing, flash phase,
// modal (1 byte each); flash toggle timer, flash timer, caption height, bottom, left and right border (float32);
// inactive colour (four float32); dragging (1 byte); drag offset (two float32).

#include "gui/Gui_Control.h"

namespace Engine {
class StringRenderContext;
class TextRenderContext;
}  // namespace Engine
namespace Renderer {
class ITexture;
}

namespace GUI {

class Button;
class GuiImage;

class Form : public Control {
public:
    static constexpr float FlashToggleSeconds = 0.1f;
    static constexpr float FlashSeconds = 0.8f;
    static constexpr float CloseButtonMargin = 2.0f;                       // pixels from the top and right edges
    static constexpr float MinCloseButton = 2.0f, MaxCloseButton = 20.0f;  // pixels, square

    Form();
    ~Form() override;

    void SetModal(bool modal);
    [[nodiscard]] bool GetModal() const { return modal; }
    // Starts the flash when this is the active form and not flashing already.
    void Flash() override;
    [[nodiscard]] bool IsFlashing() const { return flashing; }
    void SetPicture(const Core::String& path);
    [[nodiscard]] const Core::String& GetPicture() const { return picturePath; }
    void SetInactiveModulationColor(const Math::Color& colour) { inactiveModulation = colour; }
    [[nodiscard]] const Math::Color& GetInactiveModulationColor() const { return inactiveModulation; }
    void SetCloseButtonVisible(bool value);
    [[nodiscard]] bool GetCloseButtonVisible() const { return closeButtonVisible; }
    void SetShowOnlyControls(bool value);
    [[nodiscard]] bool GetShowOnlyControls() const { return showOnlyControls; }
    void SetCaptionHeight(float value);
    void SetBottomBorderHeight(float value);
    void SetLeftBorderWidth(float value);
    void SetRightBorderWidth(float value);
    [[nodiscard]] float GetCaptionHeight() const { return captionHeight; }
    [[nodiscard]] float GetBottomBorderHeight() const { return bottomHeight; }
    [[nodiscard]] float GetLeftBorderWidth() const { return leftWidth; }
    [[nodiscard]] float GetRightBorderWidth() const { return rightWidth; }
    [[nodiscard]] Button* GetCloseButton() const { return closeButton.Get(); }
    [[nodiscard]] bool IsDragging() const { return dragging; }
    // OnClosing, then Destroy.
    void Close();

    // Called by the GUI root when it adds the form, and before the form queues itself for destruction.
    virtual void OnShown() {}
    virtual void OnClosing() {}

    void SetPosition(const Math::Vector2D& position) override;
    void SetVisible(bool visible) override;
    void OnMouseUp(const MouseEventArgs& args) override;
    void OnMouseDown(const MouseEventArgs& args) override;
    void OnResize() override;
    void OnSkinChanged() override;
    void PreUpdate(float dt) override;
    void Draw(float dt) override;
    [[nodiscard]] Math::Vector2D GetClientOffset() const override { return Math::Vector2D(leftWidth, bottomHeight); }
    void UpdatePosition() override;
    void OnOpacityChanged() override;
    void Unfocus() override;
    void UpdateClientRectangle() override;

    void Save(Core::File& file) override;
    // False on a short read, a value that is not finite, a missing or mistyped image or close button, or a picture
    // path leaving the executable's directory.
    bool Load(Core::File& file) override;
    [[nodiscard]] const char* GetTypeName() const override { return "GUI::Form"; }
    int PushToLua(lua_State* state) override;
    [[nodiscard]] std::size_t GetSize() const override { return sizeof(Form); }

private:
    void OnCloseClicked(Control* sender);
    void PlaceImages();
    void SizeImages();
    void PlaceCloseButton();
    void ApplyCloseButtonVisibility();
    void LoadPicture();
    void ApplyFrameChange();
    [[nodiscard]] bool IsOnCaption() const;
    [[nodiscard]] Math::Color CurrentTint(float dt);
    void DrawPicture();
    void DrawCaption();

    enum Piece { Caption, Bottom, LeftBorder, RightBorder, PieceCount };
    Core::Ptr<GuiImage> images[PieceCount];
    Core::Ptr<Button> closeButton;
    Core::String picturePath;
    Core::Ptr<Engine::TextRenderContext> pictureContext;
    Core::Ptr<Renderer::ITexture> pictureTexture;
    Core::Ptr<Engine::StringRenderContext> captionContext;
    bool closeButtonVisible = true;
    bool showOnlyControls = false;
    bool flashing = false;
    bool flashPhase = true;
    bool modal = false;
    float flashToggleTimer = 0.0f;  // seconds
    float flashTimer = 0.0f;        // seconds
    float captionHeight = 32.0f;
    float bottomHeight = 8.0f;
    float leftWidth = 8.0f;
    float rightWidth = 8.0f;
    Math::Color inactiveModulation{0.0f, 0.0f, 0.0f, 1.0f};
    bool dragging = false;
    Math::Vector2D dragOffset;
};

}  // namespace GUI
