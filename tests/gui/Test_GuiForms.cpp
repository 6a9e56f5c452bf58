// Forms on the real renderer and real input: the frame's geometry and close button, dragging by the caption, the
// active and inactive tints and the modal flash read back from the screen, closing, and a saved and loaded form
// whose close button still closes it.

#include "tests/gui/GuiRenderSupport.h"

#include "core/Core_MemoryFile.h"
#include "gui/Gui_Button.h"
#include "gui/Gui_Form.h"
#include "gui/Gui_RadioButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using GUI::Form;
using RendererTest::ReadPixel;
constexpr int Left = PAL::VirtualKey::LeftButton;

std::string Describe(const GUI::NRectangle& r)
{
    return std::to_string(r.GetLeft()) + ", " + std::to_string(r.GetBottom()) + ", " + std::to_string(r.GetWidth()) +
           ", " + std::to_string(r.GetHeight());
}

#define EXPECT_RECT(actual, l, b, w, h)                                                                                \
    EXPECT_FALSE((actual).IsDifferent(GUI::NRectangle(l, b, w, h))) << Describe(actual)

class FormTest : public GuiTest::RenderFixture {
protected:
    // A 100 × 100 form at (10, 10): caption 78 .. 110, client (18, 18, 84, 60).
    Core::Ptr<Form> AddForm(const char* name, float x = 10, float y = 10)
    {
        Core::Ptr<Form> form(new Form());
        form->SetName(Core::String(name));
        form->SetSize(100, 100);
        form->SetPosition(Math::Vector2D(x, y));
        EXPECT_TRUE(hud->AddForm(Core::Ptr<GUI::Control>(form.Get())));
        return form;
    }
    // The green of the caption face: the skin's (2, 106, 254) face times the tint.
    static int CaptionGreen() { return ReadPixel(40, 95).g; }
};

TEST_F(FormTest, ANewFormHasItsFrameCloseButtonAndClientArea)
{
    const Core::Ptr<Form> form(new Form());
    EXPECT_EQ(form->GetWidth(), 256.0f);
    EXPECT_EQ(form->GetHeight(), 256.0f);
    GUI::Button* close = form->GetCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetParent(), form.Get());
    EXPECT_EQ(close->GetPosition().x, 226.0f);
    EXPECT_EQ(close->GetPosition().y, 226.0f);
    EXPECT_EQ(close->GetWidth(), 20.0f);
    EXPECT_RECT(form->GetClientRectangle(), 8, 8, 240, 216);
    EXPECT_RECT(close->GetRectangle(), 234, 234, 20, 20);  // 2 pixels inside the top-right corner
    EXPECT_FALSE(close->GetTabStop());

    // The close button follows the caption height, between 2 and 20 pixels.
    const float heights[][2] = {{10, 8}, {3, 2}, {60, 20}};
    for (const auto& h : heights) {
        form->SetCaptionHeight(h[0]);
        EXPECT_EQ(close->GetWidth(), h[1]) << h[0];
        EXPECT_EQ(close->GetRectangle().GetTop(), 254.0f) << h[0];
    }
}

TEST_F(FormTest, DraggingTheCaptionMovesTheFormAndTheClientAreaDoesNot)
{
    const Core::Ptr<Form> form = AddForm("f");
    Frame();
    MoveTo(40, 95);
    Hold(Left, true);
    EXPECT_TRUE(form->IsDragging());
    MoveTo(55, 91);
    Hold(Left, false);
    EXPECT_EQ(form->GetPosition().x, 25.0f);
    EXPECT_EQ(form->GetPosition().y, 6.0f);
    EXPECT_RECT(form->GetClientRectangle(), 33, 14, 84, 60);
    EXPECT_TRUE(Near(70, 90, 0, 44, 253)) << ReadPixel(70, 90);  // the caption drawn where it went

    MoveTo(60, 40);  // the client area
    Hold(Left, true);
    EXPECT_FALSE(form->IsDragging());
    MoveTo(80, 50);
    Hold(Left, false);
    EXPECT_EQ(form->GetPosition().x, 25.0f);

    form->SetShowOnlyControls(true);
    MoveTo(60, 95);
    Hold(Left, true);
    EXPECT_FALSE(form->IsDragging());
    Hold(Left, false);
}

