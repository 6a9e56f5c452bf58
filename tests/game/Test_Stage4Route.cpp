// Stage 4's opening and its spike field, played on its real content through the game's level factory, frame by
// frame with the keys, pointer and buttons a player would use: the inputs of the scripted play
// tests/plays/stage4_route.play, read from it. The ground at the start ends at x 351; beyond it the floor is spike
// strips, two sleeping puddings lie on them, the popping enemy hovers at (1054, 47), and the next floor starts at x
// 2376. The player runs off the ground growing a chocolate block beside it, bounces high off the puddings, lets the
// block go at the height of the bounce and lands on it where it rests on the spikes. From there it shoots the popping
// enemy down, holds off its burst with more shots, and then crosses the spikes on blocks it grows beside itself,
// drops and walks onto one at a time, to the floor. Off that floor's end a sleeping pudding throws it onto the raised
// floor at (3153, 32). Beyond it a column of walls stands too high for a jump; the player builds a staircase of four
// blocks beside it and jumps from the last over the column onto the floor beyond. There one shot presses the switch
// on the column's left face, and the door under the column rises; the player pushes a grown block off the floor's
// end, follows it down onto the spikes, carries the next block under the risen door and walks under it onto that.
// Three more blocks and a step on the third take it up onto the block where the lollipop enemy stands; shots lay
// the lollipop over, across to the next floor, and the player walks over it onto that floor. Four blocks on the
// spikes and a step of two more take it onto the column at x 5706, to the second checkpoint. Beyond it blocks carry
// it over the sleeping pudding at x 6175 without waking it, and three more and a step of two onto the column at
// x 6760; from there shots bounced off the pudding on the floor beyond press the switch between the walls, the
// platform next to the column sinks, and the player walks along the corridor under that floor. Off its end the
// pudding there throws the player high with a block it grows on the way and lands on, out of the next popping
// enemy's sight; once the pudding sleeps again, lobs from there take that enemy down. Four blocks and three steps
// lift the player high enough that its shots press the switch hovering on the next column, and the door beyond rises.
// Down on blocks under that column, a step short of the wall under the door, and from it over the wall's top while
// held fire takes down the popping enemy over the third checkpoint; the player lands by its flag. From there up the
// cubes, down on blocks on the spikes, one sent through the teleporter to lock the turning platform level, back up a
// staircase of two blocks, across the locked platform and into the pit onto the goal box: the stage is won.

#include "Stage4Play.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "game/enemies/Sugarloom_lollipopEnemy.h"
#include "game/enemies/Sugarloom_poppingEnemy.h"
#include "game/enemies/Sugarloom_puddingEnemy.h"
#include "game/mechanisms/Sugarloom_chocoDoorClass.h"
#include "game/mechanisms/Sugarloom_switchSprite.h"
#include "game/player/Sugarloom_playerClass.h"
#include "input/Input_KeyCodes.h"
#include "platform/PAL_Random.h"
#include "window/PAL_Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using namespace Stage4Play::Places;

