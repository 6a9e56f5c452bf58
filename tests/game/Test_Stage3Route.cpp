// Stage 3 from its start to its goal, played on its real content through the game's level factory, frame by frame
// with the keys, pointer and buttons a player would use; the same inputs at the same frames as the scripted play
// tests/plays/stage3_route.play. Shots knock the lollipop on the pit's left wall over so that it lies across the
// spikes, and the player crosses on it and walks on to the closed door; shots press the bobbing switch, which stops
// and lifts the door; the player walks under the door past the first checkpoint. Every popping enemy on the way is
// shot down from out of its sight and its burst waited out; the sleeping pudding bounces the player up on the raised
// ground; the three moving platforms carry it; two chocolate blocks, one dropped on the other, take it up the second
// high wall past the second checkpoint; the far lollipop, shot over, bridges the last gaps; the goal wins the stage.

#include "StageScene.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "game/enemies/Sugarloom_poppingEnemy.h"
#include "game/mechanisms/Sugarloom_checkpointFlag.h"
#include "game/player/Sugarloom_playerClass.h"
#include "input/Input_KeyCodes.h"
#include "platform/PAL_Random.h"
#include "window/PAL_Input.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using StageTest::StageScene;

constexpr std::uint32_t Stage3 = 6;
constexpr int WindowWidth = 1024;
constexpr int WindowHeight = 768;
constexpr int RightKey = Input::KeyCode::A + ('D' - 'A');
constexpr int LeftKey = Input::KeyCode::A;
constexpr int JumpKey = Input::KeyCode::A + ('W' - 'A');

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

// One input at the start of a frame, counted as the play counts them: frame 0 builds the level.
struct RouteInput {
    int frame;
    enum Kind {
        RightDown,
        RightUp,
        LeftDown,
        LeftUp,
        JumpDown,
        JumpUp,
        Pointer,
        FireDown,
        FireUp,
        BlockDown,
        BlockUp
    } kind;
    int x = 0;  // Pointer: window pixels, y from the top
    int y = 0;
};

// tests/plays/stage3_route.play holds the same at the same frames.
const std::vector<RouteInput> Route = {
    {0, RouteInput::Pointer, 1000, 20},
    {100, RouteInput::RightDown},
    {130, RouteInput::RightUp},
    {141, RouteInput::Pointer, 900, 120},  // high over the lollipop
    {150, RouteInput::FireDown},
    {330, RouteInput::Pointer, 950, 200},
    {450, RouteInput::FireUp},
    {455, RouteInput::Pointer, 1000, 20},
    {520, RouteInput::RightDown},  // over the wall, along the stick, off its head and on to the door
    {560, RouteInput::JumpDown},
    {575, RouteInput::JumpUp},
    {600, RouteInput::JumpDown},
    {615, RouteInput::JumpUp},
    {650, RouteInput::JumpDown},
    {665, RouteInput::JumpUp},
    {840, RouteInput::RightUp},
    {845, RouteInput::LeftDown},  // back from the door
    {890, RouteInput::LeftUp},
    {905, RouteInput::Pointer, 650, 100},  // up at the bobbing switch
    {910, RouteInput::FireDown},
    {970, RouteInput::Pointer, 700, 50},
    {1030, RouteInput::Pointer, 620, 20},
    {1090, RouteInput::Pointer, 700, 150},
    {1150, RouteInput::Pointer, 660, 60},
    {1210, RouteInput::FireUp},
    {1215, RouteInput::Pointer, 1000, 20},
    {1330, RouteInput::RightDown},  // under the door and past the flag
    {1498, RouteInput::RightUp},
    {1500, RouteInput::LeftDown},  // back out of the popping enemy's sight
    {1535, RouteInput::LeftUp},
    {1590, RouteInput::Pointer, 640, 250},  // up toward the popping enemy on the wall's corner, out of its sight
    {1600, RouteInput::FireDown},
    {1600, RouteInput::JumpDown},
    {1615, RouteInput::JumpUp},
    {1670, RouteInput::JumpDown},
    {1685, RouteInput::JumpUp},
    {1740, RouteInput::JumpDown},
    {1755, RouteInput::JumpUp},
    {1810, RouteInput::JumpDown},
    {1825, RouteInput::JumpUp},
    {1880, RouteInput::JumpDown},
    {1895, RouteInput::JumpUp},
    {1950, RouteInput::FireUp},
    {1955, RouteInput::Pointer, 1000, 20},
    {2056, RouteInput::RightDown},  // onto the pudding, which bounces the player up on the raised ground
    {2117, RouteInput::JumpDown},
    {2132, RouteInput::JumpUp},
    {2286, RouteInput::JumpDown},  // off its far end onto the first moving platform
    {2301, RouteInput::JumpUp},
    {2372, RouteInput::RightUp},
    {2750, RouteInput::RightDown},  // across to the second platform once the two have come close
    {2790, RouteInput::JumpDown},
    {2805, RouteInput::JumpUp},
    {2858, RouteInput::RightUp},
    {2955, RouteInput::Pointer, 600, 180},  // at the popping enemy high beyond the gap, out of its sight
    {2960, RouteInput::FireDown},
    {3100, RouteInput::Pointer, 712, 270},  // then at the one on the ground there
    {3250, RouteInput::FireUp},
    {3255, RouteInput::Pointer, 1000, 20},
    {3525, RouteInput::RightDown},  // their bursts spent, a jump down to the ground
    {3545, RouteInput::JumpDown},
    {3560, RouteInput::JumpUp},
    {3694, RouteInput::RightUp},  // a block against the wall that stands 243 above the ground
    {3695, RouteInput::Pointer, 700, 384},
    {3696, RouteInput::BlockDown},
    {3760, RouteInput::BlockUp},
    {3760, RouteInput::LeftDown},  // back for a second one, carried over the first in a jump and dropped there
    {3798, RouteInput::LeftUp},
    {3800, RouteInput::BlockDown},
    {3865, RouteInput::RightDown},
    {3870, RouteInput::JumpDown},
    {3885, RouteInput::JumpUp},
    {3904, RouteInput::BlockUp},
    {3950, RouteInput::RightUp},
    {3990, RouteInput::RightDown},  // up the blocks, over the wall and past the second flag
    {3992, RouteInput::JumpDown},
    {4007, RouteInput::JumpUp},
    {4102, RouteInput::RightUp},
    {4104, RouteInput::Pointer, 712, 31},  // at the popping enemy beyond the gap, out of its sight
    {4110, RouteInput::FireDown},
    {4300, RouteInput::FireUp},
    {4300, RouteInput::RightDown},  // down on the first fixed platform and across to the second
    {4302, RouteInput::Pointer, 1000, 20},
    {4390, RouteInput::JumpDown},
    {4405, RouteInput::JumpUp},
    {4450, RouteInput::RightUp},
    {4462, RouteInput::Pointer, 712, 140},  // jumping, at the popping enemy by the third platform's way
    {4465, RouteInput::FireDown},
    {4465, RouteInput::JumpDown},
    {4660, RouteInput::FireUp},
    {4660, RouteInput::JumpUp},
    {4662, RouteInput::Pointer, 1000, 20},
    {4825, RouteInput::RightDown},  // onto the third moving platform
    {4845, RouteInput::JumpDown},
    {4860, RouteInput::JumpUp},
    {4885, RouteInput::RightUp},
    {4962, RouteInput::Pointer, 712, 134},  // at the lollipop on the far wall
    {4965, RouteInput::FireDown},
    {5100, RouteInput::FireUp},
    {5102, RouteInput::Pointer, 1000, 20},
    {5740, RouteInput::RightDown},  // off the platform's end onto the wall, along the stick and into the goal
    {5770, RouteInput::JumpDown},
    {5785, RouteInput::JumpUp},
    {5900, RouteInput::JumpDown},
    {5915, RouteInput::JumpUp},
};

