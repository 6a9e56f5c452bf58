// The last stage's boss, its doors and the ending switches on the code-built stage with the real collision and
// physics engines, update by update at 1/60 s. The stage level's opening is not built here: the tests set the
// boss's `active` flag themselves.

#include "EnemyScene.h"

#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "game/Sugarloom_Names.h"
#include "game/enemies/Sugarloom_gigaPudding.h"
#include "game/mechanisms/Sugarloom_finalDoorClass.h"
#include "game/mechanisms/Sugarloom_finishButton.h"
#include "game/mechanisms/Sugarloom_platfromExtendVertical.h"
#include "input/Input_KeyCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using namespace PlayerTest;

// Counted on from A, which needs the letters' key codes to run in sequence: D is A plus 3.
constexpr int KeyD = Input::KeyCode::A + ('D' - 'A');
constexpr float BossY = 60.0f;

class Boss : public EnemyScene {
protected:
    // The velocity the boss chases with from where it stands now: its speed times the x of the unit vector to
    // the player.
    [[nodiscard]] float ChaseVelocity(const gigaPudding& boss) const
    {
        // Read this before the update it predicts, since both bodies can move in that update. A
        // player 300 to the right and 400 up gives a unit x of 0.6, so the boss moves at 0.6 of
        // its speed.
        Math::Vector2D toPlayer = Player()->GetPosition() - boss.GetPosition();
        toPlayer.Normalize();
        return boss.chaseSpeed * toPlayer.x;
    }
    [[nodiscard]] static Math::Vector2D Velocity(const Zantra::GameObject& object)
    {
        Math::Vector2D velocity;
        EXPECT_TRUE(object.GetVelocity(velocity));
        return velocity;
    }
    static Zantra::Sprite* PlaceSign(Zantra::Layer& layer, const char* name, float x, float y)
    {
        auto* sign = new Zantra::Sprite({MakeAnimation(name, 1, 1.0f)});
        sign->SetName(Core::String(name));
        sign->SetPosition(x, y);
        layer.AddGameObject(sign, false, nullptr);
        return sign;
    }
};

TEST_F(Boss, ItChasesAtItsSpeedEatsADoorStandingStillAndRunsOnHalfAUnitFaster)
{
    gigaPudding* boss = nullptr;
    // Held by a Core::Ptr, unlike the boss, because the door is still read when it asks to be
    // destroyed.
    Core::Ptr<finalDoorClass> door;
    Start({{},
           [&](Zantra::Level&, Zantra::Layer& layer) {
               boss = PlaceBoss(layer, -1200.0f, BossY);
               door = PlaceFinalDoor(layer, "chocoDoor", -700.0f);
           }},
          FinalStage);
    Step();
    EXPECT_EQ(boss->chaseSpeed, gigaPudding::StartChaseSpeed);
    Step(10);
    EXPECT_EQ(Velocity(*boss).x, 0.0f) << "waiting until it is activated";
    boss->active = true;
    float expected = ChaseVelocity(*boss);
    Step();
    EXPECT_FLOAT_EQ(Velocity(*boss).x, expected);
    EXPECT_EQ(Velocity(*boss).y, 0.0f);

    // A count below the limit means the condition came true; the other waits here are checked the
    // same way.
    ASSERT_LT(StepUntil([&] { return boss->eating; }, 200), 200);
    EXPECT_EQ(boss->GetCurrentAnimationIndex(), gigaPudding::AnimationEating);
    // Eating, it stands still: no chase, no catch.
    const float eatingAt = boss->GetPositionX();
    int eatingFrames = 0;
    while (boss->eating && eatingFrames < 150) {
        ASSERT_EQ(Velocity(*boss).x, 0.0f) << eatingFrames;
        ASSERT_EQ(boss->GetPositionX(), eatingAt) << eatingFrames;
        Step();
        ++eatingFrames;
    }
    ASSERT_LT(eatingFrames, 150);
    // Seven frames of 0.2 s are 1.4 s, or 84 updates, which lies between the bounds of 80 and 150.
    EXPECT_GT(eatingFrames, 80) << "seven frames of 0.2 s";
    EXPECT_EQ(boss->chaseSpeed, gigaPudding::StartChaseSpeed + gigaPudding::ChaseSpeedPerDoor);
    EXPECT_EQ(boss->GetCurrentAnimationIndex(), gigaPudding::AnimationRunning);
    expected = ChaseVelocity(*boss);
    Step();
    EXPECT_FLOAT_EQ(Velocity(*boss).x, expected);

    // The door, open in its last frame, plays to its end and goes; the boss runs on through it.
    EXPECT_GT(door->GetCurrentFrameIndex(), 0) << "eaten";
    // While the door plays out, the boss passes through it without starting to eat again; a second
    // meal would raise the speed twice, which the check after the loop rules out.
    const int frames = StepUntil(
        [&] {
            EXPECT_FALSE(boss->eating);
            return door->IsDestroyRequested();
        },
        120);
    EXPECT_LT(frames, 120);
    EXPECT_EQ(boss->chaseSpeed, gigaPudding::StartChaseSpeed + gigaPudding::ChaseSpeedPerDoor);
    EXPECT_EQ(CountNamed("chocoDoor"), 0);
    door = nullptr;
}

