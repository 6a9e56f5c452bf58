// The player's phases on the stage built in code, update by update at 1/60 s: the frame each fade starts and
// ends, when a restart respawns or asks for a level, what the shot timer does across a death and a restart, a stage
// clear held through a checkpoint restart, the last stage's goal outranking its restart, a death while respawning
// and one that outlasts a checkpoint restart. The opening's frames are pinned in Test_Player.cpp.

#include "PlayerScene.h"

#include "framework/Zantra_Sprite.h"
#include "input/Input_KeyCodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace PlayerTest;
using Screen = PlayerPhases::Screen;
using Clear = PlayerPhases::Clear;
using Death = PlayerPhases::Death;

constexpr int KeyD = Input::KeyCode::A + ('D' - 'A');
constexpr int KeyO = Input::KeyCode::A + ('O' - 'A');
constexpr int KeyF1 = Input::KeyCode::F1;
constexpr int LeftButton = 0;

// Updates of 1/60 s, added up as floats from 0, until the sum passes seconds (reaches it, when reach is set).
int UpdatesUntil(float seconds, bool reach)
{
    float sum = 0.0f;
    int updates = 0;
    while (reach ? sum < seconds : sum <= seconds) {
        sum += FrameSeconds;
        ++updates;
    }
    return updates;
}

class PlayerPhasesScene : public PlayerScene {
protected:
    [[nodiscard]] float ScreenOpacity() const { return Find<Zantra::Sprite>("opacityScreen")->GetOpacity(); }
    [[nodiscard]] const PlayerPhases& Phases() const { return Player()->phases; }
    [[nodiscard]] std::string State() const { return Player()->machine->GetCurrentStateName().c_str(); }
    // The presentation mode's goal key, read after the clear's step of its update: Reached, Fading in the next.
    void ReachGoalByKey()
    {
        Hold(KeyF1, true);
        Step(2);
        Hold(KeyF1, false);
        Step();
        Hold(KeyO, true);
        Step();
        Hold(KeyO, false);
    }
    // The opening ran out and the player has its first update with control.
    void ExpectOpeningFor(int updates)
    {
        for (int update = 1; update < updates; ++update) {
            Step();
            ASSERT_EQ(Phases().GetScreen(), Screen::Opening) << update;
        }
        Step();
        ASSERT_EQ(Phases().GetScreen(), Screen::Control);
        EXPECT_EQ(Player()->shotSeconds, 0.0f) << "shots count from the first update with control";
    }
};

const int OneSecond = UpdatesUntil(1.0f, true);

TEST_F(PlayerPhasesScene, ASecondIsSixtyOneUpdatesAsTheTimersAddThemUp)
{
    EXPECT_EQ(OneSecond, 61);
    EXPECT_EQ(UpdatesUntil(playerClass::ShotInterval, false), 7);
}

TEST_F(PlayerPhasesScene, ACheckpointRestartFadesOutForASecondFromTheLastAskThenRespawnsAndOpensAgainWithShotsHeld)
{
    Start();
    StepUntilControl();
    Hold(KeyD, true);
    Step(10);
    Hold(KeyD, false);
    Step(5);
    ASSERT_GT(Player()->GetPositionX(), StartX + 5.0f);
    PointAtWorld(Player()->GetPositionX() + 300.0f, Player()->GetPositionY());
    HoldButton(LeftButton, true);

    Player()->StartCheckpointRestart();
    Step(20);
    Player()->StartCheckpointRestart();  // asked again from the pause menu: the fade starts over
    float fade = 0.0f;
    for (int update = 1; update < OneSecond; ++update) {
        Step();
        fade += FrameSeconds;
        ASSERT_EQ(Phases().GetScreen(), Screen::CheckpointRestart) << update;
        ASSERT_FLOAT_EQ(ScreenOpacity(), fade) << update;
    }
    EXPECT_EQ(CountNamed("_choco"), 0) << "no shot while the restart fades out";
    Step();
    EXPECT_EQ(Phases().GetScreen(), Screen::Opening);
    EXPECT_EQ(ScreenOpacity(), 1.0f) << "the opening starts in the respawn's update";
    EXPECT_NEAR(Player()->GetPositionX(), StartX, 0.001f);
    ASSERT_NO_FATAL_FAILURE(ExpectOpeningFor(OneSecond));
    EXPECT_EQ(CountNamed("_choco"), 0);
    const int firstShot = StepUntil([] { return CountNamed("_choco") > 0; }, 30);
    EXPECT_EQ(firstShot, UpdatesUntil(playerClass::ShotInterval, false));
}

