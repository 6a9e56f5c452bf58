// The player on a stage built in code, update by update at 1/60 s with scripted keys, buttons and pointer:
// the opening fade, walking and jumping, shots and blocks, hazards with the death fade and the respawn at the
// last raised checkpoint, game over, the stage clear by the goal and by the presentation keys, the camera and
// the HP text.

#include "PlayerScene.h"

#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Text.h"
#include "game/Sugarloom_MasterPS.h"
#include "game/Sugarloom_Names.h"
#include "game/mechanisms/Sugarloom_checkpointFlag.h"
#include "game/player/Sugarloom_chocoClass.h"
#include "input/Input_KeyCodes.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace PlayerTest;

constexpr int KeyA = Input::KeyCode::A;
constexpr int KeyD = Input::KeyCode::A + ('D' - 'A');
constexpr int KeyO = Input::KeyCode::A + ('O' - 'A');
constexpr int KeyR = Input::KeyCode::A + ('R' - 'A');
constexpr int KeyW = Input::KeyCode::A + ('W' - 'A');
constexpr int KeyF1 = Input::KeyCode::F1;
constexpr int LeftButton = 0;
constexpr int RightButton = 2;

class PlayerScenario : public PlayerScene {
protected:
    // A key held for two updates, then released.
    void Press(int keyCode)
    {
        Hold(keyCode, true);
        Step(2);
        Hold(keyCode, false);
        Step();
    }
    [[nodiscard]] float ScreenOpacity() const { return Find<Zantra::Sprite>("opacityScreen")->GetOpacity(); }
    [[nodiscard]] std::string State() const { return Player()->machine->GetCurrentStateName().c_str(); }
};

TEST_F(PlayerScenario, OpeningFadeClearsInHalfASecondAndControlStartsAtOneSecond)
{
    Start();
    Step();  // the keyboard takes keys once none is held
    Hold(KeyD, true);
    // The player's own timer, added up as it adds it: its first update ran already.
    float fade = FrameSeconds;
    int controlFrame = 0;
    for (int frame = 2; controlFrame == 0 && frame < 120; ++frame) {
        Step();
        fade += FrameSeconds;
        const playerClass& player = *Player();
        if (fade < 1.0f) {
            ASSERT_TRUE(player.phases.IsOpening()) << frame;
            EXPECT_FLOAT_EQ(ScreenOpacity(), 1.0f - 2.0f * fade) << frame;
            EXPECT_EQ(player.GetPositionX(), StartX) << "no control before the fade ends, frame " << frame;
            if (fade >= 0.5f) {
                EXPECT_LE(ScreenOpacity(), 0.0f) << "clear after half a second, frame " << frame;
            }
        } else {
            ASSERT_FALSE(player.phases.IsOpening()) << frame;
            EXPECT_EQ(player.phases.GetFadeSeconds(), 0.0f);
            EXPECT_EQ(player.shotSeconds, 0.0f);
            controlFrame = frame;
        }
    }
    EXPECT_EQ(controlFrame, 61);  // one second of 1/60 s steps as floats add them up
    // Control from that very update: the held key walks.
    Step(10);
    EXPECT_GT(Player()->GetPositionX(), StartX + 5.0f);
    EXPECT_EQ(State(), "Right");
}

TEST_F(PlayerScenario, AAndDWalkAndWJumpsOnceUntilLanding)
{
    Start();
    StepUntilControl();
    Step(10);
    const float ground = Player()->GetPositionY();
    Hold(KeyA, true);
    Step(20);
    EXPECT_LT(Player()->GetPositionX(), StartX - 20.0f);
    EXPECT_EQ(State(), "Left");
    EXPECT_EQ(Player()->GetCurrentAnimationIndex(), playerClass::AnimationWalk);
    Hold(KeyA, false);
    Step();
    EXPECT_EQ(State(), "Idle");
    const float left = Player()->GetPositionX();
    Hold(KeyD, true);
    Step(20);
    EXPECT_GT(Player()->GetPositionX(), left + 20.0f);
    Hold(KeyD, false);
    Step(30);

    // W held throughout: one jump, which lasts until the player is back on the floor, then the next.
    Hold(KeyW, true);
    int jumps = 0;
    int landedAt = -1;
    float peak = ground;
    std::string previous = State();
    for (int frame = 0; frame < 240 && landedAt < 0; ++frame) {
        Step();
        const playerClass& player = *Player();
        if (State() == "Jump" && previous != "Jump") {
            ++jumps;
            EXPECT_EQ(CountNamed("jump"), 2) << "a jump effect beside the hidden template";
        }
        previous = State();
        peak = std::max(peak, player.GetPositionY());
        if (jumps == 1 && !player.jumpLatch && frame > 2)
            landedAt = frame;
    }
    ASSERT_GT(landedAt, 0) << "the player never landed";
    EXPECT_EQ(jumps, 1) << "no second jump in the air";
    EXPECT_GT(peak, ground + 50.0f);
    EXPECT_NEAR(Player()->GetPositionY(), ground, 2.0f);
    Step(3);
    EXPECT_TRUE(Player()->jumpLatch) << "the held key jumps again at once after landing";
}