TEST_F(Boss, CatchingThePlayerSetsItBackAThousandBehindThePlayerAtThePlayersHeight)
{
    gigaPudding* boss = nullptr;
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) { boss = PlaceBoss(layer, -400.0f, BossY); }}, FinalStage);
    Step();
    boss->active = true;
    Math::Vector2D player;
    const int frames = StepUntil(
        [&] {
            // Saved in the same check that sees the boss jump, so it is the position the set-back
            // is compared with. The boss starts at -400 and chases to the right, so an x below
            // -500 means it was set back.
            player = Player()->GetPosition();
            return boss->GetPositionX() < -500.0f;
        },
        100);
    ASSERT_LT(frames, 100);
    // Where the player stood when the boss looked, truncated toward zero.
    EXPECT_EQ(boss->respawnX, static_cast<std::int32_t>(player.x - gigaPudding::CatchSetBack));
    EXPECT_EQ(boss->respawnY, static_cast<std::int32_t>(player.y));
    // Whole numbers of this size are exact as floats, so plain equality holds.
    EXPECT_EQ(boss->GetPositionX(), static_cast<float>(boss->respawnX));
    EXPECT_EQ(boss->GetPositionY(), static_cast<float>(boss->respawnY));
    EXPECT_EQ(Velocity(*boss).x, 0.0f);
    EXPECT_TRUE(boss->active) << "and chases on";
}

// The player walks into the final door; the boss stands further back, or already past the door's approach.
// A door on the way is not touched by the boss's move.
struct FinalDoorCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    float bossX;
    // Whether the touch moves the boss to the catch-up point and activates it.
    bool broughtUp;
};

// Boss already brings the test base class, so the parameter comes from WithParamInterface;
// TestWithParam would bring that base a second time.
class FinalDoor : public Boss, public ::testing::WithParamInterface<FinalDoorCase> {};

TEST_P(FinalDoor, ThePlayersFirstTouchBringsABossFurtherBackToTheApproachAndSetsItChasing)
{
    const FinalDoorCase& c = GetParam();
    gigaPudding* boss = nullptr;
    finalDoorClass* final = nullptr;
    finalDoorClass* onTheWay = nullptr;
    StageSetup setup{{}, [&](Zantra::Level&, Zantra::Layer& layer) {
                         boss = PlaceBoss(layer, c.bossX, BossY);
                         // This door lies between the boss's -1000 and the final door at 5900, so
                         // a jump to the approach passes over it.
                         onTheWay = PlaceFinalDoor(layer, "chocoDoor", 3000.0f);
                         final = PlaceFinalDoor(layer, "chocoDoorFinal", 5900.0f);
                     }};
    setup.playerX = 5800.0f;
    Start(setup, FinalStage);
    StepUntilControl();
    EXPECT_FALSE(final->finalTriggered);
    Hold(KeyD, true);
    ASSERT_LT(StepUntil([&] { return final->finalTriggered; }, 60), 60);
    EXPECT_TRUE(final->moving);
    if (c.broughtUp) {
        // The boss is there by the end of the update in which the trigger shows, so its position
        // is compared exactly, before it can chase on.
        EXPECT_EQ(boss->GetPositionX(), finalDoorClass::BossCatchUpX);
        EXPECT_EQ(boss->GetPositionY(), finalDoorClass::BossCatchUpY);
        EXPECT_TRUE(boss->active);
    } else {
        EXPECT_EQ(boss->GetPositionX(), c.bossX);
        EXPECT_FALSE(boss->active);
    }
    // Three more updates give a contact with the door at 3000 time to show, as eating or as an
    // advanced frame.
    Step(3);
    EXPECT_FALSE(boss->eating);
    EXPECT_EQ(onTheWay->GetCurrentFrameIndex(), 0);
    EXPECT_FALSE(onTheWay->IsDestroyRequested());
}