TEST_F(PlayerPhasesScene, AStageRestartAskedAgainFadesAFullSecondFromTheLastAskThenAsksForTheLastStage)
{
    Start({}, FinalStage);
    StepUntilControl();
    Player()->StartStageRestart();
    Step(30);
    EXPECT_EQ(Phases().GetScreen(), Screen::StageRestart);
    Player()->StartStageRestart();  // the boss's touch, in every frame it lasts
    for (int update = 1; update < OneSecond; ++update) {
        Step();
        ASSERT_FALSE(Game().IsLevelChangePending()) << update;
        ASSERT_EQ(Phases().GetScreen(), Screen::StageRestart) << update;
    }
    Step();
    EXPECT_TRUE(Game().IsLevelChangePending());
    EXPECT_EQ(Game().GetNextLevelIndex(), FinalStage);
    EXPECT_EQ(Phases().GetScreen(), Screen::Control) << "control goes on until the level changes";
}

TEST_F(PlayerPhasesScene, TheShotTimerRunsOnThroughADeathSoTheRespawnsUpdateFires)
{
    Start();
    StepUntilControl();
    Hold(KeyD, true);
    ASSERT_LT(StepUntil([this] { return Phases().IsDying(); }, 300), 300);
    Hold(KeyD, false);
    EXPECT_EQ(Phases().GetDeath(), Death::Fading);
    PointAtWorld(Player()->GetPositionX() - 300.0f, Player()->GetPositionY() + 200.0f);
    HoldButton(LeftButton, true);
    // 0.05 a frame from the Dead state's first update: black on the twentieth.
    EXPECT_EQ(StepUntil([this] { return Phases().GetDeath() == Death::Black; }, 40), 19);
    EXPECT_EQ(CountNamed("_choco"), 0) << "a hidden player does not shoot";
    Step();
    EXPECT_EQ(Phases().GetDeath(), Death::Respawning);
    EXPECT_EQ(CountNamed("_choco"), 1) << "shown again in the respawn's update, with its shot long due";
    // Back in over a second, of which the respawn's update is the first sixty-first.
    EXPECT_EQ(StepUntil([this] { return Phases().GetDeath() == Death::Alive; }, 120), OneSecond - 1);
    EXPECT_LE(ScreenOpacity(), 0.0f);
}

TEST_F(PlayerPhasesScene, AStageClearHoldsThroughACheckpointRestartAndFadesAgainOnceControlIsBack)
{
    Start();
    StepUntilControl();
    ReachGoalByKey();
    EXPECT_EQ(Phases().GetClear(), Clear::Reached) << "the key is read after the clear's step";
    Step();
    EXPECT_EQ(Phases().GetClear(), Clear::Fading);
    EXPECT_EQ(ScreenOpacity(), 0.0f);
    Step(10);

    Player()->StartCheckpointRestart();
    float fade = 0.0f;
    for (int update = 1; update < OneSecond; ++update) {
        Step();
        fade += FrameSeconds;
        ASSERT_FLOAT_EQ(ScreenOpacity(), 2.0f * fade) << "the clear's fade is drawn last, update " << update;
    }
    Step();
    ASSERT_EQ(Phases().GetScreen(), Screen::Opening);
    ASSERT_NO_FATAL_FAILURE(ExpectOpeningFor(OneSecond));
    EXPECT_EQ(Phases().GetClear(), Clear::Fading);
    EXPECT_EQ(ScreenOpacity(), 0.0f) << "the clear's fade starts over with control";
    EXPECT_FALSE(Game().IsLevelChangePending());
    const int toWin = StepUntil([this] { return Game().IsLevelChangePending(); }, 120);
    EXPECT_EQ(toWin, OneSecond);
    EXPECT_EQ(Game().GetNextLevelIndex(), GameWinLevel);
}

// The boss catches the player in the last stage while the goal's fade runs (it asks for the restart in every frame
// of the touch), or a restart fades out when the goal is reached. Either way the goal wins: the stage asks for one
// level, the clear's, a second after the clear's fade started, and the stage counts as cleared. The clear's map and
// the ending it passes on to are prepared as the fade starts.
class PlayerPhasesLastStage : public PlayerPhasesScene, public ::testing::WithParamInterface<bool> {};

TEST_P(PlayerPhasesLastStage, TheGoalOutranksARestartSoTheClearIsTheOneLevelAskedFor)
{
    const bool restartFirst = GetParam();
    std::vector<std::uint32_t> asked;
    StageSetup setup;
    setup.prepared = [&asked](std::uint32_t index) { asked.push_back(index); };
    Start(setup, FinalStage);
    StepUntilControl();
    asked.clear();
    if (restartFirst) {
        Player()->StartStageRestart();
        Step(30);
        ASSERT_EQ(Phases().GetScreen(), Screen::StageRestart);
    }
    ReachGoalByKey();
    ASSERT_EQ(Phases().GetClear(), Clear::Reached);
    EXPECT_EQ(Phases().GetScreen(), Screen::Control) << "a restart that runs gives way";
    Step();
    ASSERT_EQ(Phases().GetClear(), Clear::Fading);

    int toWin = 0;
    int restarting = 0;
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{GameWinLevel, GameFinishLevel}));
    while (!Game().IsLevelChangePending() && toWin < 2 * OneSecond) {
        if (toWin < 10)
            Player()->StartStageRestart();  // the boss's touch
        Step();
        ++toWin;
        restarting += Phases().GetScreen() == Screen::StageRestart ? 1 : 0;
    }
    EXPECT_EQ(restarting, 0) << "no restart once the goal is reached";
    EXPECT_EQ(toWin, OneSecond);
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{GameWinLevel, GameFinishLevel, GameWinLevel}));
    EXPECT_EQ(Game().GetNextLevelIndex(), GameWinLevel);
    EXPECT_EQ(Game().stageProgress, static_cast<std::int32_t>(FinalStage));
}

