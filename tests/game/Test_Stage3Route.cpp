// Stage 3 from its start to its goal, played on its real content through the game's level factory, frame by frame
// with the keys, pointer and buttons a player would use: the inputs of the scripted play
// tests/plays/stage3_route.play, read from it. Shots knock the lollipop on the pit's left wall over so that it lies
// across the spikes, and the player crosses on it and walks on to the closed door; shots press the bobbing switch,
// which stops and lifts the door; the player walks under the door past the first checkpoint. Every popping enemy on the
// way is shot down from out of its sight and its burst waited out; the sleeping pudding bounces the player up on the
// raised ground; the three moving platforms carry it; two chocolate blocks, one dropped on the other, take it up the
// second high wall past the second checkpoint; the far lollipop, shot over, bridges the last gaps; the goal wins the
// stage.

#include "StageScene.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "game/enemies/Sugarloom_poppingEnemy.h"
#include "game/mechanisms/Sugarloom_checkpointFlag.h"
#include "game/player/Sugarloom_playerClass.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using StageTest::StageScene;

constexpr std::uint32_t Stage3 = 6;
constexpr std::uint32_t PlaySeed = 1;

// Places of the stage the route passes.
constexpr float PitFarWallX = 565.0f;  // the left side of the wall on the pit's right
constexpr float DoorX = 1201.0f;
constexpr float DoorY = 19.0f;
constexpr float DoorLift = 250.0f;
constexpr float FirstCheckpointX = 1643.0f;
constexpr float DoorHalfWidth = 15.0f;    // its left side, 15 left of its centre
constexpr float PlayerHalfWidth = 23.0f;  // the player's sides
constexpr float RaisedGroundTop = 98.0f;  // the floor beyond the wall at x 1991
constexpr float StandingHeight = 52.0f;   // the player's centre above the ground it stands on
constexpr float PlatformHalfWidth = 91.0f;
constexpr float PlatformHalfHeight = 31.0f;
constexpr float FirstPlatformX = 2615.0f;
constexpr float SecondPlatformX = 3436.0f;
constexpr float ThirdPlatformX = 5218.0f;
constexpr float LowGroundTop = -110.0f;    // the floors from x 3632, under the wall at x 4096
constexpr float SecondRaisedTop = 133.0f;  // the floor beyond that wall
constexpr float FixedPlatformY = -40.0f;   // the two fixed platforms
constexpr float BlockSide = 74.0f;
constexpr float SecondCheckpointX = 4236.0f;
constexpr std::uint32_t StageClear = 2;  // "gameWinLvl"

class Stage3Route : public StageScene {
protected:
    // Runs the play's inputs up to and including frame `last`, or until the level changes.
    void PlayUntil(int last) { GameOnTestBackend::PlayUntil(play, last, Stage3); }

    const GameHarness::Replay play = GameHarness::LoadReplay(ZAN_PLAYS_DIR "/stage3_route.play");
};