// 5600 counts as past the approach, though it is still 300 short of the final door.
INSTANTIATE_TEST_SUITE_P(Boss, FinalDoor,
                         ::testing::Values(FinalDoorCase{"FurtherBack", -1000.0f, true},
                                           FinalDoorCase{"PastTheApproach", 5600.0f, false}),
                         [](const ::testing::TestParamInfo<FinalDoorCase>& info) { return info.param.name; });

TEST_F(Boss, ADoorThePlayerTouchesLiftsTwoUnitsAFrameForItsHalfRunThenLowersAsFarAndStays)
{
    finalDoorClass* door = nullptr;
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) { door = PlaceFinalDoor(layer, "chocoDoor", 120.0f); }},
          FinalStage);
    StepUntilControl();
    // Taken while the door is still at rest; it is the height the door must return to.
    const float closed = door->GetPositionY();
    Hold(KeyD, true);
    ASSERT_LT(StepUntil([&] { return door->moving; }, 60), 60);
    Hold(KeyD, false);
    // Frames of 1/60 s, added up as floats, until a half run has passed.
    int half = 0;
    for (float time = 0.0f; time < finalDoorClass::StartHalfRunSeconds; time += FrameSeconds)
        ++half;
    float previous = door->GetPositionY();
    // The update that set moving may already have lifted the door, and that step has to be counted
    // or up would come out one short.
    int up = previous > closed ? 1 : 0;
    int down = 0;
    // Both halves take 226 updates; the 20 more show that the door stays down.
    for (int frame = 0; frame < 2 * half + 20; ++frame) {
        Step();
        const float y = door->GetPositionY();
        if (y > previous) {
            ASSERT_EQ(down, 0) << "up, then down";
            ASSERT_EQ(y - previous, finalDoorClass::StartStep);
            ++up;
        } else if (y < previous) {
            ASSERT_EQ(previous - y, finalDoorClass::StartStep);
            ++down;
        }
        previous = y;
    }
    EXPECT_EQ(up, half);
    EXPECT_EQ(down, half);
    EXPECT_EQ(door->GetPositionY(), closed) << "back where it stood, for good";
    // 113 updates are about 1.88 s, so at two units each the door rises 226 units.
    EXPECT_EQ(half, 113);
    EXPECT_FALSE(door->IsDestroyRequested()) << "only the boss eats doors";
}

TEST_F(Boss, ItTiresAtTheFinalDoorAndTheEndingSignsAppear)
{
    gigaPudding* boss = nullptr;
    Zantra::Sprite* signs[2] = {};
    StageSetup setup{{}, [&](Zantra::Level&, Zantra::Layer& layer) {
                         boss = PlaceBoss(layer, 300.0f, BossY);
                         PlaceFinalDoor(layer, "chocoDoorFinal", 800.0f);
                         signs[0] = PlaceSign(layer, "defeatHim", 800.0f, 220.0f);
                         signs[1] = PlaceSign(layer, "walkAway", 1250.0f, 220.0f);
                     }};
    // The player stands beyond the door at 800, so the chase from 300 leads the boss into it.
    setup.playerX = 1300.0f;
    Start(setup, FinalStage);
    Step();
    EXPECT_FALSE(signs[0]->GetVisible());
    EXPECT_FALSE(signs[1]->GetVisible());
    boss->active = true;
    ASSERT_LT(StepUntil([&] { return boss->GetCurrentAnimationIndex() == gigaPudding::AnimationTired; }, 150), 150);
    EXPECT_TRUE(signs[0]->GetVisible());
    EXPECT_TRUE(signs[1]->GetVisible());
    // The boss's x must stay below 584, since 584 + 216 is 800.
    EXPECT_LT(boss->GetPositionX() + 216.0f, 800.0f) << "it stopped at the door";
    Step(20);
    EXPECT_EQ(boss->GetCurrentAnimationIndex(), gigaPudding::AnimationTired) << "held by the door";
    EXPECT_LT(boss->GetPositionX() + 216.0f, 800.0f);
}

// ---- The ending switches ----

// The player walks into the first switch; the other is then put at the player's feet.
struct EndingCase {
    const char* name;
    // Stands at x 80 in the player's way; the second waits at -1200 until the first has been
    // handled.
    const char* first;
    const char* second;
    bool bossTired;
    // EndingNone means the touch must change nothing, and the test then ends early.
    std::int32_t ending;
};

