// The settings screen's widgets on its content: rebinding by the next key, the full-screen box through the
// application frame, mute with the knob parked, the knob dragged within its travel, saving (and the saved volume
// without a sound device); the cursor that follows the mouse; and the title puddings' legs and hops.

#include "ScreenLevelsSupport.h"

#include "game/Sugarloom_Names.h"
#include "game/levels/Sugarloom_settingsLevel.h"
#include "game/menus/Sugarloom_changeControl.h"
#include "game/menus/Sugarloom_checkboxClass.h"
#include "game/menus/Sugarloom_cursorClass.h"
#include "game/menus/Sugarloom_menuPudding.h"
#include "game/menus/Sugarloom_muteVolumeClass.h"
#include "game/menus/Sugarloom_saveButtonClass.h"
#include "game/menus/Sugarloom_volBitClass.h"
#include "physics/Physics_MassProperties.h"
#include "window/PAL_LastError.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace ScreenTest;

constexpr float SliderX = 208.0f;
constexpr float SliderY = 25.0f;

// The controls as the settings content places them, in its order.
void WidgetContent(ContentBuilder& b)
{
    b.AddText(1, "jumpKey", -254, 90, "MyText");
    b.AddText(1, "leftKey", -362, -78, "MyText");
    b.AddText(1, "rightKey", -129, -80, "MyText");
    b.Add<checkboxClass>(Place(1, "fullScreenCheck", 325, -151, 24).Button());
    b.Add(Place(1, "volslider", SliderX, SliderY, 26));
    b.Add<saveButtonClass>(Place(1, "saveButton", 265, -259, 28));
    b.Add<changeControl>(Place(1, "changeLeft", -313, -138, 29));
    b.Add<changeControl>(Place(1, "changeRight", -84, -141, 30));
    b.Add<changeControl>(Place(1, "changeJump", -206, 25, 31));
    b.Add(Place(1, "assign", -273, 254, 32))->SetVisible(false);
    b.Add<muteVolumeClass>(Place(1, "muteButton", 302, -46, 24).Button());
    b.Add<volBitClass>(Place(1, "volbit", 338, 27, 34));
    b.Add<cursorClass>(Place(1, "cursor", -74, -218, 11).Idle());
}

class SettingsWidgets : public ScreenFixture {
protected:
    void StartSettings(const std::function<void(MyGame&)>& prepare = {})
    {
        content[Settings] = WidgetContent;
        Start(Settings, prepare);
        Updates(2);  // every widget has started; the knob stands where the volume puts it
    }
    // The cursor follows the pointer in its own update and is seen from the next; a move is swept, so it rests
    // for an update before a click.
    void HoverAt(float x, float y)
    {
        PointAt(x, y);
        Updates(2);
    }
    static Zantra::Sprite& Knob() { return *Sprite("volbit"); }
    settingsLevel& Level() { return *dynamic_cast<settingsLevel*>(game->GetCurrentLevel()); }
};

TEST_F(SettingsWidgets, ARebindingTakesTheNextKeyThatGoesDownWhateverItIs)
{
    StartSettings();
    HoverAt(-206, 25);
    Click();
    EXPECT_TRUE(FindGameObject<changeControl>(Names::ChangeJump)->capturing);
    EXPECT_FALSE(FindGameObject<changeControl>("changeLeft")->capturing);
    ASSERT_TRUE(Sprite("assign")->GetVisible());
    EXPECT_EQ(Sprite("assign")->GetPosition(), Math::Vector2D(-206 + 120, 25 + 130));
    EXPECT_EQ(game->jumpKey, MyGame::DefaultJumpKey) << "the click is no key";
    Updates(3);
    EXPECT_TRUE(FindGameObject<changeControl>(Names::ChangeJump)->capturing) << "no key went down yet";

    Press(Input::KeyCode::Space);
    EXPECT_EQ(game->jumpKey, Input::KeyCode::Space);
    EXPECT_FALSE(FindGameObject<changeControl>(Names::ChangeJump)->capturing);
    EXPECT_FALSE(Sprite("assign")->GetVisible());
    EXPECT_EQ(FindGameObject<Zantra::Text>("jumpKey")->GetText(), Core::String("SPACE"));

    // Any key, one already bound to another move or Escape included.
    HoverAt(-313, -138);
    Click();
    Press(Input::KeyCode::Escape);
    EXPECT_EQ(game->leftKey, Input::KeyCode::Escape);
    EXPECT_EQ(game->rightKey, MyGame::DefaultRightKey);
    EXPECT_EQ(game->jumpKey, Input::KeyCode::Space);
}