constexpr float StartGroundEndX = 351.0f;
constexpr float FirstPuddingX = 422.0f;
constexpr float SecondPuddingX = 552.0f;
// The floor #86 at (2530, -180), whose top lies 30 above its centre from x 2376 to 2686, and the raised floor #37 at
// (3153, 32) from x 2999 to 3309; the player stands 57 above a floor's top. The pudding #90 lies between them.
constexpr float NextFloorStartX = 2376.0f;
constexpr float NextFloorEndX = 2686.0f;
constexpr float StandingOnNextFloorY = -180.0f + 30.0f + 57.0f;
constexpr float ThirdPuddingX = 2757.0f;
constexpr float RaisedFloorStartX = 2999.0f;
constexpr float RaisedFloorEndX = 3309.0f;
constexpr float StandingOnRaisedFloorY = 32.0f + 30.0f + 57.0f;
// Beyond it the walls #102 and #104 make a column at x 3482 from x 3454 to 3509, up to y 434, on the left end of
// the floor #38 at (3608, 70), whose top lies at y 100 and which ends at x 3763.
constexpr float ColumnLeftX = 3454.0f;
constexpr float ColumnRightX = 3509.0f;
constexpr float ColumnTopY = 434.0f;
constexpr float FloorBeyondEndX = 3763.0f;
constexpr float StandingBeyondColumnY = 70.0f + 30.0f + 57.0f;
// The switch #39 at (4049, 352) faces left from the walls above the door #43 at (4083, -21), whose sides stand at
// x 4068 and 4100; opened, the door rises 250 units, its bottom from y -192 to 58.
constexpr float DoorStartY = -21.0f;
constexpr float DoorRightX = 4100.0f;
constexpr float PlayerHalfWidth = 23.0f;
// The block #47 at (4576, -4), from x 4545 to 4607 with its top at y 25, carries the lollipop enemy #46 at
// (4596, 174); the floor #48 at (5003, -4) runs from x 4849 to 5159, its top at y 26.
constexpr float CubeLeftX = 4545.0f;
constexpr float CubeTopY = 25.0f;
constexpr float LollipopX = 4596.0f;
constexpr float FloorPastLollipopStartX = 4849.0f;
constexpr float FloorPastLollipopEndX = 5159.0f;
constexpr float StandingPastLollipopY = -4.0f + 30.0f + 57.0f;
// The walls #109 and #113 make a column at x 5706 from x 5678 to 5733, its top at y 110 (the wall's top segment
// lies 89 above its centre at y 21); the second checkpoint flag #94 stands on it at (5710, 180).
constexpr float CheckpointColumnLeftX = 5678.0f;
constexpr float CheckpointColumnRightX = 5733.0f;
constexpr float CheckpointColumnTopY = 21.0f + 89.0f;
// Beyond it the pudding #55 sleeps on the spikes at (6175, -157); a block resting on it lies 66 above one resting on
// the spikes.
constexpr float SpikePuddingX = 6175.0f;
constexpr float BlockOnPuddingY = BlockOnSpikesY + 66.0f;
// The walls #105 and #106 make a column at x 6760 from x 6732 to 6787, its top at y 93, where the platform #56 starts.
constexpr float SwitchColumnLeftX = 6732.0f;
constexpr float SwitchColumnRightX = 6787.0f;
constexpr float SwitchColumnTopY = 93.0f;
// The platform #56 at y 63 sinks 196 units when the switch #61 at (7319, 227) is pressed, and joins the platform
// #65, whose top lies at y -104, into a corridor under the floor #62 (its bottom at y 33) that ends at x 7405. The
// walls over that floor shut the way on above it from x 7327.
constexpr float SinkingPlatformY = 63.0f;
constexpr float SinkDepth = 196.0f;
constexpr float CorridorWallsRightX = 7327.0f;
// Beyond the corridor's end a pudding sleeps on the spikes at (7480, -156), and a second popping enemy hovers at
// (8024, 24). The switch "switchLevel4_3" hovers on the left face of the wall column at x 8200, above y 235; it raises
// the door "chocoDoorLevel4_2" at (8555, 203).
constexpr float CorridorPuddingX = 7480.0f;
constexpr float SecondEnemyX = 8024.0f;
constexpr float SecondEnemyY = 24.0f;
constexpr float HoveringSwitchY = 235.0f;
constexpr float DoorHalfHeight = 171.0f;
constexpr float HoveringSwitchColumnLeftX = 8172.0f;
constexpr float HoveringSwitchColumnRightX = 8227.0f;
// Under that door the wall #121 from x 8526 to 8581 ends at y 33; beyond it the platform #74 (top -244) carries the
// third checkpoint flag at x 8791, under the popping enemy at (8782, 108).
constexpr float DoorWallLeftX = 8526.0f;
constexpr float DoorWallRightX = 8581.0f;
constexpr float DoorWallTopY = 33.0f;
constexpr float StandingOnCheckpointPlatformY = -244.0f + 57.0f;
constexpr float ThirdEnemyX = 8782.0f;
// Beyond the platforms the sleeping pudding, then the cubes (9376, -176) … (9776, 25), 62 wide, each higher than the
// last. Pressed against a cube's left face from the one below, the player rests on that one's corner: against the top
// cube's face (x 9745) at (9721, 49.5), its foot on the corner of the cube whose top lies at y 2.
constexpr float FirstCubeLeftX = 9345.0f;
constexpr float TopCubeFaceRestX = 9721.0f;
constexpr float TopCubeFaceRestY = 49.5f;
constexpr float TopCubeLeftX = 9745.0f;
constexpr float TopCubeRightX = 9807.0f;
constexpr float StandingOnTopCubeY = 54.0f + 57.0f;
constexpr int LandedOnFirstBlock = 400;
constexpr int EnemyShotDown = 441;
constexpr int BurstOver = 650;
constexpr int OnFourthBlock = 1000;
constexpr int OnNextFloor = 1965;
constexpr int OnRaisedFloor = 2190;
constexpr int OnFourthStair = 2832;
constexpr int BeyondColumn = 2934;
constexpr int DoorRising = 3000;
constexpr int OnSpikesBeforeDoor = 3072;
constexpr int DoorOpen = 3192;
constexpr int BeyondDoor = 3213;
constexpr int OnStep = 3730;
constexpr int LollipopLying = 3919;
constexpr int PastLollipop = 4110;
constexpr int OnSecondStep = 5070;
constexpr int OnCheckpointColumn = 5135;
constexpr int PastSpikePudding = 6200;
constexpr int OnSwitchColumn = 7160;
constexpr int SinkingSwitchPressed = 7300;
constexpr int PlatformSunk = 7495;
constexpr int InCorridor = 7680;
constexpr int OnBlockPastPudding = 7830;
constexpr int SecondEnemyGone = 8230;
constexpr int OnFourthBlockPastPudding = 8735;
constexpr int OnThirdStep = 9320;
constexpr int SecondDoorRisen = 9560;
constexpr int UnderHoveringSwitchColumn = 9760;
constexpr int OnStepBeforeWall = 10185;
constexpr int AtThirdCheckpoint = 10330;

// From the third checkpoint to the goal, counted from the frame after the player stands by the flag. It runs right
// and jumps from the platforms' end over the sleeping pudding onto the first cube, into the next one's face; three
// times it lets go, jumps straight up and walks right once above the next top, into the next face, and from the rest
// against the top cube's face it goes up onto that cube. Blocks grown right of it on the spikes are hopped onto; from
// x about 10090 one falls into the teleporter "inblock1", comes out of "outblock1" onto the turning platform's short
// right arm and levers it level and locked. A hop back, a staircase of two blocks onto the cube, a running jump onto
// the locked platform, straight up and right over the teleported block, along "dropPlatform1" and off its end into
// the pit onto the goal box.
constexpr int TailStart = AtThirdCheckpoint + 1;
constexpr int OnFirstCube = TailStart + 190;
constexpr int AgainstTopCube = TailStart + 410;
constexpr int OnTopCube = TailStart + 500;
constexpr int OnFirstLowBlock = TailStart + 700;
constexpr int TeleportBlockDropped = TailStart + 1182;
constexpr int TrapLocked = TailStart + 1440;
constexpr int BackOnCube = TailStart + 1700;
constexpr int OffTrap = TailStart + 1920;
constexpr int Cleared = TailStart + 2081;
constexpr int StageClearFrame = 12407;

class Stage4Route : public Stage4Play::Stage4Scene {
protected:
    void StartRoute() { StartStage(play); }

    // Runs the play's inputs up to and including frame `last`, or until the level changes, calling `watch` after
    // every frame.
    void PlayUntil(int last, const std::function<void()>& watch = nullptr)
    {
        Stage4Scene::PlayUntil(play, last, watch);
    }

    const GameHarness::Replay play = GameHarness::LoadReplay(ZAN_PLAYS_DIR "/stage4_route.play");
};

