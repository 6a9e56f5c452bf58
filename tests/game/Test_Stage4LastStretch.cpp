// Stage 4 beyond the door at x 4083, on its real content through the game's level factory, frame by frame with the
// keys, pointer and buttons a player would use, read from a play of tests/game/routes/stage4_last_stretch. Each case
// places the player where an earlier stretch of the route leaves it, before the level's first update, as a checkpoint
// would; the cases prove the stretches that follow. (The play tool starts a play only at a level's own start, so
// these plays are not scripted plays of their own.)
//
// Past the door: the player stands on a block on the spikes. The cube at (4576, -4) cannot be passed underneath, and
// the lollipop standing on it kills at a touch until a shot hits it. Three more blocks on the spikes and one on the
// edge of the last make a step up beside the cube; from there continuous fire at the candy head knocks the lollipop
// over until it lies from the cube toward the floor at (5003, -4), and the player crosses on it to that floor.
//
// Beyond that floor the spikes reach to the wall column at x 5706, up to y 110, with the second checkpoint on top:
// blocks dropped from the floor's end and grown one from the other carry the player to the column, and two more,
// each on the edge of the last, make steps high enough to jump onto it.
//
// Before the second door: the popping enemy at (8024, 24) is shot down from a block on the spikes; a row of blocks
// and three steps, each on the edge of the last, lift the player high enough that its shots reach the switch
// "switchLevel4_3" hovering on the left of the wall column at x 8200 (from y 235 up); the door at (8555, 203)
// rises.
//
// The lowering platform: the switch "switchLevel4_2" sits in the slot between two walls over the floor at x 7249,
// out of the player's reach (the walls leave 48 and 70 units of room above the pudding and the cube there, and the
// slot opens only upward), and blocks do not touch it. A shot does: fired from the left end of the first
// "platformLevel4_1", a lob comes down on the sleeping pudding's top, which bounces it up past the wall's end into
// the button. The platform sinks 196 units, and the player walks down onto it and along the corridor under the
// floor, the only way on to the right. A player put on the cube at (7319, 96) under the switch presses it too, and
// only the first platform of the name sinks.
//
// From the third checkpoint at (8791, -174) the player runs off the platforms' end onto the sleeping pudding at
// (9265, -248), which throws it onto the first of the five cubes that rise to (9776, 25); it jumps up them.
//
// The goal: the turning platform (hinge at (10250, 51), platform from x 10042 to 10328 when level) turns on its own
// over the first thousands of frames, up to about 22 degrees, far past the 5 degrees under which a block lying on it
// locks it; and a player landing on it unlocked slides down it and cannot jump off. A block dropped at spike level
// into the teleporter "inblock1" (10219, -291) comes out of "outblock1" (10285, 234) onto the platform's short right
// arm, levers it level and locks it. So from the cube at (9776, 25) the player goes down onto the spikes on blocks,
// sends one block through the teleporter, climbs back onto the cube on a staircase of two more, jumps onto the locked
// platform, over the teleported block, along "dropPlatform1" and down into the pit onto the goal box.

#include "Stage4Play.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "game/player/Sugarloom_playerClass.h"
#include "physics/Physics_GravityForce.h"
#include "platform/PAL_Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Stage4Play::Places;
using Stage4Play::Stage4;

// Before the second door.
constexpr float BeforeSecondDoorX = 7700.0f;
constexpr float DoorRise = 250.0f;

// Under the switch of the lowering platform, on cube #19 whose top lies at y 125.
constexpr float UnderSwitchX = 7296.0f;
constexpr float StandingUnderSwitchY = 125.0f + 57.0f;
constexpr float LoweringPlatformY = 63.0f;
constexpr float LoweringDepth = 196.0f;
// On the left end of that platform (top 93), over the column's top edge; the corridor under the floor #62 (its
// underside at y 33) runs on the lowered platform and on the platform #65 (top -104) to x 7405.
constexpr float DeckX = 6800.0f;
constexpr float StandingOnDeckY = 93.0f + 57.0f;

// The third checkpoint, on the platform #74 whose top lies at y -244.
constexpr float StandingOnPlatformY = -244.0f + 57.0f;
constexpr float SleepingPuddingX = 9265.0f;
// The cube at (9776, 25), whose top lies at y 54, from x 9745 to 9807; the player stands 57 above a top.
constexpr float CubeX = 9790.0f;
constexpr float StandingOnCubeY = 54.0f + 57.0f;
// The turning platform's lock angle.
constexpr float LockAngle = 5.0f;
// The first frame of the route's inputs: by then the unloaded platform has swung to about 10 degrees.
constexpr int Arrival = 1500;