TEST_F(SettingsWidgets, TheFullScreenBoxSwitchesTheWindowAndShowsTheChoice)
{
    StartSettings();
    ASSERT_TRUE(game->IsFullScreen());
    EXPECT_EQ(Sprite("fullScreenCheck")->GetCurrentFrameIndex(), 1);
    HoverAt(325, -151);
    Click();
    EXPECT_FALSE(game->fullScreen);
    EXPECT_FALSE(game->IsFullScreen());
    EXPECT_EQ(Sprite("fullScreenCheck")->GetCurrentFrameIndex(), 0);
    // Held down, the button switches once.
    HoldButton(LeftButton, true);
    Updates(5);
    HoldButton(LeftButton, false);
    Update();
    EXPECT_TRUE(game->fullScreen);
    EXPECT_TRUE(game->IsFullScreen());
    EXPECT_EQ(Sprite("fullScreenCheck")->GetCurrentFrameIndex(), 1);

    // A display that refuses full screen leaves the window as it is; the choice is still recorded, and the box
    // shows the window.
    Click();
    backend.FailNext(PAL::TestBackend::Call::EnterFullScreen, PAL::ErrorCode::DisplayMode, "refused");
    Click();
    EXPECT_TRUE(game->fullScreen);
    EXPECT_FALSE(game->IsFullScreen());
    EXPECT_EQ(Sprite("fullScreenCheck")->GetCurrentFrameIndex(), 0);
    EXPECT_TRUE(backend.GetMessageBoxes().empty());

    // A switch made elsewhere (a script's row) shows from the next update.
    game->ToggleFullScreen(true);
    Update();
    EXPECT_EQ(Sprite("fullScreenCheck")->GetCurrentFrameIndex(), 1);
}

// A display without a 1024 x 768 mode keeps the game in its window from the start: the box starts clear, and a
// click that asks for full screen again leaves it clear.
TEST_F(SettingsWidgets, OnADisplayWithoutTheGamesModeTheFullScreenBoxShowsTheWindow)
{
    const PAL::DisplayMode desktop{1280, 1024, 32, 60};
    backend.SetDisplayModes({desktop}, desktop);
    StartSettings();
    ASSERT_FALSE(game->IsFullScreen());
    EXPECT_EQ(Sprite("fullScreenCheck")->GetCurrentFrameIndex(), 0);
    HoverAt(325, -151);
    Click();
    EXPECT_TRUE(game->fullScreen) << "the click asks for full screen";
    EXPECT_FALSE(game->IsFullScreen());
    Update();
    EXPECT_EQ(Sprite("fullScreenCheck")->GetCurrentFrameIndex(), 0);
}

TEST_F(SettingsWidgets, MuteParksTheKnobAndUnmuteBringsItAndTheChosenVolumeBack)
{
    StartSettings([](MyGame& shared) {
        shared.volume = 0.3f;
        shared.SetMasterVolume(0.3f);
    });
    const float chosenX = Knob().GetPositionX();
    EXPECT_EQ(chosenX, 157.0f);
    HoverAt(302, -46);
    Click();
    EXPECT_TRUE(game->muted);
    EXPECT_EQ(Sprite("muteButton")->GetCurrentFrameIndex(), 1);
    EXPECT_EQ(game->GetMasterVolume(), 0.0f);
    EXPECT_EQ(Knob().GetPositionX(), muteVolumeClass::ParkedKnobX);
    EXPECT_EQ(Knob().GetPositionY(), SliderY);
    EXPECT_EQ(game->volumeKnobX, 80);

    Knob().SetPositionX(300.0f);  // where a drag might leave it: unmuting still restores the volume chosen
    HoldButton(LeftButton, true);
    Update();
    HoldButton(LeftButton, false);
    EXPECT_FALSE(game->muted);
    EXPECT_EQ(game->GetMasterVolume(), 0.3f);
    Update();
    EXPECT_EQ(Knob().GetPositionX(), chosenX);
    EXPECT_EQ(game->volumeKnobX, 157);
    Update();
    EXPECT_FLOAT_EQ(game->GetMasterVolume(), settingsLevel::VolumeOfKnob(chosenX, SliderX));
}

TEST_F(SettingsWidgets, AScreenOpenedMutedParksTheKnobAfterTheKnobsOwnStart)
{
    StartSettings([](MyGame& shared) {
        shared.volume = 0.3f;
        shared.muted = true;
        shared.SetMasterVolume(0.0f);
    });
    EXPECT_EQ(Knob().GetPositionX(), muteVolumeClass::ParkedKnobX);
    EXPECT_EQ(game->volumeKnobX, 80);
    EXPECT_EQ(game->GetMasterVolume(), 0.0f);
    HoverAt(302, -46);
    Click();
    EXPECT_EQ(Knob().GetPositionX(), 157.0f);
    // The level reads the knob before the box brings it back: it is heard from the next update.
    Update();
    EXPECT_FLOAT_EQ(game->GetMasterVolume(), settingsLevel::VolumeOfKnob(157.0f, SliderX));
}

