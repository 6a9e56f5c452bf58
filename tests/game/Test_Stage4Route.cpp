// Stage 4's opening, played on its real content through the game's level factory, frame by frame with the keys,
// pointer and buttons a player would use; the same inputs at the same frames as the scripted play
// tests/plays/stage4_route.play. The ground at the start ends at x 351; beyond it the floor is spike strips, two
// sleeping puddings lie on them, and the next floor starts at x 2376. The player runs off the ground growing a
// chocolate block beside it, bounces high off the puddings, lets the block go at the height of the bounce and
// lands on it where it rests on the spikes. (The play goes on to hold off the popping enemy's shots with the
// player's own, which needs the real window's pointer.)

#include "StageScene.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_playerClass.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "input/Input_KeyCodes.h"
#include "platform/PAL_Random.h"
#include "window/PAL_Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using StageTest::StageScene;

constexpr std::uint32_t Stage4 = 7;
constexpr int WindowWidth = 1024;
constexpr int WindowHeight = 768;
constexpr int RightKey = Input::KeyCode::A + ('D' - 'A');

// The spike strips' segment lies 8 above their centre line at y -202; a block of half height 37 rests on it.
constexpr float BlockOnSpikesY = -202.0f + 8.0f + 37.0f;
constexpr float StartGroundEndX = 351.0f;
constexpr float FirstPuddingX = 422.0f;
constexpr float SecondPuddingX = 552.0f;

// One input at the start of a frame, counted as the play counts them: frame 0 builds the level.
struct RouteInput {
    int frame;
    enum Kind { KeyDown, KeyUp, Pointer, RightDown, RightUp } kind;
    int x = 0;  // Pointer: window pixels, y from the top
    int y = 0;
};

// The route's inputs up to the landing; tests/plays/stage4_route.play holds the same at the same frames.
const std::vector<RouteInput> Route = {
    {100, RouteInput::KeyDown},            // run right once the opening fade has given control
    {150, RouteInput::Pointer, 900, 300},  // the pointer right of and above the player: blocks grow on its right
    {200, RouteInput::RightDown},          // at the ground's end: grow a block
    {330, RouteInput::RightUp},            // high over the puddings: let the block go
    {385, RouteInput::KeyUp},              // over the block: stop
};

class Stage4Route : public StageScene {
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
        case RouteInput::KeyDown:
            Hold(RightKey, true);
            break;
        case RouteInput::KeyUp:
            Hold(RightKey, false);
            break;
        case RouteInput::Pointer:
            backend.GetInput().SetCursor(input.x, input.y);
            break;
        case RouteInput::RightDown:
            backend.GetInput().SetKeyDown(PAL::VirtualKey::RightButton, true);
            break;
        case RouteInput::RightUp:
            backend.GetInput().SetKeyDown(PAL::VirtualKey::RightButton, false);
            break;
        }
    }

    int frame = 0;
};

TEST_F(Stage4Route, ThePlayerBouncesOffThePuddingsAndLandsOnTheBlockItDroppedOntoTheSpikes)
{
    // Built as the play tool builds it: the game on the stage, the play's seed, then the frame that builds the
    // level.
    game = new MyGame(new MyLevelFactory(), MyGame::GameSettings(), Stage4);
    PAL::SeedRandom(1);
    backend.GetInput().SetClientRect(game->GetMouse()->GetWindow(), 0, 0, WindowWidth, WindowHeight);
    backend.GetInput().SetCursor(1000, 20);
    game->Frame();
    playerClass* player = Player();
    ASSERT_NE(player, nullptr);

    // The player runs to the end of the ground and starts growing a block there.
    PlayUntil(199);
    EXPECT_TRUE(player->fadeInDone);
    EXPECT_GT(player->GetPositionX(), StartGroundEndX - 10.0f);
    EXPECT_LT(player->GetPositionX(), FirstPuddingX);
    EXPECT_NEAR(player->GetPositionY(), -93.0f, 1.0f);

    // Off the ground it falls onto the first pudding, which throws it up; the second throws it higher, over the
    // spikes, with the grown block beside it.
    float highest = player->GetPositionY();
    PlayUntil(329);
    for (int i = 0; i < 10; ++i) {
        PlayUntil(frame + 1);
        highest = std::max(highest, player->GetPositionY());
    }
    EXPECT_GT(player->GetPositionX(), SecondPuddingX);
    EXPECT_GT(highest, 100.0f) << "the puddings throw the player high";
    EXPECT_TRUE(player->GetVisible());
    const Zantra::Sprite* block = FindGameObject<Zantra::Sprite>("_chocoBlock");
    ASSERT_NE(block, nullptr) << "the block was let go";
    EXPECT_EQ(FindGameObject<Zantra::Sprite>("tempchocoBlock"), nullptr);

    // The block comes to rest on the spike strips; the player lands on it and stands there, alive.
    PlayUntil(400);
    block = FindGameObject<Zantra::Sprite>("_chocoBlock");
    ASSERT_NE(block, nullptr);
    EXPECT_NEAR(block->GetPositionY(), BlockOnSpikesY, 1.0f);
    EXPECT_GT(block->GetPositionX(), SecondPuddingX + 200.0f);
    EXPECT_TRUE(player->GetVisible()) << "the player did not touch the spikes";
    EXPECT_NEAR(player->GetPositionY(), BlockOnSpikesY + 37.0f + 56.0f, 2.0f) << "standing on the block";
    EXPECT_NEAR(player->GetPositionX(), block->GetPositionX(), 60.0f);
    const float standingX = player->GetPositionX();
    PlayUntil(410);
    EXPECT_EQ(player->GetPositionX(), standingX);
    EXPECT_TRUE(player->GetVisible());
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
}

}  // namespace