INSTANTIATE_TEST_SUITE_P(PlayerPhases, PlayerPhasesLastStage, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "RestartThenGoal" : "GoalThenRestart";
                         });

// A lollipop's touch forces the Dead state late in a checkpoint restart's fade-out, so the restart's respawn comes
// before the death's fade is black. The respawn point lies on the hazard (as a flag placed there would set it): once
// the opening is over, standing there costs a hit point in the first update with control.
TEST_F(PlayerPhasesScene, ADeathOutlastingACheckpointRestartEndsWithItsRespawnSoHazardsHurtAgain)
{
    Start();
    StepUntilControl();
    Player()->respawnX = (HazardLeft + HazardRight) / 2.0f;
    Player()->respawnY = StartY;
    Player()->StartCheckpointRestart();
    const int deathUpdate = OneSecond - 10;
    Step(deathUpdate - 1);
    Player()->machine->SetState("Dead");
    Step();
    ASSERT_EQ(Phases().GetDeath(), Death::Fading);
    EXPECT_EQ(Player()->hitPoints, playerClass::StartHitPoints - 1);

    Step(OneSecond - deathUpdate);
    ASSERT_EQ(Phases().GetScreen(), Screen::Opening);
    EXPECT_EQ(Phases().GetDeath(), Death::Alive) << "the respawn ends the death before its fade is black";
    EXPECT_TRUE(Player()->GetVisible());
    ASSERT_NO_FATAL_FAILURE(ExpectOpeningFor(OneSecond));
    EXPECT_EQ(State(), "Dead") << "the hazard under the respawn point";
    EXPECT_EQ(Player()->hitPoints, playerClass::StartHitPoints - 2);
    EXPECT_EQ(Phases().GetDeath(), Death::Fading);
}

// Respawned beside the spikes (user id 4, which kill through the Dead state alone) with the right key still held,
// the player walks back onto them while the screen clears. That death costs its hit point and runs as any other:
// darker from where the screen stood until black, a new respawn, the fade back in.
TEST_F(PlayerPhasesScene, ADeathWhileRespawningFadesToBlackFromWhereTheScreenStoodThenRespawnsAgain)
{
    StageSetup setup;
    setup.playerX = SpikesX - 150.0f;
    Start(setup);
    StepUntilControl();
    Player()->hitPoints = 9;
    Hold(KeyD, true);
    ASSERT_LT(StepUntil([this] { return Phases().IsDying(); }, 120), 120);
    ASSERT_LT(StepUntil([this] { return Phases().GetDeath() == Death::Respawning; }, 40), 40);
    float cover = ScreenOpacity();
    for (int update = 0; update < 30 && State() != "Dead"; ++update) {
        cover = ScreenOpacity();
        Step();
    }
    ASSERT_EQ(State(), "Dead") << "back on the spikes while the screen clears";
    Hold(KeyD, false);
    EXPECT_EQ(Player()->hitPoints, 7);
    EXPECT_EQ(Phases().GetDeath(), Death::Fading);
    EXPECT_FALSE(Player()->GetVisible());
    // The fade back in took this update's step before the death, whose fade adds its own.
    EXPECT_FLOAT_EQ(ScreenOpacity(), cover - FrameSeconds + playerClass::DeathFadeStep);

    int toBlack = 0;
    while (Phases().GetDeath() == Death::Fading && toBlack < 30) {
        const float before = ScreenOpacity();
        Step();
        ++toBlack;
        ASSERT_FLOAT_EQ(ScreenOpacity(), before + playerClass::DeathFadeStep) << toBlack;
    }
    ASSERT_EQ(Phases().GetDeath(), Death::Black);
    EXPECT_GE(ScreenOpacity(), 1.0f);
    Step();
    EXPECT_EQ(Phases().GetDeath(), Death::Respawning);
    EXPECT_TRUE(Player()->GetVisible());
    EXPECT_NEAR(Player()->GetPositionX(), setup.playerX, 0.001f);
    // Back in over about a second: the black may stand up to one step of the death's fade past opaque.
    const int back = StepUntil([this] { return Phases().GetDeath() == Death::Alive; }, 120);
    EXPECT_GE(back, OneSecond - 1);
    EXPECT_LE(back, OneSecond + 2);
    EXPECT_LE(ScreenOpacity(), 0.0f);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(Player()->hitPoints, 7);
}

}  // namespace
