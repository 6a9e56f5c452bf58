// Stage 3's opening, played on its real content through the game's level factory, frame by frame with the keys,
// pointer and buttons a player would use; the same inputs at the same frames as the scripted play
// tests/plays/stage3_route.play. Shots knock the lollipop on the pit's left wall over so that it lies across the
// spikes, and the player crosses on it and walks on to the closed door; shots press the bobbing switch, which stops
// and lifts the door; the player walks under the door past the first checkpoint and back out of the popping enemy's
// sight. From there, jumping, it shoots the popping enemy down and waits out its burst, bounces off the sleeping
// pudding up on the raised ground, and rides the first moving platform and then the second.

#include "StageScene.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_checkpointFlag.h"
#include "game/Sugarloom_playerClass.h"
#include "game/Sugarloom_poppingEnemy.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "input/Input_KeyCodes.h"
#include "platform/PAL_Random.h"
#include "window/PAL_Input.h"

#include <gtest/gtest.h>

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

// One input at the start of a frame, counted as the play counts them: frame 0 builds the level.
struct RouteInput {
    int frame;
    enum Kind { RightDown, RightUp, LeftDown, LeftUp, JumpDown, JumpUp, Pointer, FireDown, FireUp } kind;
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
        }
    }

    int frame = 0;
};

TEST_F(Stage3Route, ThePlayerCrossesTheLollipopOpensTheDoorShootsThePopperAndRidesThePlatforms)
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
    const auto* flag = FindGameObject<checkpointFlag>("checkpointFlag");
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
    const auto* popper = FindGameObject<poppingEnemy>("poppingEnemy");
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
}

}  // namespace
