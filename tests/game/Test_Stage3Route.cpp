// Stage 3's opening, played on its real content through the game's level factory, frame by frame with the keys,
// pointer and buttons a player would use; the same inputs at the same frames as the scripted play
// tests/plays/stage3_route.play. Shots knock the lollipop on the pit's left wall over so that it lies across the
// spikes, and the player crosses on it and walks on to the closed door; shots press the bobbing switch, which stops
// and lifts the door; the player walks under the door past the first checkpoint and back out of the popping enemy's
// sight.

#include "StageScene.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_checkpointFlag.h"
#include "game/Sugarloom_playerClass.h"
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

TEST_F(Stage3Route, ThePlayerCrossesTheToppledLollipopOpensTheDoorAndRaisesTheFirstCheckpoint)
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
}

}  // namespace
