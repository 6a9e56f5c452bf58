// A whole stage frame once warm: the player walking with its push every update, an awake pudding pushing after a
// shot, a moving platform and the rotating trap on its hinge, updated and drawn with the HUD. The pushes allocate
// nothing; what a frame still allocates is named below.
#include "EnemyScene.h"
#include "EnemyStage.h"
#include "MechanismStage.h"
#include "tests/support/AllocationCounter.h"

#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Sprite.h"
#include "game/enemies/Sugarloom_puddingEnemy.h"
#include "game/mechanisms/Sugarloom_movingPlatformClass.h"
#include "game/mechanisms/Sugarloom_rotatingTrap.h"
#include "game/player/Sugarloom_playerClass.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace PlayerTest;
using MechanismTest::Animations;
using MechanismTest::Put;

// The heap blocks one update takes in a sanitizer build, where the small-block pools are off and every engine object
// and pooled string goes to the heap (outside sanitizer builds the pools serve them):
// - Core::String temporaries longer than the short-string buffer: the FPS text and the walk update's "velocity"
//   text (the contact tests by name, the player's and the two chocolate shots', compare string views and build
//   none);
// - the player's gravity, which playerClass::ResetForces makes anew every update (a lasting force: it stays an
//   object).
constexpr int StringTemporaries = 2;
constexpr int PlayerGravity = 1;
constexpr int PerFrame = StringTemporaries + PlayerGravity;
constexpr int CountedFrames = 30;

class StageFrameAllocations : public EnemyScene {
protected:
    // The stage without its win box (the player walks left past it) and with the cast above; the pudding awake.
    void StartCast()
    {
        StageSetup setup;
        setup.omit = {"winBox"};
        setup.extra = [&](Zantra::Level&, Zantra::Layer& layer) {
            pudding = PlacePudding(layer, -1200.0f);
            platform = MechanismTest::PutPlatform(layer, "movingPlatformLevel1_1", -600.0f, 300.0f);
            Put(layer, new Zantra::Sprite(Animations{MakeAnimation("dropTrap", 1)}), "dropPlatform2", -1000.0f, 500.0f);
            auto* trap = Put(layer, new rotatingTrap(Animations{MakeAnimation("spinPlatform", 2)}), "chocoPlatform2",
                             -1000.0f, 600.0f);
            AddCollision(*trap, layer, 74, 1, 0, {1, 2, 3}, true, 10.0f);
            AddBody(*trap, 1.0f, 0.0f);
        };
        Start(setup);
        StepUntilControl();
        pudding->awake = true;
        pudding->surprisePlayed = true;
        platform->StartHorizontal(40);
        // Hovering above the pudding, a little to its right and out of its mouth's reach: chased every update.
        bait = Shot(pudding->GetPositionX() + 200.0f, pudding->GetPositionY() + 150.0f);
        Hold(MyGame::DefaultLeftKey, true);
    }

    puddingEnemy* pudding = nullptr;
    movingPlatformClass* platform = nullptr;
    Core::Ptr<Zantra::Sprite> bait;
};

TEST_F(StageFrameAllocations, WalkingChasingAndMovingMechanismsAllocateOnlyTheNamedBlocks)
{
    if (!ZanTest::AllocationCounter::Available())
        GTEST_SKIP() << "allocations are counted through the AddressSanitizer build's hooks";
    StartCast();
    Step(60);
    const float playerX = Player()->GetPositionX();
    const float puddingX = pudding->GetPositionX();
    const float platformX = platform->GetPositionX();

    // The sound engine's threads allocate as they please; the frame is this thread's.
    ZanTest::AllocationCounter counter(ZanTest::AllocationCounter::ThisThread);
    Step(CountedFrames);
    const int allocations = counter.Stop();

    EXPECT_LT(Player()->GetPositionX(), playerX - 10.0f) << "the player walked";
    EXPECT_EQ(Player()->machine->GetCurrentStateName(), Core::String("Left"));
    EXPECT_NE(pudding->nearestDistance, puddingEnemy::SightRange) << "the pudding chased the shot";
    EXPECT_TRUE(pudding->awake);
    EXPECT_GT(std::fabs(pudding->GetPositionX() - puddingX), 0.5f) << "the pudding moved";
    EXPECT_NE(platform->GetPositionX(), platformX) << "the platform moved";
    EXPECT_EQ(allocations, CountedFrames * PerFrame);
}

}  // namespace