TEST_F(PlayerScenario, HoldingTheLeftButtonFiresAtMostOneShotPerTenthOfASecondTowardThePointer)
{
    Start();
    StepUntilControl();
    Step(10);
    PointAtWorld(Player()->GetPositionX() + 300.0f, Player()->GetPositionY() + 200.0f);
    Step(2);
    HoldButton(LeftButton, true);
    // The shot timer as the player keeps it: a shot leaves once more than 0.1 s has passed, and the timer
    // restarts. It has long passed 0.1 s when the button goes down.
    float timer = 1.0f;
    int expected = 0;
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        timer += FrameSeconds;
        if (timer > playerClass::ShotInterval) {
            timer = 0.0f;
            ++expected;
        }
        ASSERT_EQ(CountNamed("_choco"), expected) << frame;
    }
    EXPECT_GE(expected, 5);
    std::vector<Zantra::GameObject*> shots;
    GetGameObjectsByName(Names::ChocoShot, shots);
    const Zantra::GameObject* newest = shots.back();
    Math::Vector2D velocity;
    ASSERT_TRUE(newest->GetVelocity(velocity));
    EXPECT_GT(velocity.x, 0.0f);
    EXPECT_GT(velocity.y, 0.0f) << "up and to the right, where the pointer is";
    EXPECT_EQ(newest->GetLifeTime(), playerClass::ShotLifeTime);
    EXPECT_NE(dynamic_cast<const chocoClass*>(newest), nullptr);
    EXPECT_TRUE(newest->GetVisible());
    EXPECT_EQ(newest->GetLayer(), Game().GetCurrentLevel()->GetLayer(1));
    const auto* gun = Find<Zantra::Sprite>("playerGun");
    EXPECT_NEAR(gun->GetRotationAngle(), 33.7f, 1.0f);
}

TEST_F(PlayerScenario, TheRightButtonGrowsABlockOnThePointersSideAndDropsItOnlyAtFullSize)
{
    Start();
    StepUntilControl();
    Step(10);
    PointAtWorld(Player()->GetPositionX() - 300.0f, Player()->GetPositionY());
    Step(2);
    // Released early: the block goes.
    HoldButton(RightButton, true);
    Step(20);
    const auto* growing = Find<Zantra::Sprite>("tempchocoBlock");
    ASSERT_NE(growing, nullptr);
    EXPECT_FLOAT_EQ(growing->GetPositionX(), Player()->GetPositionX() - playerClass::BlockOffset);
    EXPECT_GT(growing->GetScaleX(), 0.2f);
    EXPECT_LT(growing->GetScaleX(), 0.5f);
    EXPECT_TRUE(Player()->GetFlipHorizontal());
    HoldButton(RightButton, false);
    Step(2);
    EXPECT_EQ(CountNamed("tempchocoBlock"), 0);
    EXPECT_EQ(CountNamed("_chocoBlock"), 0);

    // The left button while growing removes the block too.
    HoldButton(RightButton, true);
    Step(10);
    ASSERT_EQ(CountNamed("tempchocoBlock"), 1);
    HoldButton(LeftButton, true);
    Step(2);
    EXPECT_EQ(CountNamed("tempchocoBlock"), 0);
    HoldButton(LeftButton, false);
    HoldButton(RightButton, false);
    Step(2);

    // Held to full size and released: dropped, with its lifetime and gravity.
    HoldButton(RightButton, true);
    Step(70);
    ASSERT_TRUE(Player()->blockFull);
    const float heldY = Find<Zantra::Sprite>("tempchocoBlock")->GetPositionY();
    HoldButton(RightButton, false);
    Step();
    EXPECT_EQ(CountNamed("tempchocoBlock"), 0);
    ASSERT_EQ(CountNamed("_chocoBlock"), 1);
    const auto* dropped = Find<Zantra::Sprite>("_chocoBlock");
    EXPECT_EQ(dropped->GetLifeTime(), playerClass::BlockLifeTime);
    Step(30);
    EXPECT_LT(dropped->GetPositionY(), heldY) << "it falls";
    EXPECT_FALSE(Player()->blockCreated);
}

