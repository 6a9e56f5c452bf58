// A tap that comes with its pointer move, as a touch screen, a pen or a remote desktop sends one: the pointer rests
// away from every control, then the move, the press and the release all come before one update. The press counts
// where the pointer is when the button goes down, on every kind of control the game draws: the button tables of the
// title, credits, game over and ending, the title's quit question and the settings screen's controls on the game's
// own content, and the pause menu with its exit question on a stage's own HUD.

#include "GameHarness.h"
#include "StageScene.h"

#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "game/levels/Sugarloom_MainTitle.h"
#include "game/levels/Sugarloom_gameOverLevel.h"
#include "game/menus/Sugarloom_exitButton.h"
#include "input/Input_KeyCodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using GameHarness::Pixel;

constexpr std::uint32_t MainMenu = 0, GameOver = 1, Settings = 3, Ending = 11, Credits = 12;
constexpr Pixel Away{1000, 20};  // on no control of any screen
constexpr int RightArrow = 34;   // engine key code
constexpr int RestUpdates = 3;   // the first waits end and the cursor rests where the pointer is

// The window pixel (y from the top) of a point of the view (origin at its centre, y up).
Pixel PixelOf(float x, float y)
{
    const int clientX = static_cast<int>(x) + GameHarness::WindowWidth / 2;
    const int clientY = static_cast<int>(y) + GameHarness::WindowHeight / 2;
    return {clientX, GameHarness::WindowHeight - 1 - clientY};
}

template <class T = Zantra::Sprite>
T* Find(std::string_view name)
{
    return FindGameObject<T>(name);
}

bool Leaving(MyGame& game, float)
{
    const auto* screen = dynamic_cast<ScreenLevel*>(game.GetCurrentLevel());
    return screen != nullptr && screen->IsLeaving();
}

// ---- The screens ----

struct ScreenTap {
    const char* name;
    std::uint32_t level;
    bool quitQuestion;    // the title's quit question is opened (with the arrow keys and Return) before the tap
    const char* control;  // the sprite tapped
    float right;          // the tap lands this far right of the control's place
    bool (*acted)(MyGame& game, float tapX);
};

class ScreenTaps : public GameHarness::GameOnTestBackend, public ::testing::WithParamInterface<ScreenTap> {
protected:
    void Press(int keyCode)
    {
        Hold(keyCode, true);
        Step();
        Hold(keyCode, false);
        Step();
    }
    void TapWithItsMove(Pixel pixel)
    {
        PointAtPixel(pixel);
        HoldButton(Autoplay::MouseButton::Left, true);
        HoldButton(Autoplay::MouseButton::Left, false);
        Step();
    }
};

TEST_P(ScreenTaps, ThePressCountsWhereThePointerIsWhenTheButtonGoesDown)
{
    const ScreenTap& tap = GetParam();
    StartGame(new MyLevelFactory(), tap.level, Away);
    Step(RestUpdates);
    if (tap.quitQuestion) {
        const auto* title = dynamic_cast<MainTitle*>(game->GetCurrentLevel());
        ASSERT_NE(title, nullptr);
        for (int i = 0; i < MainTitle::CreditsSelected && title->GetSelected() != MainTitle::QuitSelected; ++i)
            Press(RightArrow);
        Press(Input::KeyCode::Return);
        Step(RestUpdates);
        ASSERT_TRUE(title->IsQuitQuestionOpen());
    }
    const Zantra::Sprite* control = Find(tap.control);
    ASSERT_NE(control, nullptr);
    const float x = control->GetPositionX() + tap.right;
    ASSERT_FALSE(tap.acted(*game, x)) << "before the tap";
    TapWithItsMove(PixelOf(x, control->GetPositionY()));
    EXPECT_TRUE(tap.acted(*game, x));
}

