// The stage levels on the game's own HUD content with a code-built play layer: the start (HUD laid out by screen
// size, menu and debug texts hidden, the first key, the music, no pause left over), the scenery culling, the
// pause menu (Escape, resume, exit question and fade, restart, the option boxes, no shot from the click that ends
// the pause), stage 1's music under the pause, and the last stage's opening and reinforcements.

#include "StageScene.h"

#include "PlayerStage.h"

#include "collision/Collision_DynamicObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "framework/Zantra_Text.h"
#include "game/Sugarloom_Names.h"
#include "game/enemies/Sugarloom_gigaPudding.h"
#include "game/levels/Sugarloom_StageLevel.h"
#include "game/levels/Sugarloom_gameLevel5.h"
#include "game/mechanisms/Sugarloom_finalDoorClass.h"
#include "game/menus/Sugarloom_confirmationClass.h"
#include "game/menus/Sugarloom_exitButton.h"
#include "game/menus/Sugarloom_restartClass.h"
#include "game/player/Sugarloom_chocoClass.h"
#include "gui/Gui_CursorManager.h"
#include "gui/Gui_HUD.h"
#include "input/Input_KeyCodes.h"
#include "physics/Physics_MassProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace StageTest;

constexpr int Escape = Input::KeyCode::Escape;

// ---- The HUD anchor ----

TEST(StageHudAnchor, TwoLayoutsByScreenSizeAndTheWindowsOneForAnyOther)
{
    struct AnchorCase {
        const char* name;
        std::int32_t width, height;
        StageLevel::HudAnchor anchor;
    };
    const AnchorCase cases[] = {
        {"800 x 600", 800, 600, {-220, 205}},     {"1024 x 768", 1024, 768, {-305, 278}},
        {"no renderer", 0, 0, {-305, 278}},       {"larger", 1280, 1024, {-305, 278}},
        {"800 wide only", 800, 768, {-305, 278}}, {"600 high only", 1024, 600, {-305, 278}},
        {"turned", 600, 800, {-305, 278}},        {"negative", -800, -600, {-305, 278}},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StageLevel::HudAnchor anchor = StageLevel::HudAnchorFor(c.width, c.height);
        EXPECT_EQ(anchor.x, c.anchor.x);
        EXPECT_EQ(anchor.y, c.anchor.y);
    }
}

// ---- The start ----

struct StartCase {
    std::uint32_t stage;
    const char* music;
    bool key;
    float keyX, keyY;
};

class StageStart : public StageScene, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StageStart, LaysOutTheHudHidesTheMenuSpawnsTheFirstKeyAndLoopsTheMusic)
{
    const StartCase& c = GetParam();
    Start(c.stage);
    const auto at = [](const char* name) { return FindGameObject<Zantra::GameObject>(name)->GetPosition(); };
    EXPECT_EQ(at("playerHUD"), Math::Vector2D(-305.0f, 278.0f));
    EXPECT_EQ(at("hpText"), Math::Vector2D(-209.0f, 308.0f));
    EXPECT_EQ(at("chocoKeyHold"), Math::Vector2D(-230.0f, 258.0f));
    for (const char* name : {"pauseMenu", "pauseCursor", "exitButton", "resumeButton", "muteCheck", "fullScreenCheck",
                             "muteText", "fullscreenText", "restartCheckpoint"})
        EXPECT_FALSE(Sprite(name)->GetVisible()) << name;
    for (const char* name : {"stateText", "velocity", "distanceText", "chocoText", "viewPort", "angleVelo"})
        EXPECT_FALSE(FindGameObject<Zantra::Text>(name)->GetVisible()) << name;
    EXPECT_TRUE(FindGameObject<Zantra::Text>("text0")->GetVisible());