TEST_F(PlayerScenario, AHazardCostsOneHpFadesToBlackAndRespawnsAtTheRaisedCheckpoint)
{
    Start();
    StepUntilControl();
    Hold(KeyD, true);
    const int walked = StepUntil([this] { return State() == "Dead"; }, 300);
    ASSERT_LT(walked, 300) << "the walk never reached the hazard";
    Hold(KeyD, false);
    const auto* flag = Find<checkpointFlag>("checkpointFlag");
    EXPECT_TRUE(flag->reached);
    EXPECT_EQ(flag->GetCurrentAnimationIndex(), checkpointFlag::AnimationRaised);
    EXPECT_FLOAT_EQ(flag->GetZOrder(), checkpointFlag::RaisedZOrder);
    EXPECT_EQ(Player()->respawnX, FlagX);
    EXPECT_EQ(Player()->respawnY, FlagY);

    const playerClass& player = *Player();
    EXPECT_EQ(player.hitPoints, 2);
    EXPECT_TRUE(player.phases.IsDying());
    EXPECT_FALSE(player.GetVisible());
    EXPECT_FALSE(Find<Zantra::Sprite>("playerGun")->GetVisible());
    const float cameraAtDeath = Find<Zantra::Camera>("playerCamera")->GetPositionX();
    // To black at 0.05 a frame.
    float opacity = 0.05f;
    EXPECT_FLOAT_EQ(ScreenOpacity(), opacity);
    while (opacity < 1.0f) {
        Step();
        // The HUD layer updates before the play layer: the text shows the HP of the frame before.
        ASSERT_EQ(Find<Zantra::Text>("hpText")->GetText(), Core::String("2"));
        opacity += 0.05f;
        ASSERT_FLOAT_EQ(ScreenOpacity(), opacity);
        ASSERT_FALSE(Player()->GetVisible());
        ASSERT_EQ(Find<Zantra::Camera>("playerCamera")->GetPositionX(), cameraAtDeath) << "stays while hidden";
    }
    ASSERT_EQ(Player()->phases.GetDeath(), PlayerPhases::Death::Black);
    Step();
    // Respawned at the flag's centre, standing, shown, with the camera back on the player.
    EXPECT_TRUE(Player()->GetVisible());
    EXPECT_TRUE(Find<Zantra::Sprite>("playerGun")->GetVisible());
    EXPECT_EQ(State(), "Idle");
    EXPECT_NEAR(Player()->GetPositionX(), FlagX, 0.001f);
    EXPECT_NEAR(Player()->GetPositionY(), FlagY, 1.0f);
    EXPECT_EQ(Player()->respawnCameraX, CameraX);
    EXPECT_EQ(Find<Zantra::Camera>("playerCamera")->GetPositionX(), Player()->GetPositionX());
    // Back in over a second, dying until then.
    const int back = StepUntil([this] { return !Player()->phases.IsDying(); }, 120);
    EXPECT_GE(back, 58);
    EXPECT_LE(back, 61);
    EXPECT_LE(ScreenOpacity(), 0.0f);
    EXPECT_EQ(Player()->hitPoints, 2);
}

TEST_F(PlayerScenario, TheLastHitPointLostRequestsGameOver)
{
    Start();
    StepUntilControl();
    Player()->hitPoints = 1;
    Hold(KeyD, true);
    const int frames = StepUntil([this] { return Game().GetCurrentLevelIndex() == GameOverLevel; }, 300);
    EXPECT_LT(frames, 300);
    EXPECT_EQ(Game().GetCurrentLevel()->GetName(), Core::String("gameOverLvl"));
}

TEST_F(PlayerScenario, TheGoalRequestsTheStageClearMapAfterItsFadeAndStoresTheProgress)
{
    Start();
    StepUntilControl();
    Hold(KeyA, true);
    ASSERT_LT(StepUntil([this] { return Player()->phases.GetClear() != PlayerPhases::Clear::None; }, 300), 300);
    Hold(KeyA, false);
    // A held fire button does not hold the fade back.
    HoldButton(LeftButton, true);
    float fade = 0.0f;
    int frames = 0;
    while (Game().GetCurrentLevelIndex() == Stage1 && frames < 120) {
        if (Game().GetCurrentLevelIndex() == Stage1 && Player() != nullptr) {
            EXPECT_FLOAT_EQ(ScreenOpacity(), 2.0f * fade) << frames;
        }
        Step();
        fade += FrameSeconds;
        ++frames;
    }
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 62);
    EXPECT_EQ(Game().GetCurrentLevelIndex(), GameWinLevel);
    EXPECT_EQ(Game().stageProgress, static_cast<std::int32_t>(Stage1));
}