TEST_F(SettingsWidgets, TheKnobFollowsAHeldCursorWithinItsTravelAndStaysWhenLetGo)
{
    StartSettings();
    ASSERT_EQ(Knob().GetPositionX(), SliderX);
    HoverAt(SliderX, 27);
    HoldButton(LeftButton, true);
    for (float x = SliderX; x <= 400.0f; x += 16.0f) {
        PointAt(x, 27);
        Updates(2);
    }
    EXPECT_EQ(Knob().GetPositionX(), 336.0f);
    EXPECT_NEAR(game->GetMasterVolume(), 1.0039370f, 1e-6f);
    for (float x = 400.0f; x >= 0.0f; x -= 16.0f) {
        PointAt(x, 27);
        Updates(2);
    }
    EXPECT_EQ(Knob().GetPositionX(), 83.0f);
    EXPECT_EQ(Knob().GetPositionY(), SliderY);
    HoldButton(LeftButton, false);
    PointAt(90, 27);
    Updates(3);
    EXPECT_EQ(Knob().GetPositionX(), 83.0f) << "the button is up";
    EXPECT_EQ(game->volumeKnobX, 83);
}

TEST_F(SettingsWidgets, SaveStoresTheKnobsVolumeUnlessMutedAndReturnsToTheTitle)
{
    StartSettings();
    Knob().SetPositionX(284.0f);
    Update();
    HoverAt(265, -259);
    HoldButton(LeftButton, true);
    Update();
    EXPECT_FLOAT_EQ(game->volume, settingsLevel::VolumeOfKnob(284.0f, SliderX));
    EXPECT_EQ(game->volumeKnobX, 284);
    EXPECT_EQ(RequestedLevel(), "mainMenu");
}

TEST_F(SettingsWidgets, SavingWhileMutedKeepsTheChosenVolume)
{
    StartSettings([](MyGame& shared) {
        shared.volume = 0.3f;
        shared.muted = true;
        shared.SetMasterVolume(0.0f);
    });
    ASSERT_EQ(Knob().GetPositionX(), muteVolumeClass::ParkedKnobX);
    HoverAt(265, -259);
    HoldButton(LeftButton, true);
    Update();
    EXPECT_EQ(game->volume, 0.3f) << "a parked knob shows no volume";
    EXPECT_EQ(RequestedLevel(), "mainMenu");
}

// Without a sound device the sound engine's master volume stays at full whatever the game sets; the volume saved
// still places the knob when the screen opens again. OpenAL Soft reads its drivers once per process, so the game
// runs in a child process told of a driver it does not have, which exits with 0 when every check held.
class SettingsWithoutSoundDevice : public SettingsWidgets {
protected:
    // Each failed check names itself on standard error, where the parent's report shows it.
    bool Check(bool passed, const char* what)
    {
        if (!passed)
            std::fprintf(stderr, "failed: %s\n", what);
        allPassed = allPassed && passed;
        return passed;
    }
    // The knob dragged to about 40 %, saved, and the screen opened again from the title.
    bool DragSaveAndReopen()
    {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        withSoundDevice = false;
        StartSettings();
        if (!Check(!HasFailure(), "the settings screen starts"))
            return false;
        Check(!game->GetSoundEngine()->IsInitialized() && game->GetMasterVolume() == 1.0f, "no sound device");
        Check(Knob().GetPositionX() == SliderX, "the run's volume of 0.5 puts the knob on the slider");
        HoverAt(SliderX, 27);
        HoldButton(LeftButton, true);
        for (float x : {200.0f, 190.0f, 183.0f}) {
            PointAt(x, 27);
            Updates(2);
        }
        HoldButton(LeftButton, false);
        HoverAt(265, -259);
        HoldButton(LeftButton, true);
        Update();
        HoldButton(LeftButton, false);
        Check(RequestedLevel() == "mainMenu", "save returns to the title");
        Check(std::fabs(game->volume - settingsLevel::VolumeOfKnob(183.0f, SliderX)) < 1e-6f, "the volume saved");
        for (int i = 0; i < 4 && game->GetCurrentLevelIndex() != MainMenu; ++i)
            Frame();
        game->GoToLevel(Core::String("settingsMenu"));
        for (int i = 0; i < 4 && game->IsLevelChangePending(); ++i)
            Frame();
        if (!Check(game->GetCurrentLevelIndex() == Settings, "the settings screen again"))
            return false;
        Updates(2);
        Check(Knob().GetPositionX() == 183.0f, "the knob stands where the saved volume puts it");
        Check(game->volumeKnobX == 183, "the shared knob place");
        Check(std::fabs(Level().GetVolume() - game->volume) < 1e-6f, "the screen keeps the volume");
        return allPassed;
    }

