// The settings screen on its content: the volume the player hears follows the knob at once (silence while
// muted), opening the screen leaves the volume as it was, and the key labels show the bound keys every frame.

#include "ScreenLevelsSupport.h"

#include "game/levels/Sugarloom_settingsLevel.h"

#include <string>

namespace {

using namespace ScreenTest;

constexpr float SliderX = 208.0f;

void SettingsContent(ContentBuilder& b)
{
    b.AddText(1, "jumpKey", -254, 90, "MyText");
    b.AddText(1, "leftKey", -362, -78, "MyText");
    b.AddText(1, "rightKey", -129, -80, "MyText");
    b.Add(Place(1, "volslider", SliderX, 25, 26));
    b.Add(Place(1, "volbit", 338, 27, 34));
}

class SettingsTest : public ScreenFixture {
protected:
    void StartSettings(const std::function<void(MyGame&)>& prepare = {})
    {
        content[Settings] = SettingsContent;
        Start(Settings, prepare);
        ASSERT_TRUE(game->GetSoundEngine()->IsInitialized());
    }
    settingsLevel& Level() { return *dynamic_cast<settingsLevel*>(game->GetCurrentLevel()); }
    static Zantra::Sprite& Knob() { return *Sprite("volbit"); }
    static std::string Label(const char* name) { return FindGameObject<Zantra::Text>(name)->GetText().c_str(); }
};

TEST_F(SettingsTest, TheKnobSetsTheVolumeHeardAtOnceAndMutingSilencesIt)
{
    StartSettings();
    // The run's volume of 0.5 puts the knob on the slider, where it gives 0.5 again.
    EXPECT_EQ(Knob().GetPositionX(), SliderX);
    EXPECT_EQ(game->volumeKnobX, 208);
    Updates(3);
    EXPECT_EQ(game->GetMasterVolume(), 0.5f);
    EXPECT_EQ(Level().GetVolume(), 0.5f);
    ASSERT_NE(Music(), nullptr);
    EXPECT_TRUE(Music()->GetLooping());
    EXPECT_TRUE(Music()->IsPlaying());

    Knob().SetPositionX(336.0f);  // dragged to the right end
    Update();
    EXPECT_NEAR(game->GetMasterVolume(), 1.0039370f, 1e-6f);
    EXPECT_NEAR(Level().GetVolume(), 1.0039370f, 1e-6f);
    EXPECT_EQ(game->volume, 0.5f) << "only the save button stores the volume";

    game->muted = true;
    Update();
    EXPECT_EQ(game->GetMasterVolume(), 0.0f);
    Knob().SetPositionX(80.0f);  // where the mute box parks it
    Update();
    EXPECT_EQ(game->GetMasterVolume(), 0.0f);
    EXPECT_NEAR(Level().GetVolume(), -0.0039370f, 1e-6f);

    game->muted = false;
    Knob().SetPositionX(SliderX + 127.0f);
    Update();
    EXPECT_NEAR(game->GetMasterVolume(), 1.0f, 1e-6f);
}

TEST_F(SettingsTest, OpeningTheScreenLeavesTheVolumeHeardAsItWas)
{
    const float heard = settingsLevel::VolumeOfKnob(284.0f, SliderX);
    StartSettings([heard](MyGame& shared) {
        shared.volume = heard;
        shared.SetMasterVolume(heard);
    });
    EXPECT_EQ(Knob().GetPositionX(), 284.0f);
    EXPECT_EQ(game->volumeKnobX, 284);
    Updates(3);
    EXPECT_FLOAT_EQ(game->GetMasterVolume(), heard);
}

TEST_F(SettingsTest, WhileMutedTheKnobStandsWhereTheChosenVolumePutsItAndTheScreenStaysSilent)
{
    StartSettings([](MyGame& shared) {
        shared.volume = 0.3f;
        shared.muted = true;
        shared.SetMasterVolume(0.0f);
    });
    EXPECT_EQ(Knob().GetPositionX(), 157.0f);
    EXPECT_EQ(game->volumeKnobX, 157);
    Updates(3);
    EXPECT_EQ(game->GetMasterVolume(), 0.0f);
}

TEST_F(SettingsTest, LabelsShowTheBoundKeysAndFollowARebindingInTheNextFrame)
{
    StartSettings();
    Update();
    EXPECT_EQ(Label("jumpKey"), "    W");
    EXPECT_EQ(Label("leftKey"), "    A");
    EXPECT_EQ(Label("rightKey"), "    D");

    game->jumpKey = Input::KeyCode::Space;
    game->leftKey = LeftArrow;
    game->rightKey = Input::KeyCode::Digit0 + 1;
    Update();
    EXPECT_EQ(Label("jumpKey"), "SPACE");
    EXPECT_EQ(Label("leftKey"), "LEFT");
    EXPECT_EQ(Label("rightKey"), "    1");
    // A held Shift changes what a key types, and so its label.
    HoldKey(Input::KeyCode::LeftShift, true);
    Update();
    EXPECT_EQ(Label("rightKey"), "    !");
    EXPECT_EQ(Label("jumpKey"), "SPACE");
}

}  // namespace