    std::vector<Zantra::GameObject*> keys;
    GetGameObjectsByName(Names::ChocoKey, keys);
    if (c.key) {
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0]->GetPosition(), Math::Vector2D(c.keyX, c.keyY));
        EXPECT_EQ(keys[0]->GetLayer(), Game().GetCurrentLevel()->GetLayer(1));
    } else {
        EXPECT_TRUE(keys.empty());
    }

    const Zantra::Sound* music = FindGameObject<Zantra::Sound>(Names::Music);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->GetFileName().EndsWith((std::string("\\Resources\\Sounds\\") + c.music).c_str()));
    EXPECT_TRUE(music->GetLooping());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->GetVolume(), 1.0f);
    EXPECT_EQ(music->GetLifeTime(), 0.0f);
    EXPECT_EQ(music->GetLayer(), Game().GetCurrentLevel()->GetLayer(1));
    EXPECT_EQ(dynamic_cast<StageLevel&>(*Game().GetCurrentLevel()).GetMusic(), music);

    // A stage starts unpaused with the arrow cursor on, whatever the level before it left.
    Game().paused = true;
    GUI::HUD::GetInstance()->SetShowDefaultCursor(false);
    Game().RestartLevel();
    Step();
    EXPECT_FALSE(Game().paused);
    EXPECT_TRUE(GUI::HUD::GetInstance()->GetShowDefaultCursor());
    // With no control under the mouse, the GUI shows its arrow from the next frame on.
    Step();
    EXPECT_EQ(GUI::CursorManager::GetInstance()->GetCursor(), GUI::HUD::GetInstance()->GetDefaultCursor());
}

INSTANTIATE_TEST_SUITE_P(Stages, StageStart,
                         ::testing::Values(StartCase{4, "Bgm_firstlevel.ogg", true, 1555.0f, 179.0f},
                                           StartCase{5, "Bgm_secondlevel.ogg", true, 325.0f, 20.0f},
                                           StartCase{6, "Bgm_thirdlevel.ogg", false, 0.0f, 0.0f},
                                           StartCase{7, "Bgm_fourthlevel.ogg", false, 0.0f, 0.0f},
                                           StartCase{8, "Bgm_finallevel.ogg", false, 0.0f, 0.0f}));

// ---- Scenery culling ----

void SceneryContent(Zantra::Level& level, Zantra::Layer& play)
{
    AddPlayer(level, play);
    for (float x : {0.0f, 3000.0f}) {
        Zantra::Sprite* scenery = AddSprite(play, "levelObject", x, 200.0f);
        PlayerTest::AddCollision(*scenery, play, 48, 0, 0, {0}, false);
    }
    AddSprite(play, "levelObject", 3000.0f, -200.0f);  // without a collision object
}

TEST_F(StageScene, SceneryOutsideTheViewIsHiddenAndCollidesWithGroupThreeNotZero)
{
    Start(Stage1, SceneryContent);
    std::vector<Zantra::GameObject*> scenery;
    GetGameObjectsByName(Names::Scenery, scenery);
    ASSERT_EQ(scenery.size(), 3u);
    for (Zantra::GameObject* object : scenery) {
        if (Collision2D::DynamicObject* collision = object->GetCollisionObject()) {
            collision->SetCanCollid(0, true);
            collision->SetCanCollid(3, false);
        }
    }
    // The camera takes its place in the first update's scene pass: the culling sees the view from the second.
    Step(2);
    EXPECT_TRUE(scenery[0]->GetVisible());
    EXPECT_FALSE(scenery[1]->GetVisible());
    EXPECT_FALSE(scenery[2]->GetVisible());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(scenery[i]->GetCollisionObject()->GetCanCollid(3)) << i;
        EXPECT_FALSE(scenery[i]->GetCollisionObject()->GetCanCollid(0)) << i;
    }
    // Leaving the view hides it in the same update; it goes on colliding.
    scenery[0]->SetPosition(2000.0f, 200.0f);
    scenery[2]->SetPosition(100.0f, -200.0f);
    Step();
    EXPECT_FALSE(scenery[0]->GetVisible());
    EXPECT_TRUE(scenery[0]->GetCollisionObject()->GetCanCollid(3));
    EXPECT_TRUE(scenery[2]->GetVisible());
}

// ---- The pause menu ----

void ExpectMenuShown(bool shown)
{
    for (const char* name : {"pauseMenu", "pauseCursor", "exitButton", "resumeButton", "restartCheckpoint", "muteCheck",
                             "fullScreenCheck", "muteText", "fullscreenText"})
        EXPECT_EQ(FindGameObject<Zantra::Sprite>(name)->GetVisible(), shown) << name;
    EXPECT_EQ(FindGameObject<Zantra::Sprite>(Names::PauseMenu)->GetCurrentFrameIndex(), 0);
    for (const char* name : {"yesButton", "noButton"}) {
        const auto* button = FindGameObject<confirmationClass>(name);
        EXPECT_FALSE(button->GetVisible() || button->IsArmed()) << name;
    }
    EXPECT_EQ(GUI::HUD::GetInstance()->GetShowDefaultCursor(), !shown);
}