// Past the door: spike strips at y -202, on which a block rests with its centre at -157; the player stands 56 above
// a block's top.
constexpr float PastDoorX = 4150.0f;
constexpr float LollipopLying = -77.5f;
// The floor #48 at (5003, -4): its top at y 26 from x 4849 to 5159.
constexpr float LollipopFloorLeftX = 4849.0f;
constexpr float LollipopFloorRightX = 5159.0f;
constexpr float StandingOnLollipopFloorY = 26.0f + 57.0f;

// The wall column #109/#113 at x 5706: its left side at x 5678, its top at y 110, 55 wide.
constexpr float ColumnLeftX = 5678.0f;
constexpr float ColumnRightX = 5733.0f;
constexpr float StandingOnColumnY = 110.0f + 57.0f;

// The frames the cases check at, in the frames of their plays in tests/game/routes/stage4_last_stretch.
constexpr int OnStep = 615;
constexpr int LollipopDown = 800;
constexpr int OnLollipopFloor = 1000;

constexpr int OnSecondStep = 1100;
constexpr int OnColumn = 1180;

constexpr int EnemyGone = 340;
constexpr int OnThirdStep = 1190;
constexpr int SecondDoorOpen = 1450;

// The lowering platform.
constexpr int SwitchPressed = 150;
constexpr int PlatformDown = 340;
constexpr int InCorridor = 520;

constexpr int OnLastCube = 470;

// The goal, counted from Arrival.
constexpr int OnFirstBlock = 180;
constexpr int TeleportBlockDropped = 682;
constexpr int TrapLocked = 940;
constexpr int BackOnCube = 1190;
constexpr int OffTrap = 1400;
constexpr int Cleared = 1600;

// The inputs of a stretch: a play in the play tool's words, frames counted from the level's build.
GameHarness::Replay Stretch(const char* name)
{
    return GameHarness::LoadReplay(std::string(ZAN_ROUTES_DIR) + "/stage4_last_stretch/" + name + ".play");
}

class Stage4LastStretch : public Stage4Play::Stage4Scene {
protected:
    // The game on the stage as the play tool builds it with the play's start, with the player moved to (x, y) before
    // the first update: its start, and so its respawn point, is there.
    void StartAt(const GameHarness::Replay& play, float x, float y)
    {
        StartStage(play);
        playerClass* player = Player();
        ASSERT_NE(player, nullptr);
        player->SetPosition(x, y);
        player->SetOldPosition(Math::Vector2D(x, y));
        if (Zantra::Sprite* gun = Sprite("playerGun"))
            gun->SetPosition(x, y);
        if (auto* camera = FindGameObject<Zantra::Camera>(Names::PlayerCamera))
            camera->SetPositionX(x);
    }

    // A chocolate block let go at (x, y), as the player lets one go: named, with its lifetime and its gravity.
    void DropBlockAt(float x, float y)
    {
        const Zantra::Sprite* master = Sprite("chocoBlock");
        ASSERT_NE(master, nullptr);
        Core::Ptr<Zantra::GameObject> block(master->Clone());
        block->SetName(Core::String("_chocoBlock"));
        block->SetPosition(Math::Vector2D(x, y));
        block->SetOldPosition(Math::Vector2D(x, y));
        block->SetVisible(true);
        block->SetLifeTime(playerClass::BlockLifeTime);
        block->AddForce(Core::Ptr<Physics2D::Force>(
            new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), playerClass::StartGravity)));
        game->GetCurrentLevel()->GetLayer(1)->AddGameObject(block.Get(), false, nullptr);
    }
};

