#pragma once

// A push button: one nine-slice skin image whose region follows the visual state (normal, pressed, hover, disabled,
// focused), the text centred on the image's centre slice, and, for a sub-control, a drop-down arrow over it. A
// disabled button ignores clicks and the mouse. The image stands at the button's absolute position.
//
// Saved form: the control's, then the five region sets (int32: normal, pressed, hover, disabled, focused), the
// state (int32) and the skin image (object).

#include "gui/Gui_Control.h"

namespace Engine {
class StringRenderContext;
class TextRenderContext;
}  // namespace Engine
namespace Renderer {
class ITexture;
}

namespace GUI {

class GuiImage;

class Button : public Control {
public:
    enum State : int32_t { Normal = 0, Pressed = 1, Hover = 2, Disabled = 3, Focused = 4, StateCount = 5 };
    static constexpr float ImageWidth = 75.0f, ImageHeight = 25.0f;  // pixels
    static constexpr float TextNudge = 2.0f;                         // pixels right of the centred place

    Button();
    ~Button() override;

    // The skin region shown in a state.
    void SetRegionSet(State state, int32_t region);
    [[nodiscard]] int32_t GetRegionSet(State state) const { return regionSets[state]; }
    [[nodiscard]] State GetState() const { return state; }
    // SetRegion on the skin image with the current state's region set.
    void ApplyState();
    void RefreshImage() { ApplyState(); }
    [[nodiscard]] GuiImage* GetImage() const { return image.Get(); }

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
    // False on a short read, a state or region set out of range, or no skin image.
    bool Load(Core::File& file) override;
    [[nodiscard]] const char* GetTypeName() const override { return "GUI::Button"; }
    int PushToLua(lua_State* state) override;
    [[nodiscard]] std::size_t GetSize() const override { return sizeof(Button); }

private:
    void LoadArrows();
    void DrawText(const NRectangle& clip);
    void DrawArrow(const NRectangle& clip);

    int32_t regionSets[StateCount] = {0, 1, 2, 4, 3};
    State state = Normal;
    Core::Ptr<GuiImage> image;
    Core::Ptr<Engine::TextRenderContext> arrowContext;
    Core::Ptr<Renderer::ITexture> arrowTexture;
    Core::Ptr<Renderer::ITexture> disabledArrowTexture;
    Core::Ptr<Engine::StringRenderContext> textContext;
};

}  // namespace GUI