TEST_F(StageScene, EscapePausesAndResumesOnlyOnceThePlayerHasControlAndIsAlive)
{
    Start(Stage1);
    Press(Escape);  // the opening fade runs
    EXPECT_FALSE(Game().paused);
    StepUntilControl();
    Player()->phases.Fire(PlayerPhases::Event::Died);
    Press(Escape);
    EXPECT_FALSE(Game().paused);
    for (const PlayerPhases::Event back :
         {PlayerPhases::Event::DeathFadeBlack, PlayerPhases::Event::Respawned, PlayerPhases::Event::RespawnFadeCleared})
        Player()->phases.Fire(back);

    Press(Escape);
    ASSERT_TRUE(Game().paused);
    ExpectMenuShown(true);
    ASSERT_TRUE(Game().HasFrozenObjects());
    EXPECT_EQ(Game().GetFrozenRecords()[0].object.Get(), Player());
    Physics2D::MassProperties mass;
    ASSERT_TRUE(Player()->GetMassProperties(mass));
    EXPECT_EQ(mass.GetInverseMass(), 0.0f);

    Press(Escape);
    EXPECT_FALSE(Game().paused);
    ExpectMenuShown(false);
    EXPECT_FALSE(Game().HasFrozenObjects());
    ASSERT_TRUE(Player()->GetMassProperties(mass));
    EXPECT_GT(mass.GetInverseMass(), 0.0f);
}

TEST_F(StageScene, ResumeButtonLightsUnderTheCursorAndResumesOnAClickUnlessTheQuestionIsOpen)
{
    Start(Stage1);
    Pause();
    HoverAt(ResumeSpot);
    Step();
    EXPECT_EQ(Sprite("resumeButton")->GetCurrentFrameIndex(), 1);
    Click();
    EXPECT_FALSE(Game().paused);
    ExpectMenuShown(false);
    EXPECT_FALSE(Game().HasFrozenObjects());
    // Hidden, it is lit no more however long the cursor rests on it.
    EXPECT_EQ(Sprite("resumeButton")->GetCurrentFrameIndex(), 0);

    // The question's "no" stands where "resume" does: while the question is open only "no" answers there.
    Press(Escape);
    HoverAt(ExitSpot);
    Click();
    ASSERT_TRUE(Sprite("yesButton")->GetVisible());
    HoverAt(NoSpot);
    Step();
    EXPECT_EQ(Sprite("resumeButton")->GetCurrentFrameIndex(), 0);
    Click();
    EXPECT_TRUE(Game().paused);
    EXPECT_FALSE(Sprite("yesButton")->GetVisible());
    EXPECT_TRUE(Sprite("resumeButton")->GetVisible());
    Click();
    EXPECT_FALSE(Game().paused);
}

// The player with the shots' hidden master, so that a press of the left button fires.
void ShootingContent(Zantra::Level& level, Zantra::Layer& play)
{
    AddPlayer(level, play);
    auto* bits = new chocoClass({Animation("chocolateBits", 3)});
    bits->SetName(Core::String("chocolate_bits"));
    bits->SetPosition(-1500.0f, 400.0f);
    play.AddGameObject(bits, false, nullptr);
    PlayerTest::AddCollision(*bits, play, 44, 1, 2, {0, 2, 3}, true);
    PlayerTest::AddBody(*bits, 0.5f, 0.0f);
    bits->SetVisible(false);
}