    bool allPassed = true;
};

TEST_F(SettingsWithoutSoundDevice, TheSavedVolumePlacesTheKnobWhenTheScreenOpensAgain)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool passed = DragSaveAndReopen();
            TearDown();
            std::exit(passed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SettingsWidgets, TheCursorStandsAtTheMouseAboutTheViewsCentre)
{
    StartSettings();
    const struct {
        int clientX, row;  // window pixels, rows from the top
        Math::Vector2D at;
    } cases[] = {{512, 383, {0, 0}}, {0, 767, {-512, -384}}, {1023, 0, {511, 383}}, {612, 283, {100, 100}}};
    for (const auto& c : cases) {
        backend.GetInput().SetCursor(c.clientX, c.row);
        Update();
        EXPECT_EQ(Sprite("cursor")->GetPosition(), c.at);
    }
}

// ---- The title puddings ----

void PuddingContent(ContentBuilder& b)
{
    // Apart and without collision objects, so that nothing but their own velocities moves them.
    float x = 0.0f;
    for (const char* name : {"menuPudding1", "menuPudding2", "menuPudding3", "menuPudding4"}) {
        auto* pudding = b.Add<menuPudding>(Place(1, name, x, -320));
        pudding->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 0.0f, Math::Vector2D()), 0);
        x += 200.0f;
    }
}

class TitlePuddings : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        content[MainMenu] = PuddingContent;
        Start(MainMenu);
        Update();
    }
    static menuPudding& Pudding(int n)
    {
        const std::string name = "menuPudding" + std::to_string(n);
        return *FindGameObject<menuPudding>(name.c_str());
    }
    static Math::Vector2D Velocity(const menuPudding& pudding)
    {
        Math::Vector2D velocity;
        EXPECT_TRUE(pudding.GetVelocity(velocity));
        return velocity;
    }
};

TEST_F(TitlePuddings, LeftOnTheStartLineThenRightHoppingUpToTheirStrengthEachLegAFullSevenSeconds)
{
    for (int n = 1; n <= 4; ++n) {
        const menuPudding& pudding = Pudding(n);
        EXPECT_TRUE(pudding.walkingLeft);
        EXPECT_FALSE(pudding.GetFlipHorizontal());
        EXPECT_EQ(Velocity(pudding), Math::Vector2D(-15.0f, 0.0f));
        EXPECT_EQ(pudding.GetPositionY(), -320.0f);
    }
    // The update that ends the leg still walks left; the right leg starts with the next.
    for (int n = 1; n <= 4; ++n)
        Pudding(n).timer = 7.0f - FrameSeconds / 2.0f;
    Update();
    for (int n = 1; n <= 4; ++n) {
        EXPECT_FALSE(Pudding(n).walkingLeft);
        EXPECT_EQ(Pudding(n).timer, 0.0f);
        EXPECT_EQ(Velocity(Pudding(n)), Math::Vector2D(-15.0f, 0.0f));
    }
    bool hopped[3] = {};
    const float strengths[3] = {10.0f, 7.0f, 5.0f};
    for (int i = 0; i < 30; ++i) {
        Update();
        for (int n = 1; n <= 3; ++n) {
            const menuPudding& pudding = Pudding(n);
            const Math::Vector2D velocity = Velocity(pudding);
            EXPECT_TRUE(pudding.GetFlipHorizontal());
            EXPECT_EQ(velocity.x, 15.0f);
            // A whole strength from 0 to the pudding's own, times the sine of the leg's time.
            const float strength = velocity.y / std::sin(pudding.timer);
            EXPECT_NEAR(strength, std::round(strength), 1e-3f) << n;
            EXPECT_GE(std::round(strength), 0.0f) << n;
            EXPECT_LE(std::round(strength), strengths[n - 1]) << n;
            hopped[n - 1] = hopped[n - 1] || velocity.y > 0.0f;
        }
        EXPECT_EQ(Velocity(Pudding(4)), Math::Vector2D(-15.0f, 0.0f)) << "another name keeps its velocity";
    }
    EXPECT_TRUE(hopped[0] && hopped[1] && hopped[2]);
    EXPECT_NE(Pudding(1).GetPositionY(), -320.0f) << "the hops move it off its line";

    Pudding(1).timer = 7.0f - FrameSeconds / 2.0f;
    Update();
    EXPECT_TRUE(Pudding(1).walkingLeft);
    EXPECT_TRUE(Pudding(1).GetFlipHorizontal()) << "still the right leg's update";
    Update();
    EXPECT_FALSE(Pudding(1).GetFlipHorizontal());
    EXPECT_EQ(Pudding(1).GetPositionY(), -320.0f);
    EXPECT_EQ(Velocity(Pudding(1)), Math::Vector2D(-15.0f, 0.0f));
}

}  // namespace
