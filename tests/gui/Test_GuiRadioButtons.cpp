// Radio buttons on the real renderer and real input: the group default, exclusive checking by clicks with one
// CheckedChanged, and the looks of the checked, unchecked, disabled and focused states read back from the screen.

#include "tests/gui/GuiRenderSupport.h"

#include "gui/Gui_GuiImage.h"
#include "gui/Gui_RadioButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GUI::RadioButton;
using RendererTest::ReadPixel;
constexpr int Left = PAL::VirtualKey::LeftButton;

class ChangeLog {
public:
    void Watch(RadioButton& radio) { radio.GetCheckedChanged().AddHandler(this, &ChangeLog::OnChanged); }
    std::vector<std::string> names;

private:
    void OnChanged(GUI::Control* sender) { names.emplace_back(sender->GetName().c_str()); }
};

class RadioTest : public GuiTest::RenderFixture {
protected:
    // Three radio buttons at (10, 10), (30, 10) and (50, 10) in a container covering the window.
    void SetUp() override
    {
        RenderFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        container = new GUI::Control(Math::Vector2D(0, 0), Math::Vector2D(Size, Size));
        for (int i = 0; i < 3; ++i) {
            radios[i] = new RadioButton();
            radios[i]->SetName(Core::String(std::string(1, char('a' + i))));
            radios[i]->SetPosition(Math::Vector2D(10.0f + 20 * i, 10));
            ASSERT_TRUE(container->AddControl(Core::Ptr<GUI::Control>(radios[i].Get())));
            log.Watch(*radios[i]);
        }
        ASSERT_TRUE(hud->AddForm(container));
    }

    void TearDown() override
    {
        container = nullptr;
        for (Core::Ptr<RadioButton>& radio : radios)
            radio = nullptr;
        RenderFixture::TearDown();
    }

    void Click(int i)
    {
        MoveTo(16 + 20 * i, 16);
        Hold(Left, true);
        Hold(Left, false);
    }

    std::string Checked() const
    {
        std::string out;
        for (const Core::Ptr<RadioButton>& radio : radios)
            out += radio->GetChecked() ? '1' : '0';
        return out;
    }

    // The face at the centre of radio button i.
    RendererTest::Pixel Face(int i) { return ReadPixel(16 + 20 * i, 16); }

    Core::Ptr<GUI::Control> container;
    Core::Ptr<RadioButton> radios[3];
    ChangeLog log;
};

TEST_F(RadioTest, TheGroupKeepsOneCheckedAndRaisesCheckedChangedOnce)
{
    radios[0]->SetEnabled(false);
    Frame();
    EXPECT_EQ(Checked(), "010");  // the first enabled one
    EXPECT_EQ(log.names, (std::vector<std::string>{"b"}));

    log.names.clear();
    Click(2);
    EXPECT_EQ(Checked(), "001");
    EXPECT_EQ(log.names, (std::vector<std::string>{"c"}));
    GuiTest::Recorder clicks;
    clicks.Watch(*radios[2]);
    Click(2);  // already checked: a click, no change
    EXPECT_EQ(log.names, (std::vector<std::string>{"c"}));
    const std::vector<std::string> events = clicks.Take();
    EXPECT_NE(std::find(events.begin(), events.end(), "c:Click"), events.end());
    Click(0);  // disabled
    EXPECT_EQ(Checked(), "001");

    radios[2]->SetChecked(false);
    EXPECT_EQ(Checked(), "000");
    const Core::Ptr<RadioButton> alone(new RadioButton());
    alone->SetChecked(true);
    EXPECT_TRUE(alone->GetChecked());
    EXPECT_EQ(Checked(), "000");
}

TEST_F(RadioTest, DrawsItsLookForCheckedUncheckedDisabledAndFocused)
{
    Frame();
    MoveTo(120, 120);
    Frame();
    // The default radio skin's faces: unchecked (250, 250, 250), checked (30, 60, 140), checked disabled
    // (150, 150, 140); the focused unchecked look has the normal face in a blue frame.
    EXPECT_TRUE(RendererTest::IsNear(Face(0), 30, 60, 140)) << Face(0);
    EXPECT_TRUE(RendererTest::IsNear(Face(1), 250, 250, 250)) << Face(1);
    radios[0]->SetEnabled(false);
    Frame();
    EXPECT_EQ(radios[0]->GetImage()->GetRegion(), 7u);
    EXPECT_TRUE(RendererTest::IsNear(Face(0), 150, 150, 140)) << Face(0);
    radios[1]->Focus();
    Frame();
    EXPECT_EQ(radios[1]->GetImage()->GetRegion(), 0u);
    EXPECT_TRUE(RendererTest::IsNear(ReadPixel(33, 16), 2, 106, 254)) << ReadPixel(33, 16);
}

}  // namespace