TEST_F(Stage4Route, ThePlayerCrossesTheSpikesOnGrownBlocksPassesBothDoorsLocksTheTurningPlatformAndReachesTheGoal)
{
    StartRoute();
    playerClass* player = Player();
    ASSERT_NE(player, nullptr);

    // The player runs to the end of the ground and starts growing a block there.
    PlayUntil(199);
    EXPECT_FALSE(player->phases.IsOpening());
    EXPECT_GT(player->GetPositionX(), StartGroundEndX - 10.0f);
    EXPECT_LT(player->GetPositionX(), FirstPuddingX);
    EXPECT_NEAR(player->GetPositionY(), -93.0f, 1.0f);

    // Off the ground it falls onto the first pudding, which throws it up; the second throws it higher, over the
    // spikes, with the grown block beside it.
    float highest = player->GetPositionY();
    PlayUntil(339, [&] { highest = std::max(highest, player->GetPositionY()); });
    EXPECT_GT(player->GetPositionX(), SecondPuddingX);
    EXPECT_GT(highest, 100.0f) << "the puddings throw the player high";
    EXPECT_TRUE(player->GetVisible());
    const Zantra::Sprite* block = FindGameObject<Zantra::Sprite>(Names::ChocoBlock);
    ASSERT_NE(block, nullptr) << "the block was let go";
    EXPECT_EQ(FindGameObject<Zantra::Sprite>(Names::TempChocoBlock), nullptr);

    // The block comes to rest on the spike strips; the player lands on it and stands there, alive.
    PlayUntil(LandedOnFirstBlock);
    block = FindGameObject<Zantra::Sprite>(Names::ChocoBlock);
    ASSERT_NE(block, nullptr);
    EXPECT_NEAR(block->GetPositionY(), BlockOnSpikesY, 1.0f);
    EXPECT_GT(block->GetPositionX(), SecondPuddingX + 200.0f);
    EXPECT_TRUE(player->GetVisible()) << "the player did not touch the spikes";
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 2.0f) << "standing on the block";
    EXPECT_NEAR(player->GetPositionX(), block->GetPositionX(), 60.0f);
    const float standingX = player->GetPositionX();
    PlayUntil(410);
    EXPECT_EQ(player->GetPositionX(), standingX);
    EXPECT_TRUE(player->GetVisible());
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    const poppingEnemy* enemy = FindGameObject<poppingEnemy>(Names::PoppingEnemy);
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->GetPositionX(), 1054.0f) << "the first of the name is the one over the spikes";

    // From the first block the shots take the enemy's five hit points; it pops.
    PlayUntil(EnemyShotDown);
    EXPECT_LT(enemy->hitPoints, 1);
    EXPECT_TRUE(enemy->popping);
    EXPECT_TRUE(enemy->GetVisible()) << "it blinks and bursts before it goes";

    // Its burst does not reach the player, whose shots meet it; when it is over the enemy is gone.
    bool seenAlways = true;
    PlayUntil(BurstOver, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_FALSE(enemy->GetVisible());

    // Every block grown after that comes to rest on the spikes beside the one before and further right, and the
    // player walks from one to the next without touching a spike or sinking between two. (The play goes on this way
    // to the floor at x 2376.) restingAt: where each dropped block first comes to rest, in the order they do; rested:
    // the blocks still there that have come to rest (a block's storage is reused once it has gone).
    std::vector<const Zantra::GameObject*> rested;
    std::vector<float> restingAt;
    float lowest = player->GetPositionY();
    const auto watchBlocks = [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (player->GetPositionX() < NextFloorStartX - 40.0f)
            lowest = std::min(lowest, player->GetPositionY());
        std::vector<Zantra::GameObject*> blocks;
        GetGameObjectsByName(Names::ChocoBlock, blocks);
        rested.erase(std::remove_if(rested.begin(), rested.end(),
                                    [&](const Zantra::GameObject* block) {
                                        return std::find(blocks.begin(), blocks.end(), block) == blocks.end();
                                    }),
                     rested.end());
        for (const Zantra::GameObject* dropped : blocks) {
            if (std::fabs(dropped->GetPositionY() - BlockOnSpikesY) < 1.5f &&
                std::find(rested.begin(), rested.end(), dropped) == rested.end()) {
                rested.push_back(dropped);
                restingAt.push_back(dropped->GetPositionX());
            }
        }
    };
    PlayUntil(OnFourthBlock, watchBlocks);
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    EXPECT_GT(lowest, StandingOnBlockY - 3.0f) << "it never sank between two blocks";
    ASSERT_EQ(restingAt.size(), 5u) << "the first block and four more";
    for (std::size_t i = 1; i < restingAt.size(); ++i) {
        const float step = restingAt[i] - restingAt[i - 1];
        EXPECT_GT(step, 74.0f) << "block " << i << " rests beside the one before, not on it";
        EXPECT_LT(step, 74.0f + 48.0f) << "block " << i << " leaves no gap the player falls through";
    }
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 1.0f);
    EXPECT_GT(player->GetPositionX(), restingAt.back());
    EXPECT_LT(player->GetPositionX(), restingAt.back() + 37.0f);

    // Ten more blocks the same way; the last falls onto the floor beyond the spikes, and the player steps down onto
    // that floor.
    PlayUntil(OnNextFloor, watchBlocks);
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(lowest, StandingOnBlockY - 3.0f) << "it never sank between two blocks";
    EXPECT_EQ(restingAt.size(), 15u);
    for (std::size_t i = 1; i < restingAt.size(); ++i)
        EXPECT_GT(restingAt[i] - restingAt[i - 1], 74.0f) << "block " << i << " rests beside the one before";
    EXPECT_GT(player->GetPositionX(), NextFloorStartX);
    EXPECT_NEAR(player->GetPositionY(), StandingOnNextFloorY, 1.0f) << "standing on the floor";

    // Off the floor's end it lands on the sleeping pudding, which throws it high enough to land on the raised floor.
    float bounceTop = player->GetPositionY();
    float bounceBottom = std::numeric_limits<float>::max();  // the lowest point past the floor's end
    float bouncedAt = 0.0f;
    PlayUntil(OnRaisedFloor, [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (player->GetPositionX() > NextFloorEndX && player->GetPositionY() < bounceBottom) {
            bounceBottom = player->GetPositionY();
            bouncedAt = player->GetPositionX();
        }
        bounceTop = std::max(bounceTop, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_NEAR(bouncedAt, ThirdPuddingX, 60.0f) << "it came down on the pudding";
    EXPECT_GT(bounceTop, StandingOnRaisedFloorY);
    EXPECT_GT(player->GetPositionX(), RaisedFloorStartX);
    EXPECT_LT(player->GetPositionX(), RaisedFloorEndX);
    EXPECT_NEAR(player->GetPositionY(), StandingOnRaisedFloorY, 1.0f) << "standing on the raised floor";

    // Four blocks make a staircase toward the column: each rests on the right edge of the one before, one block's
    // height higher, and the last ends short of the column; the player stands on that last.
    PlayUntil(OnFourthStair, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    std::vector<Zantra::GameObject*> stairs;
    GetGameObjectsByName(Names::ChocoBlock, stairs);
    stairs.erase(
        std::remove_if(stairs.begin(), stairs.end(),
                       [](const Zantra::GameObject* block) { return block->GetPositionX() < RaisedFloorStartX; }),
        stairs.end());
    std::sort(stairs.begin(), stairs.end(), [](const Zantra::GameObject* a, const Zantra::GameObject* b) {
        return a->GetPositionX() < b->GetPositionX();
    });
    ASSERT_EQ(stairs.size(), 4u);
    EXPECT_NEAR(stairs[0]->GetPositionY(), StandingOnRaisedFloorY - 57.0f + 37.0f, 2.0f) << "on the raised floor";
    for (std::size_t i = 1; i < stairs.size(); ++i) {
        EXPECT_NEAR(stairs[i]->GetPositionY() - stairs[i - 1]->GetPositionY(), 72.0f, 2.0f)
            << "block " << i << " rests on the one before";
        EXPECT_LT(stairs[i]->GetPositionX() - stairs[i - 1]->GetPositionX(), 74.0f)
            << "block " << i << " overlaps the one before";
    }
    EXPECT_LE(stairs.back()->GetPositionX() + 37.0f, ColumnLeftX);
    EXPECT_NEAR(player->GetPositionY(), stairs.back()->GetPositionY() + 37.0f + 56.0f, 1.0f) << "on the fourth";
    EXPECT_LT(player->GetPositionY() - 56.0f, ColumnTopY) << "its feet are below the column's top";

    // From there it jumps over the column and lands on the floor beyond it.
    float lowestOverColumn = std::numeric_limits<float>::max();
    PlayUntil(BeyondColumn, [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (player->GetPositionX() >= ColumnLeftX && player->GetPositionX() <= ColumnRightX)
            lowestOverColumn = std::min(lowestOverColumn, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(lowestOverColumn - 56.0f, ColumnTopY) << "it passed over the column";
    EXPECT_GT(player->GetPositionX(), ColumnRightX);
    EXPECT_LT(player->GetPositionX(), FloorBeyondEndX);
    EXPECT_NEAR(player->GetPositionY(), StandingBeyondColumnY, 1.0f) << "standing on the floor beyond the column";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // One shot on the way to the floor's end presses the switch, and the door starts to rise.
    const auto* doorSwitch = FindGameObject<switchSprite>("switchLevel4_1");
    const Zantra::Sprite* door = FindGameObject<Zantra::Sprite>("chocoDoorLevel4_1");
    ASSERT_NE(doorSwitch, nullptr);
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(doorSwitch->pressed);
    int shots = 0;
    PlayUntil(DoorRising, [&] { shots = std::max(shots, CountNamed("_choco")); });
    EXPECT_EQ(shots, 1);
    EXPECT_TRUE(doorSwitch->pressed);
    EXPECT_EQ(doorSwitch->GetCurrentFrameIndex(), switchSprite::FramePressed);
    EXPECT_GT(door->GetPositionY(), DoorStartY);

    // The pushed block rests on the spikes short of the door, and the player followed it down onto it.
    PlayUntil(OnSpikesBeforeDoor, [&] { seenAlways = seenAlways && player->GetVisible(); });
    const auto restingBelowPlayer = [&]() -> const Zantra::GameObject* {
        std::vector<Zantra::GameObject*> blocks;
        GetGameObjectsByName(Names::ChocoBlock, blocks);
        for (const Zantra::GameObject* dropped : blocks) {
            if (std::fabs(dropped->GetPositionY() - BlockOnSpikesY) < 1.5f &&
                std::fabs(dropped->GetPositionX() - player->GetPositionX()) < 37.0f + 24.0f)
                return dropped;
        }
        return nullptr;
    };
    const Zantra::GameObject* firstBelow = restingBelowPlayer();
    ASSERT_NE(firstBelow, nullptr) << "standing on a block on the spikes";
    EXPECT_LT(firstBelow->GetPositionX() + 37.0f, 4068.0f) << "short of the door";
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 3.0f);

    // The door rises its full height; the player walks under it onto the next block, beyond it.
    PlayUntil(DoorOpen, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_NEAR(door->GetPositionY(), DoorStartY + chocoDoorClass::RiseDistance, 0.01f);
    PlayUntil(BeyondDoor, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(player->GetPositionX() - PlayerHalfWidth, DoorRightX) << "past the door";
    const Zantra::GameObject* beyond = restingBelowPlayer();
    ASSERT_NE(beyond, nullptr);
    EXPECT_GT(beyond->GetPositionX(), DoorRightX);
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 1.0f);
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // Three more blocks rest on the spikes in a row short of the lollipop's block, and a fourth on the third's right
    // edge, one block higher; the player stands on that step, left of the block and clear of the lollipop.
    const auto* lollipop = FindGameObject<lollipopEnemy>("lollipopEnemyLevel4_1");
    ASSERT_NE(lollipop, nullptr);
    PlayUntil(OnStep, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    std::vector<Zantra::GameObject*> row;
    GetGameObjectsByName(Names::ChocoBlock, row);
    row.erase(std::remove_if(row.begin(), row.end(),
                             [](const Zantra::GameObject* block) { return block->GetPositionX() < DoorRightX; }),
              row.end());
    std::sort(row.begin(), row.end(), [](const Zantra::GameObject* a, const Zantra::GameObject* b) {
        return a->GetPositionX() < b->GetPositionX();
    });
    ASSERT_EQ(row.size(), 5u) << "the block under the door, three more and the step";
    for (std::size_t i = 0; i + 1 < row.size(); ++i)
        EXPECT_NEAR(row[i]->GetPositionY(), BlockOnSpikesY, 1.5f) << "block " << i << " rests on the spikes";
    const Zantra::GameObject* step = row.back();
    EXPECT_NEAR(step->GetPositionY() - row[3]->GetPositionY(), 72.0f, 2.0f) << "the step rests on the third";
    EXPECT_LT(step->GetPositionX() + 37.0f, CubeLeftX);
    EXPECT_NEAR(player->GetPositionY(), step->GetPositionY() + 37.0f + 56.0f, 2.0f) << "on the step";
    EXPECT_FALSE(lollipop->hit);

    // Held fire lays the lollipop over to the right, pinned at its block.
    PlayUntil(LollipopLying, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(lollipop->hit);
    EXPECT_LE(lollipop->GetRotationAngle(), lollipopEnemy::LyingAngle);
    EXPECT_EQ(lollipop->GetCurrentFrameIndex(), lollipopEnemy::FrameLying);
    EXPECT_GT(lollipop->GetPositionX(), LollipopX + 100.0f) << "lying toward the floor beyond";

    // The player goes up over the block and the fallen lollipop and stands on the floor beyond.
    float lowestOverGap = std::numeric_limits<float>::max();
    PlayUntil(PastLollipop, [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (player->GetPositionX() > CubeLeftX && player->GetPositionX() < FloorPastLollipopStartX)
            lowestOverGap = std::min(lowestOverGap, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(lowestOverGap - 57.0f, CubeTopY - 2.0f) << "it never dropped below the block's top";
    EXPECT_GT(player->GetPositionX(), FloorPastLollipopStartX);
    EXPECT_LT(player->GetPositionX(), FloorPastLollipopEndX);
    EXPECT_NEAR(player->GetPositionY(), StandingPastLollipopY, 1.0f) << "standing on the floor beyond";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // Four blocks on the spikes toward the column, then two steps beside it, each one block higher and the higher
    // short of the column's face; the player stands on the higher.
    float lowestToColumn = std::numeric_limits<float>::max();
    PlayUntil(OnSecondStep, [&] {
        seenAlways = seenAlways && player->GetVisible();
        lowestToColumn = std::min(lowestToColumn, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(lowestToColumn, StandingOnBlockY - 3.0f) << "it never sank between two blocks";
    std::vector<Zantra::GameObject*> toColumn;
    GetGameObjectsByName(Names::ChocoBlock, toColumn);
    toColumn.erase(
        std::remove_if(toColumn.begin(), toColumn.end(),
                       [](const Zantra::GameObject* block) { return block->GetPositionX() < FloorPastLollipopEndX; }),
        toColumn.end());
    std::sort(toColumn.begin(), toColumn.end(), [](const Zantra::GameObject* a, const Zantra::GameObject* b) {
        return a->GetPositionX() < b->GetPositionX();
    });
    ASSERT_EQ(toColumn.size(), 6u) << "four on the spikes and two steps";
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(toColumn[i]->GetPositionY(), BlockOnSpikesY, 1.5f) << "block " << i << " rests on the spikes";
    EXPECT_NEAR(toColumn[4]->GetPositionY() - toColumn[3]->GetPositionY(), 72.0f, 2.0f) << "the first step";
    EXPECT_NEAR(toColumn[5]->GetPositionY() - toColumn[4]->GetPositionY(), 72.0f, 2.0f) << "the second step";
    EXPECT_LE(toColumn[5]->GetPositionX() + 37.0f, CheckpointColumnLeftX);
    EXPECT_NEAR(player->GetPositionY(), toColumn[5]->GetPositionY() + 37.0f + 56.0f, 2.0f) << "on the second step";
    EXPECT_LT(player->GetPositionY() - 56.0f, CheckpointColumnTopY) << "its feet are below the column's top";

    // Up onto the column: the second checkpoint is raised, and the player would come back there.
    PlayUntil(OnCheckpointColumn, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(player->GetPositionX(), CheckpointColumnLeftX);
    EXPECT_LT(player->GetPositionX(), CheckpointColumnRightX);
    EXPECT_NEAR(player->GetPositionY(), CheckpointColumnTopY + 57.0f, 1.0f) << "standing on the column";
    EXPECT_EQ(player->respawnX, SecondCheckpointX);
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // Down into the gap on blocks, under the next column, over the sleeping pudding on two blocks resting on it, and
    // down onto a block beyond it on the spikes; the pudding never wakes.
    const puddingEnemy* pudding = nullptr;
    std::vector<Zantra::GameObject*> puddings;
    GetGameObjectsByName(Names::PuddingEnemy, puddings);
    for (Zantra::GameObject* candidate : puddings) {
        if (candidate->GetPositionX() == SpikePuddingX)
            pudding = static_cast<const puddingEnemy*>(candidate);
    }
    ASSERT_NE(pudding, nullptr);
    bool puddingSlept = true;
    PlayUntil(PastSpikePudding, [&] {
        seenAlways = seenAlways && player->GetVisible();
        puddingSlept = puddingSlept && !pudding->awake;
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_TRUE(puddingSlept) << "the pudding woke";
    std::vector<Zantra::GameObject*> pastColumn;
    GetGameObjectsByName(Names::ChocoBlock, pastColumn);
    pastColumn.erase(
        std::remove_if(pastColumn.begin(), pastColumn.end(),
                       [](const Zantra::GameObject* block) { return block->GetPositionX() < CheckpointColumnRightX; }),
        pastColumn.end());
    std::sort(pastColumn.begin(), pastColumn.end(), [](const Zantra::GameObject* a, const Zantra::GameObject* b) {
        return a->GetPositionX() < b->GetPositionX();
    });
    ASSERT_GE(pastColumn.size(), 5u);
    const Zantra::GameObject* beyondPudding = pastColumn.back();
    const Zantra::GameObject* onPudding = pastColumn[pastColumn.size() - 2];
    EXPECT_NEAR(beyondPudding->GetPositionY(), BlockOnSpikesY, 1.5f) << "the last rests on the spikes";
    EXPECT_GT(beyondPudding->GetPositionX() - 37.0f, SpikePuddingX) << "beyond the pudding";
    EXPECT_NEAR(onPudding->GetPositionY(), BlockOnPuddingY, 2.0f) << "the one before rests on the pudding";
    EXPECT_NEAR(pastColumn[pastColumn.size() - 3]->GetPositionY(), BlockOnPuddingY, 2.0f);
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 2.0f) << "standing on the block beyond the pudding";
    EXPECT_NEAR(player->GetPositionX(), beyondPudding->GetPositionX(), 37.0f + PlayerHalfWidth);
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // Three more blocks on the spikes and two steps beside the next column, the higher short of its face; up the
    // steps onto the column's top.
    float lowestToSwitchColumn = std::numeric_limits<float>::max();
    PlayUntil(OnSwitchColumn, [&] {
        seenAlways = seenAlways && player->GetVisible();
        puddingSlept = puddingSlept && !pudding->awake;
        lowestToSwitchColumn = std::min(lowestToSwitchColumn, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_TRUE(puddingSlept) << "the pudding woke";
    EXPECT_GT(lowestToSwitchColumn, StandingOnBlockY - 3.0f) << "it never sank between two blocks";
    std::vector<Zantra::GameObject*> toSwitchColumn;
    GetGameObjectsByName(Names::ChocoBlock, toSwitchColumn);
    toSwitchColumn.erase(
        std::remove_if(toSwitchColumn.begin(), toSwitchColumn.end(),
                       [](const Zantra::GameObject* block) { return block->GetPositionX() < SpikePuddingX + 150.0f; }),
        toSwitchColumn.end());
    std::sort(
        toSwitchColumn.begin(), toSwitchColumn.end(),
        [](const Zantra::GameObject* a, const Zantra::GameObject* b) { return a->GetPositionX() < b->GetPositionX(); });
    ASSERT_EQ(toSwitchColumn.size(), 5u) << "three on the spikes and two steps";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(toSwitchColumn[i]->GetPositionY(), BlockOnSpikesY, 1.5f) << "block " << i << " rests on the spikes";
        if (i > 0) {
            EXPECT_LT(toSwitchColumn[i]->GetPositionX() - toSwitchColumn[i - 1]->GetPositionX(), 74.0f + 48.0f)
                << "block " << i << " leaves no gap the player falls through";
        }
    }
    EXPECT_NEAR(toSwitchColumn[3]->GetPositionY() - toSwitchColumn[2]->GetPositionY(), 72.0f, 2.0f) << "the first step";
    EXPECT_NEAR(toSwitchColumn[4]->GetPositionY() - toSwitchColumn[3]->GetPositionY(), 72.0f, 2.0f)
        << "the second step";
    EXPECT_LE(toSwitchColumn[4]->GetPositionX() + 37.0f, SwitchColumnLeftX);
    EXPECT_GT(player->GetPositionX(), SwitchColumnLeftX);
    EXPECT_LT(player->GetPositionX(), SwitchColumnRightX);
    EXPECT_NEAR(player->GetPositionY(), SwitchColumnTopY + 57.0f, 1.0f) << "standing on the column";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // From the platform's left end held fire presses the switch beyond the walls, and the platform sinks.
    const auto* sinkSwitch = FindGameObject<switchSprite>("switchLevel4_2");
    ASSERT_NE(sinkSwitch, nullptr);
    std::vector<Zantra::GameObject*> platforms;
    GetGameObjectsByName("platformLevel4_1", platforms);
    ASSERT_FALSE(platforms.empty());
    const Zantra::GameObject* sinking = platforms[0];
    ASSERT_EQ(sinking->GetPositionY(), SinkingPlatformY) << "the first of the name is the one the switch sinks";
    EXPECT_FALSE(sinkSwitch->pressed);
    PlayUntil(SinkingSwitchPressed, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(sinkSwitch->pressed);
    EXPECT_EQ(sinkSwitch->GetCurrentFrameIndex(), switchSprite::FramePressed);
    EXPECT_GT(player->GetPositionX(), SwitchColumnRightX) << "on the platform's left end";
    EXPECT_GT(player->GetPositionY(), SwitchColumnTopY + 57.0f - 10.0f) << "still up";
    PlayUntil(PlatformSunk, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_EQ(sinking->GetPositionY(), SinkingPlatformY - SinkDepth);

    // Down onto it and along the corridor under the floor, past the walls that shut the way above it.
    float highestInCorridor = StandingInCorridorY;
    PlayUntil(InCorridor, [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (player->GetPositionX() > CorridorWallsRightX - 200.0f)
            highestInCorridor = std::max(highestInCorridor, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    EXPECT_NEAR(player->GetPositionY(), StandingInCorridorY, 1.0f) << "standing in the corridor";
    EXPECT_LT(highestInCorridor + 55.0f, CorridorCeilingY) << "under the floor";
    EXPECT_GT(player->GetPositionX(), CorridorWallsRightX);
    EXPECT_LT(player->GetPositionX(), CorridorEndX);

    // Off the corridor's end the pudding throws the player high; the block grown on the way comes to rest on the
    // spikes beyond the pudding, and the player lands on it, out of the popping enemy's sight.
    const puddingEnemy* corridorPudding = nullptr;
    for (Zantra::GameObject* candidate : puddings) {
        if (candidate->GetPositionX() == CorridorPuddingX)
            corridorPudding = static_cast<const puddingEnemy*>(candidate);
    }
    ASSERT_NE(corridorPudding, nullptr);
    std::vector<Zantra::GameObject*> poppingEnemies;
    GetGameObjectsByName(Names::PoppingEnemy, poppingEnemies);
    const auto secondEnemyAt = std::find_if(poppingEnemies.begin(), poppingEnemies.end(),
                                            [](const auto* enemy) { return enemy->GetPositionX() == SecondEnemyX; });
    ASSERT_NE(secondEnemyAt, poppingEnemies.end());
    const auto* secondEnemy = static_cast<const poppingEnemy*>(*secondEnemyAt);
    const auto distanceToSecondEnemy = [&] {
        return std::hypot(player->GetPositionX() - SecondEnemyX, player->GetPositionY() - SecondEnemyY);
    };
    float highestPastCorridor = StandingInCorridorY;
    PlayUntil(OnBlockPastPudding, [&] {
        seenAlways = seenAlways && player->GetVisible();
        highestPastCorridor = std::max(highestPastCorridor, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(highestPastCorridor, CorridorCeilingY + 100.0f) << "the pudding threw the player high";
    EXPECT_TRUE(corridorPudding->awake) << "woken by the bounce";
    const Zantra::GameObject* pastPudding = restingBelowPlayer();
    ASSERT_NE(pastPudding, nullptr) << "standing on a block on the spikes";
    EXPECT_GT(pastPudding->GetPositionX(), CorridorPuddingX + 74.0f) << "beyond the pudding";
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 1.0f);
    EXPECT_GT(distanceToSecondEnemy(), poppingEnemy::SightRange) << "out of the enemy's sight";

    // There the pudding falls asleep again; then lobs take the enemy's hit points, it pops and its burst is over,
    // while the player stays out of its sight and the pudding sleeps on.
    bool puddingSleptAgain = false;
    bool puddingWokeAgain = false;
    float nearestToSecondEnemy = distanceToSecondEnemy();
    PlayUntil(SecondEnemyGone, [&] {
        seenAlways = seenAlways && player->GetVisible();
        nearestToSecondEnemy = std::min(nearestToSecondEnemy, distanceToSecondEnemy());
        if (!corridorPudding->awake)
            puddingSleptAgain = true;
        else if (puddingSleptAgain)
            puddingWokeAgain = true;
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_TRUE(puddingSleptAgain);
    EXPECT_FALSE(puddingWokeAgain) << "a shot woke the pudding";
    EXPECT_GT(nearestToSecondEnemy, poppingEnemy::SightRange);
    EXPECT_LT(secondEnemy->hitPoints, 1) << "shot down";
    EXPECT_FALSE(secondEnemy->GetVisible()) << "its burst is over";

    // Three more blocks on the spikes, each beside the one before, close enough not to sink between; the player
    // walks onto the last. The first has gone by then (a block lasts 15 s).
    float lowestPastPudding = std::numeric_limits<float>::max();
    const auto watchPastPudding = [&] {
        seenAlways = seenAlways && player->GetVisible();
        lowestPastPudding = std::min(lowestPastPudding, player->GetPositionY());
    };
    PlayUntil(OnFourthBlockPastPudding, watchPastPudding);
    std::vector<Zantra::GameObject*> rowPastPudding;
    GetGameObjectsByName(Names::ChocoBlock, rowPastPudding);
    std::sort(
        rowPastPudding.begin(), rowPastPudding.end(),
        [](const Zantra::GameObject* a, const Zantra::GameObject* b) { return a->GetPositionX() < b->GetPositionX(); });
    ASSERT_EQ(rowPastPudding.size(), 3u);
    for (std::size_t i = 0; i < rowPastPudding.size(); ++i) {
        EXPECT_NEAR(rowPastPudding[i]->GetPositionY(), BlockOnSpikesY, 1.5f) << "block " << i << " rests on the spikes";
        if (i > 0) {
            const float pitch = rowPastPudding[i]->GetPositionX() - rowPastPudding[i - 1]->GetPositionX();
            EXPECT_GT(pitch, 74.0f) << "block " << i << " rests beside the one before";
            EXPECT_LT(pitch, 74.0f + 48.0f) << "block " << i << " leaves no gap the player falls through";
        }
    }
    EXPECT_EQ(restingBelowPlayer(), rowPastPudding.back()) << "on the last";

    // Then three steps, each on the right edge of the one below; the player stands on the third. Two more blocks
    // have gone by then.
    PlayUntil(OnThirdStep, watchPastPudding);
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(lowestPastPudding, StandingOnBlockY - 3.0f) << "it never sank between two blocks";
    std::vector<Zantra::GameObject*> toSwitch;
    GetGameObjectsByName(Names::ChocoBlock, toSwitch);
    std::sort(toSwitch.begin(), toSwitch.end(), [](const Zantra::GameObject* a, const Zantra::GameObject* b) {
        return a->GetPositionX() < b->GetPositionX();
    });
    ASSERT_EQ(toSwitch.size(), 5u) << "the last two blocks on the spikes and three steps";
    EXPECT_NEAR(toSwitch[0]->GetPositionY(), BlockOnSpikesY, 1.5f);
    EXPECT_NEAR(toSwitch[1]->GetPositionY(), BlockOnSpikesY, 1.5f);
    for (std::size_t i = 2; i < toSwitch.size(); ++i) {
        EXPECT_NEAR(toSwitch[i]->GetPositionY() - toSwitch[i - 1]->GetPositionY(), 72.0f, 2.0f) << "step " << i - 1;
        EXPECT_GT(toSwitch[i]->GetPositionX() - toSwitch[i - 1]->GetPositionX(), 37.0f) << "on the right edge";
        EXPECT_LT(toSwitch[i]->GetPositionX() - toSwitch[i - 1]->GetPositionX(), 74.0f) << "on the right edge";
    }
    EXPECT_NEAR(player->GetPositionY(), toSwitch.back()->GetPositionY() + 37.0f + 56.0f, 1.0f) << "on the third step";
    EXPECT_NEAR(player->GetPositionX(), toSwitch.back()->GetPositionX(), 37.0f);
    const auto* hoveringSwitch = FindGameObject<switchSprite>("switchLevel4_3");
    const Zantra::Sprite* secondDoor = FindGameObject<Zantra::Sprite>("chocoDoorLevel4_2");
    ASSERT_NE(hoveringSwitch, nullptr);
    ASSERT_NE(secondDoor, nullptr);
    EXPECT_FALSE(hoveringSwitch->pressed);
    EXPECT_EQ(secondDoor->GetPositionY(), SecondDoorY);

    // Shots up from there press the switch while it hovers, and the door rises its full height.
    float pressedAtY = 0.0f;
    PlayUntil(SecondDoorRisen, [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (pressedAtY == 0.0f && hoveringSwitch->pressed)
            pressedAtY = hoveringSwitch->GetPositionY();
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    EXPECT_GT(pressedAtY, HoveringSwitchY) << "pressed while hovering";
    EXPECT_EQ(hoveringSwitch->GetCurrentFrameIndex(), switchSprite::FramePressed);
    EXPECT_NEAR(secondDoor->GetPositionY(), SecondDoorY + chocoDoorClass::RiseDistance, 0.01f);

    // Off the third step's edge down onto a block grown past it onto the spikes under the switch's column.
    PlayUntil(UnderHoveringSwitchColumn, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    ASSERT_NE(restingBelowPlayer(), nullptr) << "standing on a block on the spikes";
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 1.0f);
    EXPECT_GT(player->GetPositionX(), HoveringSwitchColumnLeftX);
    EXPECT_LT(player->GetPositionX(), HoveringSwitchColumnRightX);

    // Two more blocks on the spikes, and a step on the second, short of the wall under the door; the player on it.
    float lowestToWall = std::numeric_limits<float>::max();
    PlayUntil(OnStepBeforeWall, [&] {
        seenAlways = seenAlways && player->GetVisible();
        lowestToWall = std::min(lowestToWall, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(lowestToWall, StandingOnBlockY - 3.0f) << "it never sank between two blocks";
    std::vector<Zantra::GameObject*> toWall;
    GetGameObjectsByName(Names::ChocoBlock, toWall);
    toWall.erase(std::remove_if(
                     toWall.begin(), toWall.end(),
                     [](const Zantra::GameObject* block) { return block->GetPositionX() < HoveringSwitchColumnLeftX; }),
                 toWall.end());
    std::sort(toWall.begin(), toWall.end(), [](const Zantra::GameObject* a, const Zantra::GameObject* b) {
        return a->GetPositionY() < b->GetPositionY() ||
               (a->GetPositionY() == b->GetPositionY() && a->GetPositionX() < b->GetPositionX());
    });
    ASSERT_EQ(toWall.size(), 4u) << "three on the spikes and the step";
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(toWall[i]->GetPositionY(), BlockOnSpikesY, 1.5f) << "block " << i << " rests on the spikes";
    const Zantra::GameObject* wallStep = toWall[3];
    EXPECT_NEAR(wallStep->GetPositionY() - toWall[2]->GetPositionY(), 72.0f, 2.0f) << "the step rests on the third";
    EXPECT_LT(wallStep->GetPositionX() + 37.0f, DoorWallLeftX);
    EXPECT_NEAR(player->GetPositionY(), wallStep->GetPositionY() + 37.0f + 56.0f, 1.0f) << "on the step";

    // Held fire takes the popping enemy over the checkpoint down, while the player goes over the wall's top under the
    // risen door and down onto the platform beyond, past the flag: the third checkpoint is raised, and the player
    // stands there.
    std::vector<Zantra::GameObject*> flags;
    GetGameObjectsByName(Names::CheckpointFlag, flags);
    const auto thirdFlagAt = std::find_if(flags.begin(), flags.end(), [](const Zantra::GameObject* flag) {
        return flag->GetPositionX() == ThirdCheckpointX;
    });
    ASSERT_NE(thirdFlagAt, flags.end());
    const auto* thirdFlag = static_cast<const Zantra::Sprite*>(*thirdFlagAt);
    const auto thirdEnemyAt = std::find_if(poppingEnemies.begin(), poppingEnemies.end(),
                                           [](const auto* enemy) { return enemy->GetPositionX() == ThirdEnemyX; });
    ASSERT_NE(thirdEnemyAt, poppingEnemies.end());
    const auto* thirdEnemy = static_cast<const poppingEnemy*>(*thirdEnemyAt);
    float lowestOverWall = std::numeric_limits<float>::max();
    float highestOverWall = std::numeric_limits<float>::lowest();
    float stillX = 0.0f;
    PlayUntil(AtThirdCheckpoint, [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (player->GetPositionX() > DoorWallLeftX && player->GetPositionX() < DoorWallRightX) {
            lowestOverWall = std::min(lowestOverWall, player->GetPositionY());
            highestOverWall = std::max(highestOverWall, player->GetPositionY());
        }
        if (frame == AtThirdCheckpoint - 10)
            stillX = player->GetPositionX();
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    EXPECT_GT(lowestOverWall - 57.0f, DoorWallTopY - 1.0f) << "over the wall's top";
    EXPECT_LT(highestOverWall + 55.0f, secondDoor->GetPositionY() - DoorHalfHeight) << "under the risen door";
    EXPECT_LT(thirdEnemy->hitPoints, 1) << "shot down";
    EXPECT_EQ(player->respawnX, ThirdCheckpointX) << "the player respawns there";
    EXPECT_EQ(thirdFlag->GetCurrentAnimationIndex(), 1) << "the third checkpoint is reached";
    EXPECT_NEAR(player->GetPositionY(), StandingOnCheckpointPlatformY, 1.0f) << "standing on the platform";
    EXPECT_NEAR(player->GetPositionX(), ThirdCheckpointX, 23.0f) << "by the flag";
    EXPECT_EQ(player->GetPositionX(), stillX) << "standing still";

    // Over the pudding onto the first cube, and up the cubes: against the top cube's face the player rests at one
    // spot, then goes up onto that cube.
    const auto watchPlayer = [&] { seenAlways = seenAlways && player->GetVisible(); };
    PlayUntil(OnFirstCube, watchPlayer);
    EXPECT_GT(player->GetPositionX(), FirstCubeLeftX) << "over the pudding onto the first cube";
    PlayUntil(AgainstTopCube, watchPlayer);
    EXPECT_NEAR(player->GetPositionX(), TopCubeFaceRestX, 0.6f);
    EXPECT_NEAR(player->GetPositionY(), TopCubeFaceRestY, 0.8f);
    PlayUntil(OnTopCube, watchPlayer);
    EXPECT_GT(player->GetPositionX(), TopCubeLeftX);
    EXPECT_LT(player->GetPositionX(), TopCubeRightX);
    EXPECT_NEAR(player->GetPositionY(), StandingOnTopCubeY, 1.0f) << "on the top cube";
    const Zantra::Sprite* trap = Sprite("chocoPlatform1");
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->GetCurrentFrameIndex(), 0) << "not locked";
    const float unlockedAngle = trap->GetRotationAngle();

    // Down on a block on the spikes; the block grown from x about 10090 drops into the teleporter, comes out above
    // the turning platform's right arm and falls onto it: the platform turns level and locks.
    PlayUntil(OnFirstLowBlock, watchPlayer);
    EXPECT_NEAR(player->GetPositionY(), BlockOnLowSpikesY + 37.0f + 56.0f, 1.0f) << "on a block on the spikes";
    PlayUntil(TeleportBlockDropped, watchPlayer);
    EXPECT_GT(player->GetPositionX(), 10085.0f);
    bool cameOut = false;
    PlayUntil(TrapLocked, [&] {
        watchPlayer();
        std::vector<Zantra::GameObject*> blocks;
        GetGameObjectsByName(Names::ChocoBlock, blocks);
        for (const Zantra::GameObject* dropped : blocks) {
            cameOut =
                cameOut || (std::fabs(dropped->GetPositionX() - OutletX) < 1.0f && dropped->GetPositionY() > 150.0f);
        }
    });
    EXPECT_TRUE(cameOut) << "a block came out of the outlet";
    EXPECT_EQ(trap->GetCurrentFrameIndex(), 1) << "locked";
    EXPECT_LT(std::fabs(trap->GetRotationAngle()), 1.0f) << "level, from " << unlockedAngle << " degrees";

    // Up a staircase of two blocks back onto the cube; a running jump onto the locked platform and along it, never
    // lower than standing on it: it holds level.
    PlayUntil(BackOnCube, watchPlayer);
    EXPECT_NEAR(player->GetPositionY(), StandingOnTopCubeY, 4.0f) << "back on the cube, or on its right corner";
    EXPECT_LT(player->GetPositionX(), TopCubeRightX + 24.0f);
    float lowestOnTrap = StandingOnTrapY;
    float furthest = 0.0f;
    PlayUntil(OffTrap, [&] {
        watchPlayer();
        if (player->GetPositionX() > TrapLeftX && player->GetPositionX() < TrapRightX) {
            lowestOnTrap = std::min(lowestOnTrap, player->GetPositionY());
            furthest = std::max(furthest, player->GetPositionX());
        }
    });
    EXPECT_GT(lowestOnTrap, StandingOnTrapY - 3.0f) << "it never slid down the platform";
    EXPECT_GT(furthest, TrapRightX - 30.0f) << "it crossed the platform";
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // Off the anchor's end into the pit onto the goal box: the stage is won, never hit, its progress stored.
    PlayUntil(Cleared, watchPlayer);
    EXPECT_EQ(game->GetCurrentLevelIndex(), StageClear);
    EXPECT_EQ(frame, StageClearFrame);
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(game->stageProgress, static_cast<std::int32_t>(Stage4Play::Stage4));
}

}  // namespace