// The click that ends the pause on "resume" or "restart" is the menu's: held on, it fires nothing (through the
// restart's fade and opening too); the next press fires.
TEST_F(StageScene, TheClickThatEndsThePauseFiresNoShotHoweverLongItIsHeld)
{
    Start(Stage1, ShootingContent);
    Pause();
    HoverAt(ResumeSpot);
    HoldLeftButton(true);
    Step(30);
    EXPECT_FALSE(Game().paused);
    EXPECT_EQ(CountNamed("_choco"), 0);
    HoldLeftButton(false);
    Step();
    HoldLeftButton(true);
    Step();
    EXPECT_EQ(CountNamed("_choco"), 1) << "the next press is the player's";
    HoldLeftButton(false);
    Step();

    Press(Escape);
    HoverAt(RestartSpot);
    HoldLeftButton(true);
    Step();
    ASSERT_EQ(Player()->phases.GetScreen(), PlayerPhases::Screen::CheckpointRestart);
    const int restart =
        StepUntil([this] { return Player()->phases.GetScreen() == PlayerPhases::Screen::Control; }, 3 * 60);
    ASSERT_LT(restart, 3 * 60);
    Step(30);
    EXPECT_EQ(CountNamed("_choco"), 0) << "the respawn took the first shot away, and no other left";
    HoldLeftButton(false);
    Step();
    HoldLeftButton(true);
    Step();
    EXPECT_EQ(CountNamed("_choco"), 1);
}

TEST_F(StageScene, ExitAsksTheQuestionAndYesFadesOutForASecondToTheTitleWithProgressReset)
{
    Start(Stage1);
    Game().stageProgress = 6;
    Pause();
    HoverAt(ExitSpot);
    Step();
    EXPECT_EQ(Sprite("exitButton")->GetCurrentFrameIndex(), 1);
    Click();
    EXPECT_EQ(Sprite("pauseMenu")->GetCurrentFrameIndex(), 1);
    for (const char* name : {"yesButton", "noButton"}) {
        const auto* button = FindGameObject<confirmationClass>(name);
        EXPECT_TRUE(button->GetVisible() && button->IsArmed()) << name;
    }
    for (const char* name : {"resumeButton", "restartCheckpoint", "exitButton"})
        EXPECT_FALSE(Sprite(name)->GetVisible()) << name;

    HoverAt(YesSpot);
    Click();
    auto* exit = FindGameObject<exitButton>(Names::ExitButton);
    ASSERT_TRUE(exit->IsExitConfirmed());
    const int updates = StepUntil(
        [&] {
            EXPECT_EQ(Sprite("opacityScreen")->GetOpacity(), exit->GetFadeTime());
            return Game().IsLevelChangePending();
        },
        100);
    // One fade step ran in the click's second update.
    EXPECT_EQ(updates, UpdatesUntil(1.0f, true) - 1);
    EXPECT_GE(exit->GetFadeTime(), 1.0f);
    EXPECT_EQ(Game().GetNextLevelIndex(), MainMenu);
    EXPECT_FALSE(Game().paused);
    EXPECT_FALSE(Game().HasFrozenObjects());
    EXPECT_EQ(Game().stageProgress, 0);
    Step();
    EXPECT_EQ(Game().GetCurrentLevelIndex(), MainMenu);
    EXPECT_FALSE(Game().paused);
}

// Escape hides the question during the fade: the fade goes on to the title, which starts unpaused, and a question
// hidden by Escape answers no click.
TEST_F(StageScene, TheQuestionHiddenByEscapeIsDisarmedAndTheConfirmedExitStillEndsUnpaused)
{
    Start(Stage1);
    Pause();
    HoverAt(ExitSpot);
    Click();
    Press(Escape);
    EXPECT_FALSE(Game().paused);
    ExpectMenuShown(false);
    HoverAt(YesSpot);
    Click();
    EXPECT_FALSE(FindGameObject<exitButton>(Names::ExitButton)->IsExitConfirmed());

    Press(Escape);
    HoverAt(ExitSpot);
    Click();
    HoverAt(YesSpot);
    Click();
    ASSERT_TRUE(FindGameObject<exitButton>(Names::ExitButton)->IsExitConfirmed());
    Press(Escape);
    EXPECT_FALSE(Game().paused);
    EXPECT_FALSE(Game().HasFrozenObjects());
    EXPECT_LT(StepUntil([this] { return Game().IsLevelChangePending(); }, 100), 100);
    EXPECT_FALSE(Game().paused);
    EXPECT_FALSE(Game().HasFrozenObjects());
    Step();
    EXPECT_EQ(Game().GetCurrentLevelIndex(), MainMenu);
}