TEST_F(Stage3Route, ThePlayerWalksTheStageFromItsStartToTheGoal)
{
    // Built as the play tool builds it: the game on the stage, the play's seed, then the frame that builds the
    // level.
    StartPlay(new MyLevelFactory(), Stage3, play, PlaySeed);
    playerClass* player = Player();
    ASSERT_NE(player, nullptr);

    // The shots push the lollipop over until it lies across the pit, harmless.
    PlayUntil(500);
    const Zantra::Sprite* lollipop = Sprite("lollipopEnemy");
    ASSERT_NE(lollipop, nullptr);
    EXPECT_EQ(lollipop->GetCurrentFrameIndex(), 2) << "lying";
    EXPECT_LE(lollipop->GetRotationAngle(), -77.5f);
    EXPECT_EQ(lollipop->GetPhysicsId(), 0u);

    // Over it to the ground beyond the pit, alive.
    PlayUntil(760);
    EXPECT_GT(player->GetPositionX(), PitFarWallX);
    EXPECT_NEAR(player->GetPositionY(), -94.0f, 1.0f);
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // Walking on, the player stops at the closed door.
    PlayUntil(840);
    EXPECT_NEAR(player->GetPositionX(), DoorX - DoorHalfWidth - PlayerHalfWidth, 2.0f);

    // A shot presses the bobbing switch: it shows its pressed frame and stays where it was hit; the door rises.
    PlayUntil(1300);
    const Zantra::Sprite* button = Sprite("verPlatSwitchLevel3_1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetCurrentFrameIndex(), 1);
    const float pressedAt = button->GetPositionY();
    PlayUntil(1340);
    const Zantra::Sprite* door = Sprite("chocoDoorLevel3_1");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetPositionX(), DoorX);
    EXPECT_NEAR(door->GetPositionY(), DoorY + DoorLift, 0.5f);

    // Under the door and past the first flag, which is raised; back out of the popping enemy's sight, alive.
    PlayUntil(1590);
    const auto* flag = FindGameObject<checkpointFlag>(Names::CheckpointFlag);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->GetPositionX(), FirstCheckpointX);
    EXPECT_EQ(flag->GetCurrentAnimationIndex(), 1) << "raised";
    EXPECT_GT(player->GetPositionX(), DoorX + 100.0f);
    EXPECT_TRUE(player->GetVisible());
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    EXPECT_EQ(button->GetPositionY(), pressedAt) << "a pressed switch moves no more";

    // The shots bring the popping enemy on the wall's corner down from out of its sight; it pops, bursts and is
    // gone, and the player, back there, is unhurt.
    PlayUntil(2070);
    const auto* popper = FindGameObject<poppingEnemy>(Names::PoppingEnemy);
    ASSERT_NE(popper, nullptr);
    EXPECT_EQ(popper->GetPositionX(), 1990.0f);
    EXPECT_LT(popper->hitPoints, 1);
    EXPECT_TRUE(popper->popping);
    EXPECT_FALSE(popper->GetVisible()) << "gone after its burst";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // The pudding's bounce lifts the player on the raised ground beyond the wall.
    PlayUntil(2250);
    EXPECT_GT(player->GetPositionX(), 2026.0f);
    EXPECT_NEAR(player->GetPositionY(), RaisedGroundTop + StandingHeight, 2.0f);
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // Landed on the first platform, the player sets it going right; it carries the player.
    PlayUntil(2420);
    const Zantra::Sprite* first = Sprite("movingPlatformLevel3_1");
    const Zantra::Sprite* second = Sprite("movingPlatformLevel3_2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(first->GetPositionX(), FirstPlatformX + 10.0f);
    EXPECT_LT(second->GetPositionX(), SecondPlatformX - 10.0f) << "started by the first";
    EXPECT_NEAR(player->GetPositionX(), first->GetPositionX(), PlatformHalfWidth);
    EXPECT_GT(player->GetPositionY(), first->GetPositionY());

    // Across to the second, which carries the player back toward its start.
    PlayUntil(2960);
    EXPECT_NEAR(player->GetPositionX(), second->GetPositionX(), PlatformHalfWidth);
    EXPECT_NEAR(player->GetPositionY(), second->GetPositionY() + PlatformHalfHeight + StandingHeight, 6.0f)
        << "standing on it as it bobs";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // From the platform, out of their sight, the shots bring down the popping enemies high beyond the gap and on
    // the ground there.
    PlayUntil(3260);
    std::vector<const poppingEnemy*> poppers;
    {
        std::vector<Zantra::GameObject*> found;
        game->GetCurrentLevel()->GetGameObjectsByName(Core::String("poppingEnemy"), found);
        for (const Zantra::GameObject* object : found)
            poppers.push_back(dynamic_cast<const poppingEnemy*>(object));
    }
    ASSERT_EQ(poppers.size(), 5u);
    for (const poppingEnemy* enemy : poppers)
        ASSERT_NE(enemy, nullptr);
    const auto poppedAt = [&](float x) {
        for (const poppingEnemy* enemy : poppers) {
            if (enemy->GetPositionX() == x)
                return enemy->popping && enemy->hitPoints < 1;
        }
        return false;
    };
    EXPECT_TRUE(poppedAt(3734.0f));
    EXPECT_TRUE(poppedAt(3888.0f));
    EXPECT_FALSE(poppedAt(5059.0f));

    // Their bursts over, a jump lands the player on the ground beyond.
    PlayUntil(3660);
    EXPECT_GT(player->GetPositionX(), 3632.0f);
    EXPECT_NEAR(player->GetPositionY(), LowGroundTop + StandingHeight, 2.0f);
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // A block against the wall and a second one dropped on it from a jump make two steps.
    PlayUntil(3980);
    {
        std::vector<Zantra::GameObject*> blocks;
        game->GetCurrentLevel()->GetGameObjectsByName(Core::String("_chocoBlock"), blocks);
        ASSERT_EQ(blocks.size(), 2u);
        const Zantra::GameObject* low = blocks[0];
        const Zantra::GameObject* high = blocks[1];
        if (low->GetPositionY() > high->GetPositionY())
            std::swap(low, high);
        EXPECT_NEAR(high->GetPositionY() - low->GetPositionY(), BlockSide, 4.0f) << "one on the other";
        EXPECT_NEAR(high->GetPositionX(), low->GetPositionX(), BlockSide / 2.0f);
        EXPECT_LT(high->GetPositionX() + BlockSide / 2.0f, 4096.0f - 35.0f + 10.0f) << "against the wall";
    }

    // Up them and over the wall: the second flag becomes the respawn point.
    PlayUntil(4102);
    EXPECT_GT(player->GetPositionX(), 4131.0f);
    EXPECT_NEAR(player->GetPositionY(), SecondRaisedTop + StandingHeight, 2.0f);
    EXPECT_EQ(player->respawnX, SecondCheckpointX);
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // Shot from there, the popping enemy beyond the gap pops; the player crosses the fixed platforms and, jumping
    // on the second, brings down the one by the third moving platform's way.
    PlayUntil(4300);
    EXPECT_TRUE(poppedAt(5059.0f));
    PlayUntil(4660);
    EXPECT_TRUE(poppedAt(5574.0f));
    EXPECT_NEAR(player->GetPositionX(), 4888.0f, PlatformHalfWidth);
    PlayUntil(4820);
    EXPECT_NEAR(player->GetPositionY(), FixedPlatformY + PlatformHalfHeight + StandingHeight, 6.0f);
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    for (const poppingEnemy* enemy : poppers) {
        if (enemy->GetPositionX() > 3000.0f) {
            EXPECT_FALSE(enemy->GetVisible()) << "the popper at x " << enemy->GetPositionX() << " is gone";
        }
    }

    // The third platform starts when the player lands on it and carries it right.
    PlayUntil(4960);
    const Zantra::Sprite* third = Sprite("movingPlatformLevel3_3");
    ASSERT_NE(third, nullptr);
    EXPECT_GT(third->GetPositionX(), ThirdPlatformX + 10.0f);
    EXPECT_NEAR(player->GetPositionX(), third->GetPositionX(), PlatformHalfWidth);
    EXPECT_NEAR(player->GetPositionY(), third->GetPositionY() + PlatformHalfHeight + StandingHeight, 6.0f);

    // Shots knock the lollipop on the far wall over to the right, where it lies.
    PlayUntil(5700);
    const Zantra::Sprite* farLollipop = nullptr;
    {
        std::vector<Zantra::GameObject*> found;
        game->GetCurrentLevel()->GetGameObjectsByName(Core::String("lollipopEnemy"), found);
        for (Zantra::GameObject* object : found) {
            if (object->GetPositionX() > 5000.0f)
                farLollipop = dynamic_cast<const Zantra::Sprite*>(object);
        }
    }
    ASSERT_NE(farLollipop, nullptr);
    EXPECT_EQ(farLollipop->GetCurrentFrameIndex(), 2) << "lying";
    EXPECT_LE(farLollipop->GetRotationAngle(), -75.0f);
    EXPECT_EQ(farLollipop->GetPhysicsId(), 0u);

    // From the platform's end onto the far wall and along the stick.
    PlayUntil(5860);
    EXPECT_GT(player->GetPositionX(), 5924.0f);
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // A last jump lands at the goal: one second after the touch the stage is won, its progress stored.
    while (frame < 6120 && game->GetCurrentLevelIndex() == Stage3)
        PlayUntil(frame + 1);
    EXPECT_EQ(game->GetCurrentLevelIndex(), StageClear);
    EXPECT_EQ(game->stageProgress, static_cast<std::int32_t>(Stage3));
}

}  // namespace