TEST_F(FormTest, TheInactiveFormIsTintedAndAModalFormFlashesWhenAnotherIsPressed)
{
    const Core::Ptr<Form> other = AddForm("other", 10, 10);
    const Core::Ptr<Form> modal = AddForm("modal", 100, 10);  // mostly off the window; only its left edge shows
    Frame();
    // 44 is 106 × 106 / 255 (the active tint), 70 is 106 × 169 / 255 (the inactive one).
    EXPECT_NEAR(CaptionGreen(), 70, 2);
    modal->SetModal(true);
    EXPECT_EQ(hud->GetActiveForm(), modal.Get());
    MoveTo(40, 40);
    Hold(Left, true);
    EXPECT_TRUE(modal->IsFlashing());
    EXPECT_EQ(hud->GetActiveForm(), modal.Get());
    Hold(Left, false);
    // The modal form's left border, tinted, at x 100 .. 107: it alternates every 0.1 s for 0.8 s, then stays active.
    std::vector<int> greens;
    for (int frame = 0; frame < 20; ++frame) {
        Frame(0.05f);
        greens.push_back(ReadPixel(104, 50).g);
    }
    EXPECT_FALSE(modal->IsFlashing());
    int changes = 0;
    for (std::size_t i = 1; i < greens.size(); ++i)
        changes += greens[i] != greens[i - 1];
    EXPECT_GE(changes, 4);
    EXPECT_EQ(greens[15], greens[19]);
    modal->SetModal(false);
    EXPECT_EQ(hud->GetModalForm(), nullptr);
}

TEST_F(FormTest, ItsCloseButtonAndCloseRemoveItAtTheEndOfTheFrame)
{
    const Core::Ptr<Form> first = AddForm("first");
    Frame();
    // The close button: 20 × 20 at the top-right corner, 2 pixels in: (88 .. 108, 88 .. 108).
    MoveTo(98, 98);
    Hold(Left, true);
    Hold(Left, false);
    Frame();
    EXPECT_TRUE(hud->GetTopLevelControls().empty());
    EXPECT_TRUE(hud->GetRegisteredControls().empty());

    const Core::Ptr<Form> second = AddForm("second");
    second->Close();
    Frame();
    Frame();
    EXPECT_TRUE(hud->GetTopLevelControls().empty());
}

TEST_F(FormTest, ASavedAndLoadedFormKeepsItsFrameAndItsCloseButtonWorks)
{
    {
        const Core::Ptr<Form> form = AddForm("saved");
        form->SetCaptionHeight(20);
        form->SetText(Core::String("Hi"));
    }
    Frame();
    std::vector<uint8_t> bytes;
    {
        Core::MemoryFile saving;
        hud->Save(saving);
        bytes.resize(static_cast<std::size_t>(saving.GetBytesRemaining()));
        saving.Read(bytes.data(), bytes.size());
    }
    hud->Clear();
    Core::MemoryFile saved(bytes.data(), bytes.size());
    ASSERT_TRUE(hud->Load(saved));
    ASSERT_EQ(hud->GetTopLevelControls().size(), 1u);
    auto* form = dynamic_cast<Form*>(hud->GetTopLevelControls()[0].Get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetCaptionHeight(), 20.0f);
    EXPECT_EQ(form->GetCloseButton()->GetWidth(), 18.0f);
    Frame();
    EXPECT_TRUE(Near(40, 100, 0, 44, 253)) << ReadPixel(40, 100);
    MoveTo(98, 99);
    Hold(Left, true);
    Hold(Left, false);
    Frame();
    EXPECT_TRUE(hud->GetTopLevelControls().empty());
}

// Saved GUI records of forms, buttons and radio buttons cut short or with a byte changed: a refused load leaves the
// GUI as it was, and nothing crashes or leaks.
TEST_F(FormTest, DamagedSavedFormsAreRefusedOrLoadWhole)
{
    {
        const Core::Ptr<Form> form = AddForm("saved");
        form->AddControl(Core::Ptr<GUI::Control>(new GUI::Button()));
        form->AddControl(Core::Ptr<GUI::Control>(new GUI::RadioButton()));
    }
    Frame();
    std::vector<uint8_t> bytes;
    {
        Core::MemoryFile saving;
        hud->Save(saving);
        bytes.resize(static_cast<std::size_t>(saving.GetBytesRemaining()));
        saving.Read(bytes.data(), bytes.size());
    }
    hud->Clear();
    for (std::size_t length = 0; length < bytes.size(); length += length + 16 < bytes.size() ? 97 : 1) {
        Core::MemoryFile file(bytes.data(), length);
        EXPECT_FALSE(hud->Load(file)) << length;
        EXPECT_TRUE(hud->GetTopLevelControls().empty());
    }
    for (std::size_t at = 0; at < bytes.size(); at += 89) {
        std::vector<uint8_t> damaged = bytes;
        damaged[at] ^= 0xA5;
        Core::MemoryFile file(damaged.data(), damaged.size());
        if (hud->Load(file))
            Frame();
        hud->Clear();
    }
}

}  // namespace
