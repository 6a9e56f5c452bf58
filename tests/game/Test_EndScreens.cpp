// The ending, game-over and credits screens on their content: the cover clears, the cursor follows the mouse,
// the buttons answer a click (the game over's restart a held button) and the closing fade leads to the next
// level: the title menu, or the stage a game over restarts by the stage progress.

#include "ScreenLevelsSupport.h"

#include "game/levels/Sugarloom_creditsLevel.h"
#include "game/levels/Sugarloom_gameFinishlevel.h"
#include "game/levels/Sugarloom_gameOverLevel.h"

#include "gui/Gui_HUD.h"

namespace {

using namespace ScreenTest;

// The tests aim the pointer at the button by repeating its coordinates, 373 and -317. Moving the
// button here means changing them there too.
void EndingContent(ContentBuilder& b)
{
    b.Add(Place(1, "blackbg", 0, 0, 12));
    b.Add(Place(1, "victoryExit", 0, 70, 96));
    b.Add(Place(1, "victoryKing", 0, 60, 98));
    b.Add(Place(1, "endButton", 373, -317, 5).Button().Idle());
    b.Add(Place(1, "opacityScreen", 0, 0, 10));
    b.Add(Place(1, "cursor", -181, -90, 11));
}

// The buttons lie far apart, at x 336 and -289, so a pointer on one does not touch the other. The
// tests repeat both positions as numbers.
void GameOverContent(ContentBuilder& b)
{
    b.Add(Place(0, "blackbg", 0, 0, 12));
    b.Add(Place(0, "background", 0, 68, 13));
    b.Add(Place(0, "endButton", 336, -300, 5).Button().Idle());
    b.Add(Place(0, "restartButton", -289, -303, 14).Button().Idle());
    b.Add(Place(0, "cursor", -83, -271, 11));
    b.Add(Place(0, "opacityScreen", 0, 0, 10));
}

void CreditsContent(ContentBuilder& b)
{
    b.Add(Place(1, "endButton", 311, -95, 5).Button().Idle());
    b.Add(Place(1, "cursor", -250, 38, 11));
    b.Add(Place(1, "opacityScreen", 0, 0, 10));
}

// The cursor follows the pointer in the next update; what it touches shows in the one after.
class EndScreenTest : public ScreenFixture {
protected:
    void HoverAt(float x, float y)
    {
        PointAt(x, y);
        Updates(2);
    }
    // An opacity of 0 or less means the picture is clear, and 1 or more means it is fully covered.
    // The sprite is dereferenced without a check, so the content must have placed it.
    static float Cover() { return Sprite("opacityScreen")->GetOpacity(); }
    // For the end button, frame 0 is the highlight under the pointer and frame 1 is the resting
    // look.
    static std::int32_t Frame(const char* name) { return Sprite(name)->GetCurrentFrameIndex(); }
};

class EndingPicture : public EndScreenTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(EndingPicture, TheEndingSwitchChoosesThePicture)
{
    const std::int32_t ending = GetParam();
    content[Ending] = EndingContent;
    // The ending is handed over in the callback given to Start, which captures the value by copy.
    // The level chooses its picture from this shared state.
    Start(Ending, [ending](MyGame& shared) { shared.ending = ending; });
    EXPECT_EQ(Sprite("victoryKing")->GetVisible(), ending == MyGame::EndingKing);
    // The exit picture is the fallback: EndingNone shows it just as EndingExit does, so one of the
    // two pictures is visible for each value.
    EXPECT_EQ(Sprite("victoryExit")->GetVisible(), ending != MyGame::EndingKing);
}

INSTANTIATE_TEST_SUITE_P(Screens, EndingPicture,
                         ::testing::Values(MyGame::EndingNone, MyGame::EndingKing, MyGame::EndingExit));

TEST_F(EndScreenTest, EndingClearsItsCoverAndItsButtonFadesOutToTheTitleMenuClearingTheProgress)
{
    content[Ending] = EndingContent;
    Start(Ending, [](MyGame& shared) {
        // Progress and map position start away from their reset values, so the checks at the end
        // can only pass if leaving the screen really clears them.
        shared.SetStageProgress(8);
        shared.SetMapIndicatorPosition(-180.0f, 205.0f);
    });
    EXPECT_FALSE(GUI::HUD::GetInstance()->GetShowDefaultCursor());
    EXPECT_EQ(Sprite("blackbg")->GetScaleX(), 1024.0f);
    ASSERT_NE(Music(), nullptr);
    EXPECT_TRUE(Music()->IsPlaying() && Music()->GetLooping());
    Updates(UpdatesUntil(0.5f, true));
    EXPECT_LE(Cover(), 0.0f);
    EXPECT_EQ(Frame("endButton"), 1);

    HoverAt(373, -317);
    EXPECT_EQ(Frame("endButton"), 0);
    // The pointer is already on the button, so only the choice of mouse button can keep these
    // clicks from starting the exit.
    Click(RightButton);
    Click(MiddleButton);
    EXPECT_FALSE(dynamic_cast<gameFinishlevel&>(*game->GetCurrentLevel()).IsLeaving());

    HoldButton(LeftButton, true);
    // The count is exact: the request comes in the very update in which the one-second fade ends,
    // neither earlier nor later.
    EXPECT_EQ(UpdatesUntilRequest(200), UpdatesUntil(1.0f, true));
    EXPECT_EQ(RequestedLevel(), "mainMenu");
    EXPECT_EQ(Frame("endButton"), 1);
    EXPECT_GE(Cover(), 1.0f);
    // The music fades along with the cover in steps of a frame, so up to two frames' worth of
    // volume may be left when the request is made.
    EXPECT_NEAR(Music()->GetVolume(), 0.0f, 2.0f * FrameSeconds);
    EXPECT_EQ(game->stageProgress, 0);
    EXPECT_EQ(game->mapIndicatorX, MyGame::ResetMapIndicatorX);
    EXPECT_EQ(game->mapIndicatorY, MyGame::ResetMapIndicatorY);
}

class GameOverTest : public EndScreenTest {
protected:
    void StartGameOver(std::int32_t progress)
    {
        content[GameOver] = GameOverContent;
        Start(GameOver, [progress](MyGame& shared) { shared.SetStageProgress(progress); });
    }
    // The cast result is dereferenced at once, so this may be called only while the game-over
    // level is the current one.
    gameOverLevel& Level() { return *dynamic_cast<gameOverLevel*>(game->GetCurrentLevel()); }
};

TEST_F(GameOverTest, RestartIsTakenByAHeldButtonDraggedOntoItAndStartsTheStageAfterTheLastCleared)
{
    StartGameOver(6);
    EXPECT_FALSE(GUI::HUD::GetInstance()->GetShowDefaultCursor());
    EXPECT_EQ(Sprite("blackbg")->GetScaleY(), 768.0f);
    ASSERT_NE(Music(), nullptr);
    EXPECT_TRUE(Music()->IsPlaying());
    Update();                      // a new level's mouse reports once it has seen no button held
    HoldButton(LeftButton, true);  // pressed away from the buttons
    Updates(2);
    EXPECT_FALSE(Level().IsRestarting());
    EXPECT_EQ(Frame("restartButton"), 1);

    // The held button counts where the pointer is now, in the update the cursor follows it there.
    PointAt(-289, -303);
    // One update suffices here, while HoverAt takes two, because the restart tests the pointer
    // position itself and does not wait for the touch to show.
    Update();
    ASSERT_TRUE(Level().IsRestarting());
    Update();
    EXPECT_EQ(Frame("restartButton"), 1) << "touched, but no longer live once chosen";
    // A second of fade, then the stage is asked for in the next frame, with the cover just short of opaque.
    EXPECT_EQ(UpdatesUntilRequest(200), UpdatesUntil(1.0f, true));
    EXPECT_EQ(RequestedLevel(), "gameLevel4");
    EXPECT_LT(Cover(), 1.0f);
    EXPECT_GT(Cover(), 0.9f);
    // Restarting keeps the progress, whereas the end button sets it to 0.
    EXPECT_EQ(game->stageProgress, 6);
}

TEST_F(GameOverTest, EndNeedsAFreshPressOnItAndReturnsToTheTitleMenuWithTheProgressCleared)
{
    StartGameOver(5);
    HoldButton(LeftButton, true);
    HoverAt(336, -300);
    EXPECT_FALSE(Level().IsLeaving()) << "a press made elsewhere does not count";
    EXPECT_EQ(Frame("endButton"), 0);
    // The release must be seen in an update before the button goes down again, otherwise the
    // second hold would not count as a fresh press.
    HoldButton(LeftButton, false);
    Update();

    HoldButton(LeftButton, true);
    // The request comes one update later than on the ending and credits screens, which make it in
    // the update that completes the fade.
    EXPECT_EQ(UpdatesUntilRequest(200), UpdatesUntil(1.0f, true) + 1);
    EXPECT_EQ(RequestedLevel(), "mainMenu");
    EXPECT_EQ(game->stageProgress, 0);
    EXPECT_EQ(game->mapIndicatorX, MyGame::ResetMapIndicatorX);
}

TEST_F(GameOverTest, AfterTheLastStageRestartLeadsNowhereTheCoverClearsAgainAndEndStillWorks)
{
    StartGameOver(8);
    HoverAt(-289, -303);
    HoldButton(LeftButton, true);
    Update();
    HoldButton(LeftButton, false);
    ASSERT_TRUE(Level().IsRestarting());
    // A result of -1 means that no level was asked for. The 1.5 seconds leave room for one second
    // of closing fade and the half second in which the cover clears again.
    EXPECT_EQ(UpdatesUntilRequest(UpdatesUntil(1.5f)), -1);
    EXPECT_LE(Cover(), 0.0f);
    EXPECT_EQ(Frame("restartButton"), 1);

    HoverAt(336, -300);
    HoldButton(LeftButton, true);
    EXPECT_GT(UpdatesUntilRequest(200), 0);
    EXPECT_EQ(RequestedLevel(), "mainMenu");
}

TEST_F(GameOverTest, ChoosingBothButtonsDuringTheFirstFadeEndsOnTheTitleMenu)
{
    StartGameOver(0);
    HoverAt(-289, -303);
    HoldButton(LeftButton, true);
    Update();
    HoldButton(LeftButton, false);
    ASSERT_TRUE(Level().IsRestarting());
    HoverAt(336, -300);
    HoldButton(LeftButton, true);
    Update();
    // Both choices are now pending within the same fade. The end button wins although it was
    // pressed second, so the request names the title menu and not a stage.
    ASSERT_TRUE(Level().IsLeaving());
    EXPECT_GT(UpdatesUntilRequest(200), 0);
    EXPECT_EQ(RequestedLevel(), "mainMenu");
    EXPECT_EQ(game->stageProgress, 0);
}

class CreditsTest : public EndScreenTest {
protected:
    void StartCredits()
    {
        content[Credits] = CreditsContent;
        Start(Credits, [](MyGame& shared) { shared.SetStageProgress(6); });
    }
    creditsLevel& Level() { return *dynamic_cast<creditsLevel*>(game->GetCurrentLevel()); }
    // The vertical axis is flipped, with y counted from the bottom here: y = 0 becomes Height - 1
    // for the input, and y = Height - 1 becomes 0.
    void PointAtPixel(int x, int y) { backend.GetInput().SetCursor(x, MyGame::Height - 1 - y); }
};

TEST_F(CreditsTest, TheCursorSpansTheViewFromCornerToCorner)
{
    StartCredits();
    PointAtPixel(0, 0);
    Update();
    EXPECT_EQ(Sprite("cursor")->GetPosition(), Math::Vector2D(-512.0f, -384.0f));
    PointAtPixel(MyGame::Width - 1, MyGame::Height - 1);
    Update();
    // The far corner is 511 and 383, not 512 and 384, because the last pixel is one short of the
    // size: 1023 - 512 = 511 and 767 - 384 = 383.
    EXPECT_EQ(Sprite("cursor")->GetPosition(), Math::Vector2D(511.0f, 383.0f));
}

TEST_F(CreditsTest, OnlyAFreshLeftClickOnTheEndButtonFadesScreenAndMusicOutToTheTitleMenu)
{
    StartCredits();
    ASSERT_NE(Music(), nullptr);
    EXPECT_TRUE(Music()->IsPlaying() && Music()->GetLooping());
    Updates(UpdatesUntil(0.5f, true));
    EXPECT_LE(Cover(), 0.0f);
    EXPECT_EQ(Frame("endButton"), 1);

    Click();  // not on the button
    HoldButton(LeftButton, true);
    Update();  // pressed away from the button, then dragged onto it
    HoverAt(311, -95);
    EXPECT_EQ(Frame("endButton"), 0) << "the sheet's highlight, as on the other screens";
    Click(MiddleButton);
    Click(RightButton);
    // The left button went down away from the end button, so neither holding it over the button
    // nor letting it go there counts as a click.
    HoldButton(LeftButton, false);
    Update();
    EXPECT_FALSE(Level().IsLeaving());

    HoldButton(LeftButton, true);
    // This hold begins with the pointer already on the button and after a seen release, which is
    // what makes it a fresh press.
    EXPECT_EQ(UpdatesUntilRequest(200), UpdatesUntil(1.0f, true));
    EXPECT_EQ(RequestedLevel(), "mainMenu");
    EXPECT_GE(Cover(), 1.0f);
    EXPECT_NEAR(Music()->GetVolume(), 0.0f, 2.0f * FrameSeconds);
    EXPECT_EQ(game->stageProgress, 6) << "the credits change nothing of the run";
}

}  // namespace