// A shot and an enemy frozen with the player; the restart respawns the player at its checkpoint, which takes
// the shot away; pausing again freezes what is there then, and nothing is held once the pause ends.
void RestartContent(Zantra::Level& level, Zantra::Layer& play)
{
    AddPlayer(level, play);
    Zantra::Sprite* shot = AddSprite(play, "_choco", 300.0f, 300.0f);
    PlayerTest::AddBody(*shot, 0.5f, 0.0f);
    shot->SetLifeTime(5.0f);
    Zantra::Sprite* enemy = AddSprite(play, "puddingEnemy", -300.0f, 300.0f);
    PlayerTest::AddBody(*enemy, 1.0f, 0.0f);
}

TEST_F(StageScene, PauseRestartPauseLeavesNothingFrozenOrHeldLongerThanItsPause)
{
    Start(Stage1, RestartContent);
    Core::Ptr<Zantra::GameObject> shot(FindGameObject<Zantra::GameObject>(Names::ChocoShot));
    Pause();
    ASSERT_EQ(Game().GetFrozenRecords().size(), 3u);
    const float respawnX = Player()->respawnX;
    Player()->SetPosition(respawnX + 200.0f, PlayerY);

    HoverAt(RestartSpot);
    Step();
    EXPECT_EQ(Sprite("restartCheckpoint")->GetCurrentFrameIndex(), 1);
    HoldLeftButton(true);
    Step();
    HoldLeftButton(false);
    EXPECT_FALSE(Game().paused);
    EXPECT_FALSE(Game().HasFrozenObjects());
    EXPECT_EQ(Player()->phases.GetScreen(), PlayerPhases::Screen::CheckpointRestart);
    EXPECT_TRUE(FindGameObject<restartClass>(Names::RestartCheckpoint)->hideMenuRequest);
    EXPECT_TRUE(Sprite("pauseMenu")->GetVisible()) << "hidden by the level in the next update";
    Step();
    EXPECT_FALSE(FindGameObject<restartClass>(Names::RestartCheckpoint)->hideMenuRequest);
    ExpectMenuShown(false);

    // The fade out, the respawn (which takes the shots away) and the opening fade again.
    EXPECT_LT(
        StepUntil([this] { return Player()->phases.GetScreen() != PlayerPhases::Screen::CheckpointRestart; }, 100),
        100);
    EXPECT_NEAR(Player()->GetPositionX(), respawnX, 1.0f);
    EXPECT_TRUE(shot->IsDestroyRequested());
    Pause();
    ASSERT_EQ(Game().GetFrozenRecords().size(), 2u);
    for (const MyGame::FrozenRecord& record : Game().GetFrozenRecords())
        EXPECT_NE(record.object.Get(), shot.Get());
    EXPECT_EQ(shot->GetReferenceCount(), 1) << "only the test holds the shot";
    Press(Escape);
    EXPECT_FALSE(Game().HasFrozenObjects());
    EXPECT_TRUE(Game().GetFrozenRecords().empty());
    Physics2D::MassProperties mass;
    ASSERT_TRUE(FindGameObject<Zantra::GameObject>(Names::PuddingEnemy)->GetMassProperties(mass));
    EXPECT_EQ(mass.GetMass(), 1.0f);
}

TEST_F(StageScene, RestartInTheLastStageFadesOutAndBuildsTheStageAnew)
{
    Start(Stage5, AddFinalStageCast);
    const Zantra::Level* before = Game().GetCurrentLevel();
    Pause();
    HoverAt(RestartSpot);
    Click();
    EXPECT_FALSE(Game().paused);
    EXPECT_EQ(Player()->phases.GetScreen(), PlayerPhases::Screen::StageRestart);
    ExpectMenuShown(false);
    const int updates = StepUntil([this] { return Game().IsLevelChangePending(); }, 100);
    EXPECT_LT(updates, 100);
    EXPECT_GT(updates, 50) << "the fade takes a second";
    EXPECT_EQ(Game().GetNextLevelIndex(), Stage5);
    Step();
    EXPECT_NE(Game().GetCurrentLevel(), before);
    EXPECT_EQ(Game().GetCurrentLevelIndex(), Stage5);
    EXPECT_FALSE(dynamic_cast<gameLevel5&>(*Game().GetCurrentLevel()).IsFightStarted());
}

