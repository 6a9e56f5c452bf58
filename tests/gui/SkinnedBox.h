#pragma once

// A control drawn with one nine-slice skin image, as the skinned controls draw: the image stands at the control's
// absolute position with its size, takes the draw-order stamp as depth and the effective opacity, and is clipped as
// the control's clip mode says. Shared by the drawing tests and bench_gui.

#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"

namespace GuiTest {

class SkinnedBox : public GUI::Control {
public:
    SkinnedBox(const Core::String& skinPath, const Math::Vector2D& position, const Math::Vector2D& size)
        : Control(position, size), image(new GUI::GuiImage(skinPath, size))
    {
        image->SetPosition(GetAbsolutePosition());
    }

    void UpdatePosition() override
    {
        image->SetPosition(GetAbsolutePosition());
        Control::UpdatePosition();
    }

    void Draw(float) override
    {
        image->SetPosition(GetAbsolutePosition());
        image->SetDepth(GetDrawOrder());
        image->SetOpacity(GetEffectiveOpacity());
        image->SetVisible(IsEffectivelyVisible());
        image->Draw(GetDrawClip());
    }

    [[nodiscard]] GUI::GuiImage& GetImage() const { return *image; }

private:
    Core::Ptr<GUI::GuiImage> image;
};

}  // namespace GuiTest