TEST_F(Stage4LastStretch, PastTheDoorShotsKnockTheLollipopOverAndThePlayerCrossesOnItToTheFloorBeyond)
{
    const GameHarness::Replay play = Stretch("past_the_door");
    StartAt(play, PastDoorX, StandingOnBlockY + 5.0f);
    DropBlockAt(PastDoorX, BlockOnSpikesY + 8.0f);
    playerClass* player = Player();
    const Zantra::Sprite* lollipop = Sprite("lollipopEnemyLevel4_1");
    ASSERT_NE(lollipop, nullptr);

    bool seenAlways = true;
    const auto watchPlayer = [&] { seenAlways = seenAlways && player->GetVisible(); };
    PlayUntil(play, OnStep, watchPlayer);
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY + 72.0f, 4.0f) << "on the step beside the cube";
    EXPECT_EQ(lollipop->GetRotationAngle(), 0.0f) << "still standing";

    PlayUntil(play, LollipopDown, watchPlayer);
    EXPECT_LE(lollipop->GetRotationAngle(), LollipopLying) << "knocked over";

    float highest = player->GetPositionY();
    PlayUntil(play, OnLollipopFloor, [&] {
        watchPlayer();
        highest = std::max(highest, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    EXPECT_GT(player->GetPositionX(), LollipopFloorLeftX);
    EXPECT_LT(player->GetPositionX(), LollipopFloorRightX);
    EXPECT_NEAR(player->GetPositionY(), StandingOnLollipopFloorY, 1.0f) << "standing on the floor beyond";
}

TEST_F(Stage4LastStretch, BlocksOnTheSpikesAndTwoStepsTakeThePlayerOntoTheColumnWithTheSecondCheckpoint)
{
    const GameHarness::Replay play = Stretch("column");
    StartAt(play, 5065.0f, StandingOnLollipopFloorY + 3.0f);
    playerClass* player = Player();
    std::vector<Zantra::GameObject*> flags;
    GetGameObjectsByName(Names::CheckpointFlag, flags);
    ASSERT_EQ(flags.size(), 3u);
    const auto* flag = dynamic_cast<const Zantra::Sprite*>(flags[1]);
    ASSERT_NE(flag, nullptr);
    ASSERT_EQ(flag->GetPositionX(), SecondCheckpointX);

    bool seenAlways = true;
    float lowest = player->GetPositionY();
    const auto watchPlayer = [&] {
        seenAlways = seenAlways && player->GetVisible();
        lowest = std::min(lowest, player->GetPositionY());
    };
    PlayUntil(play, OnSecondStep, watchPlayer);
    EXPECT_GT(lowest, StandingOnBlockY - 3.0f) << "it never sank between two blocks";
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY + 2.0f * 72.0f, 4.0f) << "on the second step";
    EXPECT_LT(player->GetPositionX() + 23.0f, ColumnLeftX);

    PlayUntil(play, OnColumn, watchPlayer);
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    EXPECT_GT(player->GetPositionX(), ColumnLeftX);
    EXPECT_LT(player->GetPositionX(), ColumnRightX);
    EXPECT_NEAR(player->GetPositionY(), StandingOnColumnY, 1.0f) << "standing on the column";
    EXPECT_EQ(flag->GetCurrentAnimationIndex(), 1) << "the second checkpoint is reached";
    EXPECT_EQ(player->respawnX, SecondCheckpointX) << "the player respawns there";
}

TEST_F(Stage4LastStretch, ShotsFromThreeStepsOfBlocksPressTheHoveringSwitchAndTheSecondDoorRises)
{
    const GameHarness::Replay play = Stretch("second_door");
    StartAt(play, BeforeSecondDoorX, StandingOnBlockY + 5.0f);
    DropBlockAt(BeforeSecondDoorX, BlockOnSpikesY + 7.0f);
    playerClass* player = Player();
    const Zantra::Sprite* door = Sprite("chocoDoorLevel4_2");
    const Zantra::Sprite* hovering = Sprite("switchLevel4_3");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(hovering, nullptr);
    std::vector<Zantra::GameObject*> enemies;
    GetGameObjectsByName(Names::PoppingEnemy, enemies);
    const auto near = std::find_if(enemies.begin(), enemies.end(),
                                   [](const Zantra::GameObject* enemy) { return enemy->GetPositionX() == 8024.0f; });
    ASSERT_NE(near, enemies.end());
    const Zantra::GameObject* enemy = *near;

    bool seenAlways = true;
    const auto watchPlayer = [&] { seenAlways = seenAlways && player->GetVisible(); };
    PlayUntil(play, EnemyGone, watchPlayer);
    EXPECT_FALSE(enemy->GetVisible()) << "shot down, its burst over";

    PlayUntil(play, OnThirdStep, watchPlayer);
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY + 3.0f * 72.0f, 4.0f) << "on the third step";
    EXPECT_EQ(hovering->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(door->GetPositionY(), SecondDoorY);

    float switchHeight = 0.0f;
    PlayUntil(play, SecondDoorOpen, [&] {
        watchPlayer();
        if (switchHeight == 0.0f && hovering->GetCurrentFrameIndex() == 1)
            switchHeight = hovering->GetPositionY();
    });
    EXPECT_GT(switchHeight, 235.0f) << "pressed, while hovering";
    EXPECT_NEAR(door->GetPositionY(), SecondDoorY + DoorRise, 1.0f) << "the door rose";
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
}

TEST_F(Stage4LastStretch, UnderItsSwitchThePlayerLowersTheFirstPlatformOfTheNameAndOnlyThatOne)
{
    const GameHarness::Replay play = Stretch("under_the_switch");
    StartAt(play, UnderSwitchX, StandingUnderSwitchY + 3.0f);
    std::vector<Zantra::GameObject*> platforms;
    GetGameObjectsByName("platformLevel4_1", platforms);
    ASSERT_EQ(platforms.size(), 5u);
    std::vector<float> startY;
    for (const Zantra::GameObject* platform : platforms)
        startY.push_back(platform->GetPositionY());
    ASSERT_EQ(startY[0], LoweringPlatformY);

    PlayUntil(play, 2 + static_cast<int>(LoweringDepth) + 60);
    EXPECT_EQ(Sprite("switchLevel4_2")->GetCurrentFrameIndex(), 1) << "pressed";
    EXPECT_NEAR(platforms[0]->GetPositionY(), LoweringPlatformY - LoweringDepth, 1.0f) << "lowered, and it stays";
    for (std::size_t i = 1; i < platforms.size(); ++i)
        EXPECT_EQ(platforms[i]->GetPositionY(), startY[i]) << "platform " << i << " keeps its place";
    EXPECT_TRUE(Player()->GetVisible());
}

TEST_F(Stage4LastStretch, ShotsBouncedOffThePuddingPressTheSwitchAndThePlayerGoesDownIntoTheCorridorBelow)
{
    const GameHarness::Replay play = Stretch("lowering");
    StartAt(play, DeckX, StandingOnDeckY + 3.0f);
    playerClass* player = Player();
    const Zantra::Sprite* button = Sprite("switchLevel4_2");
    std::vector<Zantra::GameObject*> platforms;
    GetGameObjectsByName("platformLevel4_1", platforms);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(platforms.size(), 5u);
    const Zantra::GameObject* lowering = platforms[0];
    ASSERT_EQ(lowering->GetPositionY(), LoweringPlatformY);

    bool seenAlways = true;
    const auto watchPlayer = [&] { seenAlways = seenAlways && player->GetVisible(); };
    PlayUntil(play, SwitchPressed, watchPlayer);
    EXPECT_EQ(button->GetCurrentFrameIndex(), 1) << "pressed";
    EXPECT_GT(player->GetPositionY(), StandingOnDeckY - 10.0f) << "still up on the column's edge";

    PlayUntil(play, PlatformDown, watchPlayer);
    EXPECT_EQ(lowering->GetPositionY(), LoweringPlatformY - LoweringDepth);

    float highestInCorridor = StandingInCorridorY;
    PlayUntil(play, InCorridor, [&] {
        watchPlayer();
        if (player->GetPositionX() > 7100.0f)
            highestInCorridor = std::max(highestInCorridor, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    EXPECT_NEAR(player->GetPositionY(), StandingInCorridorY, 1.0f) << "standing in the corridor";
    EXPECT_LT(highestInCorridor + 55.0f, CorridorCeilingY) << "under the floor";
    EXPECT_GT(player->GetPositionX(), 7327.0f) << "past the walls that shut the way over the floor";
    EXPECT_LT(player->GetPositionX(), CorridorEndX);
}

TEST_F(Stage4LastStretch, FromTheThirdCheckpointThePuddingThrowsThePlayerOntoTheCubesAndItClimbsThem)
{
    const GameHarness::Replay play = Stretch("cubes");
    StartAt(play, ThirdCheckpointX, StandingOnPlatformY + 2.0f);
    playerClass* player = Player();
    bool seenAlways = true;
    float lowestPast = 0.0f;  // the lowest point right of the platforms' end, where the pudding lies
    float bouncedAt = 0.0f;
    PlayUntil(play, OnLastCube, [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (player->GetPositionX() > 9200.0f && player->GetPositionY() < lowestPast) {
            lowestPast = player->GetPositionY();
            bouncedAt = player->GetPositionX();
        }
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    EXPECT_NEAR(bouncedAt, SleepingPuddingX, 40.0f) << "it came down on the pudding";
    EXPECT_GT(player->GetPositionX(), 9745.0f);
    EXPECT_LT(player->GetPositionX(), 9807.0f);
    EXPECT_NEAR(player->GetPositionY(), StandingOnCubeY, 1.0f) << "on the top cube";
}

TEST_F(Stage4LastStretch, ABlockThroughTheTeleporterLocksTheTurnedPlatformAndThePlayerCrossesItToTheGoal)
{
    const GameHarness::Replay play = Stretch("goal");
    StartAt(play, CubeX, StandingOnCubeY + 1.0f);
    playerClass* player = Player();
    const Zantra::Sprite* trap = Sprite("chocoPlatform1");
    ASSERT_NE(trap, nullptr);

    // Standing on the cube while the unloaded platform swings past the angle under which a block would lock it.
    float steepest = 0.0f;
    PlayUntil(play, Arrival - 1, [&] { steepest = std::max(steepest, trap->GetRotationAngle()); });
    EXPECT_NEAR(player->GetPositionY(), StandingOnCubeY, 1.0f);
    EXPECT_GT(steepest, 2.0f * LockAngle) << "left alone it turns far past the lock angle";
    EXPECT_GT(trap->GetRotationAngle(), LockAngle);
    EXPECT_EQ(trap->GetCurrentFrameIndex(), 0) << "not locked";

    bool seenAlways = true;
    const auto watchPlayer = [&] { seenAlways = seenAlways && player->GetVisible(); };
    PlayUntil(play, Arrival + OnFirstBlock, watchPlayer);
    EXPECT_NEAR(player->GetPositionY(), BlockOnLowSpikesY + 37.0f + 56.0f, 1.0f) << "on a block on the spikes";

    // The block grown from x 10097 drops into the teleporter, comes out above the platform's right arm and falls
    // onto it; the platform turns back level and locks.
    PlayUntil(play, Arrival + TeleportBlockDropped, watchPlayer);
    EXPECT_GT(player->GetPositionX(), 10085.0f);
    bool cameOut = false;
    PlayUntil(play, Arrival + TrapLocked, [&] {
        watchPlayer();
        std::vector<Zantra::GameObject*> blocks;
        GetGameObjectsByName(Names::ChocoBlock, blocks);
        for (const Zantra::GameObject* block : blocks)
            cameOut = cameOut || (std::fabs(block->GetPositionX() - OutletX) < 1.0f && block->GetPositionY() > 150.0f);
    });
    EXPECT_TRUE(cameOut) << "a block came out of the outlet";
    EXPECT_EQ(trap->GetCurrentFrameIndex(), 1) << "locked";
    EXPECT_LT(std::fabs(trap->GetRotationAngle()), 1.0f) << "level";

    // Up the staircase onto the cube again, and over onto the locked platform.
    PlayUntil(play, Arrival + BackOnCube, watchPlayer);
    EXPECT_NEAR(player->GetPositionY(), StandingOnCubeY, 1.0f) << "back on the cube";
    // It lands on the platform and walks along it, never lower than standing on it.
    float lowestOnTrap = StandingOnTrapY;
    float furthest = 0.0f;
    PlayUntil(play, Arrival + OffTrap, [&] {
        watchPlayer();
        if (player->GetPositionX() > TrapLeftX && player->GetPositionX() < TrapRightX) {
            lowestOnTrap = std::min(lowestOnTrap, player->GetPositionY());
            furthest = std::max(furthest, player->GetPositionX());
        }
    });
    EXPECT_GT(lowestOnTrap, StandingOnTrapY - 3.0f) << "it never slid down the platform";
    EXPECT_GT(furthest, TrapRightX - 30.0f) << "it crossed the platform";
    EXPECT_EQ(trap->GetCurrentFrameIndex(), 1) << "still locked";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // On to the goal box: the stage is cleared.
    PlayUntil(play, Arrival + Cleared, watchPlayer);
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(game->GetCurrentLevelIndex(), StageClear);
}

}  // namespace