INSTANTIATE_TEST_SUITE_P(
    Game, ScreenTaps,
    ::testing::Values(ScreenTap{"TitleStart", MainMenu, false, "StartButton", 0.0f,
                                [](MyGame& game, float) {
                                    const auto* title = dynamic_cast<MainTitle*>(game.GetCurrentLevel());
                                    return Leaving(game, 0.0f) && title->GetSelected() == MainTitle::StartSelected;
                                }},
                      ScreenTap{"TitleQuit", MainMenu, false, "QuitButton", 0.0f,
                                [](MyGame& game, float) {
                                    const auto* title = dynamic_cast<MainTitle*>(game.GetCurrentLevel());
                                    return title != nullptr && title->IsQuitQuestionOpen();
                                }},
                      ScreenTap{"QuitQuestionNo", MainMenu, true, "noButton", 0.0f,
                                [](MyGame& game, float) {
                                    const auto* title = dynamic_cast<MainTitle*>(game.GetCurrentLevel());
                                    return title != nullptr && !title->IsQuitQuestionOpen();
                                }},
                      ScreenTap{"SettingsSave", Settings, false, "saveButton", 0.0f,
                                [](MyGame& game, float) {
                                    return game.IsLevelChangePending() && game.GetNextLevelIndex() == MainMenu;
                                }},
                      ScreenTap{"SettingsKeyBox", Settings, false, "changeLeft", 0.0f,
                                [](MyGame&, float) { return Find(Names::AssignPrompt)->GetVisible(); }},
                      ScreenTap{"SettingsMute", Settings, false, "muteButton", 0.0f,
                                [](MyGame& game, float) { return game.muted; }},
                      ScreenTap{"SettingsFullScreen", Settings, false, "fullScreenCheck", 0.0f,
                                [](MyGame& game, float) { return !game.IsFullScreen(); }},
                      // The knob is held, not clicked, and goes where the pointer is.
                      ScreenTap{"SettingsKnob", Settings, false, "volbit", 10.0f,
                                [](MyGame&, float tapX) { return Find(Names::VolumeBit)->GetPositionX() == tapX; }},
                      ScreenTap{"CreditsEnd", Credits, false, "endButton", 0.0f, Leaving},
                      ScreenTap{"GameOverEnd", GameOver, false, "endButton", 0.0f, Leaving},
                      // The restart is held, not clicked.
                      ScreenTap{"GameOverRestart", GameOver, false, "restartButton", 0.0f,
                                [](MyGame& game, float) {
                                    const auto* over = dynamic_cast<gameOverLevel*>(game.GetCurrentLevel());
                                    return over != nullptr && over->IsRestarting();
                                }},
                      ScreenTap{"EndingEnd", Ending, false, "endButton", 0.0f, Leaving}),
    [](const ::testing::TestParamInfo<ScreenTap>& info) { return std::string(info.param.name); });

// ---- The pause menu ----

struct PauseTap {
    const char* name;
    bool exitQuestion;  // the exit question is opened (with a click on exit) before the tap
    StageTest::Spot spot;
    bool (*acted)(MyGame& game);
};

class PauseTaps : public StageTest::StageScene, public ::testing::WithParamInterface<PauseTap> {};

TEST_P(PauseTaps, ThePressCountsWhereThePointerIsWhenTheButtonGoesDown)
{
    const PauseTap& tap = GetParam();
    Start(StageTest::Stage1);
    Pause();
    if (tap.exitQuestion) {
        HoverAt(StageTest::ExitSpot);
        Click();
        ASSERT_TRUE(Find("yesButton")->GetVisible());
    }
    HoverAt(StageTest::AwaySpot);
    ASSERT_FALSE(tap.acted(Game())) << "before the tap";
    PointAt(tap.spot);
    HoldLeftButton(true);
    HoldLeftButton(false);
    Step();
    EXPECT_TRUE(tap.acted(Game()));
}

INSTANTIATE_TEST_SUITE_P(
    Game, PauseTaps,
    ::testing::Values(
        PauseTap{"Resume", false, StageTest::ResumeSpot, [](MyGame& game) { return !game.paused; }},
        PauseTap{"Restart", false, StageTest::RestartSpot, [](MyGame& game) { return !game.paused; }},
        PauseTap{"Exit", false, StageTest::ExitSpot, [](MyGame&) { return Find("yesButton")->GetVisible(); }},
        PauseTap{"Mute", false, StageTest::MuteSpot, [](MyGame& game) { return game.muted; }},
        PauseTap{"FullScreen", false, StageTest::FullScreenSpot, [](MyGame& game) { return !game.IsFullScreen(); }},
        PauseTap{"ExitQuestionYes", true, StageTest::YesSpot,
                 [](MyGame&) { return Find<exitButton>(Names::ExitButton)->IsExitConfirmed(); }},
        PauseTap{"ExitQuestionNo", true, StageTest::NoSpot, [](MyGame&) { return !Find("yesButton")->GetVisible(); }}),
    [](const ::testing::TestParamInfo<PauseTap>& info) { return std::string(info.param.name); });

}  // namespace