TEST_F(StageScene, OptionBoxesOfTheMenuActOnlyWhileItShows)
{
    Start(Stage1);
    StepUntilControl();
    EXPECT_EQ(Sprite("fullScreenCheck")->GetCurrentFrameIndex(), 1);
    EXPECT_EQ(Sprite("muteCheck")->GetCurrentFrameIndex(), 0);
    for (const Spot& spot : {MuteSpot, FullScreenSpot}) {
        HoverAt(spot);
        Click();
    }
    EXPECT_FALSE(Game().muted);
    EXPECT_TRUE(Game().fullScreen);

    Press(Escape);
    HoverAt(MuteSpot);
    Click();
    EXPECT_TRUE(Game().muted);
    EXPECT_EQ(Game().GetMasterVolume(), 0.0f);
    EXPECT_EQ(Sprite("muteCheck")->GetCurrentFrameIndex(), 1);
    Click();
    EXPECT_FALSE(Game().muted);
    EXPECT_EQ(Game().GetMasterVolume(), Game().volume) << "the chosen volume, not full volume";

    HoverAt(FullScreenSpot);
    Click();
    EXPECT_FALSE(Game().fullScreen);
    EXPECT_FALSE(Game().IsFullScreen());
    EXPECT_EQ(Sprite("fullScreenCheck")->GetCurrentFrameIndex(), 0);
    Click();
    EXPECT_TRUE(Game().fullScreen);
    EXPECT_TRUE(Game().IsFullScreen());

    // A switch made while the menu is closed (a script's row) shows in the update that opens it.
    Press(Escape);
    Game().ToggleFullScreen(false);
    Hold(Escape, true);
    Step();
    ASSERT_TRUE(Game().paused);
    EXPECT_EQ(Sprite("fullScreenCheck")->GetCurrentFrameIndex(), 0);
    Hold(Escape, false);
    Step();
}

// The box shows whether the window is full screen, whatever was asked: on a display without the game's mode the
// game stays a window from the start.
TEST_F(StageScene, ThePauseMenusFullScreenBoxShowsTheWindowAsItIs)
{
    const PAL::DisplayMode desktop{1280, 1024, 32, 60};
    backend.SetDisplayModes({desktop}, desktop);
    Start(Stage1);
    ASSERT_FALSE(Game().IsFullScreen());
    Pause();
    EXPECT_EQ(Sprite("fullScreenCheck")->GetCurrentFrameIndex(), 0);
    HoverAt(FullScreenSpot);
    Click();
    EXPECT_TRUE(Game().fullScreen) << "the click asks for full screen";
    EXPECT_FALSE(Game().IsFullScreen());
    EXPECT_EQ(Sprite("fullScreenCheck")->GetCurrentFrameIndex(), 0);
}

// ---- Stage 1's music under the pause ----

struct DuckCase {
    std::uint32_t stage;
    bool ducks;
};

class PausedMusic : public StageScene, public ::testing::WithParamInterface<DuckCase> {};

TEST_P(PausedMusic, StageOneFallsToHalfInHalfASecondAndComesBackTheOthersPlayOn)
{
    Start(GetParam().stage);
    const Zantra::Sound& music = *FindGameObject<Zantra::Sound>(Names::Music);
    Pause();
    std::vector<float> volumes;
    for (int i = 0; i < 40; ++i) {
        Step();
        volumes.push_back(music.GetVolume());
    }
    if (!GetParam().ducks) {
        EXPECT_EQ(volumes.back(), 1.0f);
        Press(Escape);
        EXPECT_EQ(music.GetVolume(), 1.0f);
        return;
    }
    // Half a second of pause: about 30 updates down by 1/60 each, then it holds within one step of 0.5.
    for (std::size_t i = 1; i < volumes.size(); ++i)
        EXPECT_LE(volumes[i], volumes[i - 1]);
    EXPECT_GT(volumes[26], 0.5f + FrameSeconds);
    EXPECT_LE(volumes[33], 0.5f);
    EXPECT_GE(volumes.back(), 0.5f - FrameSeconds);
    Press(Escape);
    volumes.clear();
    for (int i = 0; i < 40; ++i) {
        Step();
        volumes.push_back(music.GetVolume());
    }
    EXPECT_LT(volumes[26], 1.0f - FrameSeconds);
    EXPECT_GE(volumes[33], 1.0f);
    EXPECT_LE(volumes.back(), 1.0f + FrameSeconds);
}