class EndingSwitches : public Boss, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingSwitches, TheFirstSwitchTouchedAfterTheBossTiresSetsItsEndingAndTheOtherDoesNothing)
{
    const EndingCase& c = GetParam();
    gigaPudding* boss = nullptr;
    finishButton* first = nullptr;
    finishButton* second = nullptr;
    platfromExtendVertical* platforms[2] = {};
    Zantra::Sprite* block = nullptr;
    Start({{},
           [&](Zantra::Level&, Zantra::Layer& layer) {
               boss = PlaceBoss(layer, -1500.0f, BossY);
               first = PlaceFinishButton(layer, c.first, 80.0f);
               second = PlaceFinishButton(layer, c.second, -1200.0f);
               platforms[0] = PlaceVerticalPlatform(layer, "platformLevel5_1", -1800.0f, 600.0f);
               platforms[1] = PlaceVerticalPlatform(layer, "platformLevel5_2", 1800.0f, 600.0f);
               block = PlaceSign(layer, "verticalBlock", -1000.0f, 290.0f);
           }},
          FinalStage);
    Step();
    // The animation index alone stands for tiredness here, so no final door is needed.
    if (c.bossTired)
        boss->SetCurrentAnimationIndex(gigaPudding::AnimationTired, false);
    // Active in every case, so an inactive boss later on is the switch's doing.
    boss->active = true;  // standing at the final door
    StepUntilControl();
    Hold(KeyD, true);
    // Waits for the contact itself and not for pressed, which stays false when the boss is not
    // tired. The Step after it lets the switch act on that contact.
    ASSERT_LT(StepUntil([&] { return first->GetCollisionData().IsCollidedWithSprite(Names::Player, true); }, 60), 60);
    Hold(KeyD, false);
    Step();
    const float bossY = boss->GetPositionY();
    EXPECT_EQ(Game().ending, c.ending);
    if (c.ending == MyGame::EndingNone) {
        EXPECT_FALSE(first->pressed);
        EXPECT_EQ(first->GetCurrentFrameIndex(), 0);
        EXPECT_TRUE(boss->active);
        Step(5);
        EXPECT_EQ(boss->GetPositionY(), bossY) << "no fall";
        return;
    }
    EXPECT_TRUE(first->pressed);
    EXPECT_EQ(first->GetCurrentFrameIndex(), finishButton::FramePressed);
    EXPECT_FALSE(boss->active);
    // As a std::string the name is compared by its text, not by address. Only the king switch is
    // expected to extend the platforms.
    const bool king = std::string(c.first) == "switchKing";
    EXPECT_EQ(platforms[0]->extending, king);
    EXPECT_EQ(platforms[1]->extending, king);

    // Its top across the edge of the player's circle: a shape wholly inside another touches nothing.
    second->SetPosition(Player()->GetPositionX() + 20.0f, SwitchOnFloorY);
    int touched = 0;
    for (int frame = 0; frame < 5; ++frame) {
        Step();
        // Adds one for each update with contact. Without a contact the unpressed second switch
        // would prove nothing.
        touched += second->GetCollisionData().IsCollidedWithSprite(Names::Player, true);
    }
    EXPECT_GT(touched, 0);
    EXPECT_LT(boss->GetPositionY(), bossY) << "it falls";
    EXPECT_FALSE(second->pressed);
    EXPECT_EQ(second->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(Game().ending, c.ending) << "the first touch counts";

    // The block rises 40 units a second until it stands above 305.
    ASSERT_LT(StepUntil([&] { return block->GetPositionY() > finishButton::BlockTopY; }, 40), 40);
    const float top = block->GetPositionY();
    // The last update can overshoot by one step of 40 / 60, about 0.67, so the top lies at most
    // near 305.67; 0.001 allows for rounding.
    EXPECT_LE(top, finishButton::BlockTopY + finishButton::BlockRiseSpeed * FrameSeconds + 0.001f);
    Step(3);
    EXPECT_EQ(block->GetPositionY(), top);
}

// The third case uses the first one's switches and differs only in the boss not being tired.
INSTANTIATE_TEST_SUITE_P(Boss, EndingSwitches,
                         ::testing::Values(EndingCase{"King", "switchKing", "switchExit", true, MyGame::EndingKing},
                                           EndingCase{"Exit", "switchExit", "switchKing", true, MyGame::EndingExit},
                                           EndingCase{"BeforeTheBossTires", "switchKing", "switchExit", false,
                                                      MyGame::EndingNone}),
                         [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

}  // namespace
