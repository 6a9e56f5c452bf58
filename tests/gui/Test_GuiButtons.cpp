// Buttons on the real renderer and real input: the five looks read back from the screen as the mouse and the
// focus move, the centred text in the enabled and the disabled colour, and a disabled button that clicks neither
// by the mouse nor by Enter.

#include "tests/gui/GuiRenderSupport.h"

#include "gui/Gui_Button.h"
#include "gui/Gui_GuiImage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using GUI::Button;
using RendererTest::ReadPixel;
constexpr int Left = PAL::VirtualKey::LeftButton;

// The faces of the default button skin's regions, as the media tool draws them: normal, pressed, hover, focused
// (the normal face in a blue frame), disabled.
struct Look {
    const char* name;
    int region;
    int r, g, b;
};
const Look Faces[] = {{"normal", 0, 210, 210, 220},
                      {"pressed", 1, 150, 150, 165},
                      {"hover", 2, 230, 235, 250},
                      {"focused", 3, 210, 210, 220},
                      {"disabled", 4, 236, 233, 216}};
constexpr int FocusedFrame[] = {2, 106, 254};

class ButtonDraw : public GuiTest::RenderFixture {
protected:
    // A button at (10, 10), 75 × 25 (its image's size), the only top-level control.
    Core::Ptr<Button> AddButton()
    {
        Core::Ptr<Button> button(new Button());
        button->SetPosition(Math::Vector2D(10, 10));
        button->SetSize(75, 25);
        EXPECT_TRUE(hud->AddForm(Core::Ptr<GUI::Control>(button.Get())));
        return button;
    }

    std::string FaceAt(int x, int y)
    {
        for (const Look& look : Faces)
            if (Near(x, y, look.r, look.g, look.b))
                return look.name;
        std::ostringstream out;
        out << ReadPixel(x, y);
        return out.str();
    }
};

TEST_F(ButtonDraw, ShowsItsFiveLooksAsTheMouseAndFocusMove)
{
    const Core::Ptr<Button> button = AddButton();
    EXPECT_TRUE(button->GetFocused());  // a top-level control is activated, so focused, when added
    button->Unfocus();
    Frame();
    // (20, 22) is inside the face; (13, 22) is on the 6-pixel frame.
    EXPECT_EQ(FaceAt(20, 22), "normal");
    EXPECT_EQ(button->GetImage()->GetRegion(), 0u);
    MoveTo(30, 20);
    Frame();
    EXPECT_EQ(FaceAt(20, 22), "hover");
    Hold(Left, true);
    EXPECT_EQ(FaceAt(20, 22), "pressed");
    button->Focus();  // focus arriving while the button is held keeps the pressed look
    Frame();
    EXPECT_EQ(FaceAt(20, 22), "pressed");
    Hold(Left, false);
    EXPECT_EQ(FaceAt(20, 22), "hover");
    MoveTo(120, 120);
    Frame();
    EXPECT_EQ(button->GetState(), Button::Focused);
    EXPECT_EQ(FaceAt(20, 22), "normal");
    EXPECT_TRUE(Near(13, 22, FocusedFrame[0], FocusedFrame[1], FocusedFrame[2])) << ReadPixel(13, 22);
    // Disabled, it shows the disabled look; a top-level control has no parent to hand its focus to and keeps it.
    button->SetEnabled(false);
    Frame();
    EXPECT_EQ(FaceAt(20, 22), "disabled");
    EXPECT_TRUE(button->GetFocused());
}

TEST_F(ButtonDraw, ADisabledButtonIgnoresTheMouseAndEnter)
{
    const Core::Ptr<Button> button = AddButton();
    GuiTest::Recorder recorder;
    recorder.Watch(*button);
    Frame();
    hud->SetFocusedControl(nullptr);
    button->Focus();
    button->SetEnabled(false);
    MoveTo(30, 20);
    Hold(Left, true);
    Hold(Left, false);
    source.SetKeyDown(GuiTest::VkReturn, true);
    Frame();
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_EQ(button->GetState(), Button::Disabled);
    EXPECT_EQ(FaceAt(20, 22), "disabled");

    // Enabled and focused again, Enter clicks.
    source.SetKeyDown(GuiTest::VkReturn, false);
    MoveTo(120, 120);
    button->SetEnabled(true);
    button->Focus();
    Frame();
    source.SetKeyDown(GuiTest::VkReturn, true);
    Frame();
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{":Click"}));
}

// The text is centred on the image's centre slice in the text colour, grey when disabled.
TEST_F(ButtonDraw, DrawsItsTextCentredInTheEnabledOrDisabledColour)
{
    const Core::Ptr<Button> button = AddButton();
    button->SetText(Core::String("OK"));
    button->SetTextModulationColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    Frame();
    const auto inked = [](int r, int g, int b, int& left, int& right) {
        left = Size;
        right = -1;
        for (int y = 16; y < 30; ++y)
            for (int x = 16; x < 100; ++x)
                if (Near(x, y, r, g, b)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right >= 0;
    };
    int left = 0, right = 0;
    ASSERT_TRUE(inked(255, 0, 0, left, right));
    // Centred: 20 pixels more width move the text right by 10.
    button->SetSize(95, 25);
    Frame();
    int widerLeft = 0, widerRight = 0;
    ASSERT_TRUE(inked(255, 0, 0, widerLeft, widerRight));
    EXPECT_EQ(widerLeft - left, 10);
    EXPECT_EQ(widerRight - right, 10);
    button->SetEnabled(false);
    Frame();
    EXPECT_FALSE(inked(255, 0, 0, left, right));
    EXPECT_TRUE(inked(172, 168, 153, left, right));
}

}  // namespace