INSTANTIATE_TEST_SUITE_P(Stages, PausedMusic, ::testing::Values(DuckCase{Stage1, true}, DuckCase{Stage2, false}));

// ---- The last stage's opening and reinforcements ----

TEST_F(StageScene, LastStageOpeningWaitsPansShocksThenFightsWithAReinforcementEveryThreeSeconds)
{
    Start(Stage5, AddFinalStageCast);
    auto& stage = dynamic_cast<gameLevel5&>(*Game().GetCurrentLevel());
    Zantra::Sprite& panel = *Sprite("viewChange");
    EXPECT_EQ(panel.GetPositionX(), -372.0f);
    panel.SetPositionX(-985.0f);  // three moves from the stop, not 126
    // The wait ends in the first update whose timer exceeds 3 s, which makes the first move.
    EXPECT_EQ(StepUntil([&] { return panel.GetPositionX() < -985.0f; }, 400), UpdatesUntil(3.0f));
    EXPECT_TRUE(Player()->controlLocked);
    Step(2);
    EXPECT_EQ(panel.GetPositionX(), -1000.0f);
    EXPECT_TRUE(panel.GetVisible());
    EXPECT_FALSE(Sprite("shock")->GetVisible());
    Step();
    EXPECT_FALSE(panel.GetVisible());
    EXPECT_TRUE(Sprite("shock")->GetVisible());
    EXPECT_TRUE(Player()->GetFlipHorizontal());
    EXPECT_TRUE(stage.IsShockShown());
    auto* boss = FindGameObject<gigaPudding>(Names::Boss);
    EXPECT_FALSE(boss->active);

    // The shock's 2 s count from the update that showed it.
    EXPECT_EQ(StepUntil([&] { return stage.IsFightStarted(); }, 200), UpdatesUntil(2.0f) - 1);
    EXPECT_TRUE(boss->active);
    EXPECT_FALSE(Sprite("shock")->GetVisible());
    EXPECT_FALSE(Player()->controlLocked);

    // The reinforcements go on while paused, and what comes meanwhile is not frozen.
    Press(Escape);
    ASSERT_TRUE(Game().paused);
    const Math::Vector2D player = Player()->GetPosition();
    EXPECT_EQ(StepUntil([] { return CountNamed("finalpoppingEnemy") == 1; }, 300), UpdatesUntil(3.0f) - 2);
    auto* enemy = FindGameObject<Zantra::Sprite>(Names::FinalPoppingEnemy);
    EXPECT_GE(enemy->GetPositionX(), player.x - 512.0f);
    EXPECT_LE(enemy->GetPositionX(), player.x + 512.0f + 10.0f);
    EXPECT_NEAR(enemy->GetPositionY(), player.y + 400.0f, 1.0f);
    EXPECT_TRUE(enemy->GetVisible());
    EXPECT_EQ(enemy->GetLifeTime(), 5.0f);
    Math::Vector2D velocity;
    ASSERT_TRUE(enemy->GetVelocity(velocity));
    EXPECT_EQ(velocity, Math::Vector2D(20.0f, 0.0f));
    Press(Escape);
    ASSERT_TRUE(enemy->GetVelocity(velocity));
    EXPECT_EQ(velocity, Math::Vector2D(20.0f, 0.0f));

    // Once the player has reached the final door, nothing of it runs again.
    FindGameObject<finalDoorClass>(Names::FinalChocoDoor)->finalTriggered = true;
    const float reinforcement = stage.GetReinforcementTimer();
    Step(3);
    EXPECT_EQ(stage.GetReinforcementTimer(), reinforcement);
}

TEST_F(StageScene, LastStageWithoutItsFinalDoorRunsNoOpening)
{
    Start(Stage5, AddPlayer);
    Step(5);
    const auto& stage = dynamic_cast<const gameLevel5&>(*Game().GetCurrentLevel());
    EXPECT_EQ(stage.GetIntroTimer(), 0.0f);
    EXPECT_EQ(Sprite("viewChange")->GetPositionX(), -372.0f);
    EXPECT_TRUE(Player()->controlLocked);
}

}  // namespace