class Stage3Route : public StageScene {
protected:
    // Runs the route's inputs up to and including frame `last`. As in the program, the frame after the level's
    // build measures no time yet, so frame n runs the (n-1)-th update.
    void PlayUntil(int last)
    {
        while (frame < last) {
            ++frame;
            for (const RouteInput& input : Route) {
                if (input.frame == frame)
                    Apply(input);
            }
            if (frame >= 2)
                Step();
        }
    }

    void Apply(const RouteInput& input)
    {
        switch (input.kind) {
        case RouteInput::RightDown:
        case RouteInput::RightUp:
            Hold(RightKey, input.kind == RouteInput::RightDown);
            break;
        case RouteInput::LeftDown:
        case RouteInput::LeftUp:
            Hold(LeftKey, input.kind == RouteInput::LeftDown);
            break;
        case RouteInput::JumpDown:
        case RouteInput::JumpUp:
            Hold(JumpKey, input.kind == RouteInput::JumpDown);
            break;
        case RouteInput::Pointer:
            backend.GetInput().SetCursor(input.x, input.y);
            break;
        case RouteInput::FireDown:
        case RouteInput::FireUp:
            HoldLeftButton(input.kind == RouteInput::FireDown);
            break;
        case RouteInput::BlockDown:
        case RouteInput::BlockUp:
            backend.GetInput().SetKeyDown(PAL::VirtualKey::RightButton, input.kind == RouteInput::BlockDown);
            break;
        }
    }

    int frame = 0;
};

TEST_F(Stage3Route, ThePlayerWalksTheStageFromItsStartToTheGoal)
{
    // Built as the play tool builds it: the game on the stage, the play's seed, then the frame that builds the
    // level.
    game = new MyGame(new MyLevelFactory(), MyGame::GameSettings(), Stage3);
    PAL::SeedRandom(1);
    backend.GetInput().SetClientRect(game->GetMouse()->GetWindow(), 0, 0, WindowWidth, WindowHeight);
    backend.GetInput().SetCursor(Route[0].x, Route[0].y);
    game->Frame();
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