TEST_F(PlayerScenario, PresentationModeF1ThenOClearsTheStageAndRRefillsTheHitPoints)
{
    Start();
    StepUntilControl();
    const auto* marker = Find<Zantra::Sprite>("presentationMode");
    EXPECT_FALSE(marker->GetVisible()) << "hidden at start";
    Press(KeyO);
    Player()->hitPoints = 1;
    Press(KeyR);
    EXPECT_EQ(Player()->phases.GetClear(), PlayerPhases::Clear::None) << "O and R need the mode";
    EXPECT_EQ(Player()->hitPoints, 1);
    Press(KeyF1);
    EXPECT_TRUE(marker->GetVisible());
    Press(KeyR);
    EXPECT_EQ(Player()->hitPoints, playerClass::StartHitPoints);
    Press(KeyO);
    EXPECT_NE(Player()->phases.GetClear(), PlayerPhases::Clear::None);
    EXPECT_LT(StepUntil([this] { return Game().GetCurrentLevelIndex() == GameWinLevel; }, 120), 120);
    EXPECT_EQ(Game().stageProgress, static_cast<std::int32_t>(Stage1));
}

TEST_F(PlayerScenario, TheCameraFollowsThePlayersXAndTheHpTextShowsTheHitPoints)
{
    Start();
    Step();
    EXPECT_EQ(Find<Zantra::Text>("hpText")->GetText(), Core::String("3"));
    StepUntilControl();
    Hold(KeyA, true);
    for (int frame = 0; frame < 30; ++frame) {
        // The camera takes the player's x in the level update; the physics step after it moves the player.
        const float before = Player()->GetPositionX();
        Step();
        ASSERT_EQ(Find<Zantra::Camera>("playerCamera")->GetPositionX(), before) << frame;
        ASSERT_EQ(Find<Zantra::Camera>("playerCamera")->GetPositionY(), 0.0f);
    }
    EXPECT_LT(Player()->GetPositionX(), StartX - 20.0f);
    Player()->hitPoints = 12;
    Step();
    EXPECT_EQ(Find<Zantra::Text>("hpText")->GetText(), Core::String("12"));
}

TEST_F(PlayerScenario, TheFrameRateTextShowsSixteenDecimals)
{
    Start();
    Step();
    const std::string text = Find<Zantra::Text>("FPS")->GetText().c_str();
    const std::size_t point = text.find('.');
    ASSERT_NE(point, std::string::npos) << text;
    EXPECT_EQ(text.size() - point - 1, 16u) << text;
    EXPECT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
}

// ---- A level without one of the named objects skips what needs it ----

class MissingObject : public PlayerScenario, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingObject, ThePlayerPlaysOnWithoutIt)
{
    Start({{GetParam()}, nullptr});
    StepUntilControl();
    EXPECT_EQ(Player()->phases.GetFadeSeconds(), 0.0f) << "control at the usual frame";
    PointAtWorld(300.0f, 200.0f);
    Step(2);
    Press(KeyW);
    HoldButton(LeftButton, true);
    Step(20);
    HoldButton(LeftButton, false);
    PointAtWorld(-300.0f, 0.0f);  // the block drops behind, out of the way
    HoldButton(RightButton, true);
    Step(70);
    HoldButton(RightButton, false);
    Press(KeyF1);
    Press(KeyR);
    Hold(KeyD, true);
    ASSERT_LT(StepUntil([this] { return Player()->phases.IsDying(); }, 300), 300);
    Hold(KeyD, false);
    // Dead, faded, respawned and back in, with or without the partner.
    EXPECT_LT(StepUntil([this] { return !Player()->phases.IsDying(); }, 200), 200);
    EXPECT_TRUE(Player()->GetVisible());
    EXPECT_EQ(Player()->hitPoints, 2);
}

INSTANTIATE_TEST_SUITE_P(Player, MissingObject,
                         ::testing::Values("opacityScreen", "presentationMode", "playerGun", "chocolate_bits",
                                           "chocoBlock", "jump", "soundManager", "chocoKeyMaster", "playerCamera",
                                           "checkpointFlag", "winBox", "stateText", "velocity", "hpText"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '_')
                                     c = 'x';
                             }
                             return name;
                         });

TEST_F(PlayerScenario, ALevelWithoutThePlayerRunsAndTheHpTextKeepsItsText)
{
    Start({{"playerObject"}, nullptr});
    Step(120);
    EXPECT_EQ(Find<Zantra::Text>("hpText")->GetText(), Core::String("0\n"));
    EXPECT_EQ(Find<Zantra::Camera>("playerCamera")->GetPositionX(), CameraX);
    EXPECT_FALSE(Find<checkpointFlag>("checkpointFlag")->reached);
}

}  // namespace
