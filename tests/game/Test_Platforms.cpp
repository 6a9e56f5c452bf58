// Moving platforms and the rotating trap on the code-built stage, with the real collision and physics engines.

#include "MechanismStage.h"

#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "game/Sugarloom_Names.h"
#include "game/mechanisms/Sugarloom_movingPlatformClass.h"
#include "game/mechanisms/Sugarloom_rotatingTrap.h"
#include "game/player/Sugarloom_playerClass.h"
#include "input/Input_KeyCodes.h"
#include "physics/Physics_ConstantForce.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_Forces.h"
#include "physics/Physics_JointHinge.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace PlayerTest;
using namespace MechanismTest;

constexpr int KeyW = Input::KeyCode::A + ('W' - 'A');

Math::Vector2D VelocityOf(const Zantra::GameObject& object)
{
    Math::Vector2D velocity(99.0f, 99.0f);
    EXPECT_TRUE(object.GetVelocity(velocity));
    return velocity;
}

// ---- Moving platforms ----

struct VelocityCase {
    const char* what;
    bool wave, diagonal, mirrored, outbound;
    float phase;
    Math::Vector2D expected;
};

TEST(MovingPlatformRows, EachPathKindHasItsOutboundAndReturningVelocity)
{
    const VelocityCase cases[] = {
        {"straight out", false, false, false, true, 0.5f, {2.0f, 0.0f}},
        {"straight back", false, false, false, false, 0.5f, {-2.0f, 0.0f}},
        {"wave out", true, false, false, true, 0.5f, {2.0f, 5.0f * std::sin(0.5f)}},
        {"wave back", true, false, false, false, 4.0f, {-2.0f, 5.0f * std::sin(4.0f)}},
        {"diagonal out", false, true, false, true, 0.5f, {2.0f, 2.0f}},
        {"diagonal back", false, true, false, false, 0.5f, {-2.0f, -2.0f}},
        {"mirrored out", false, false, true, true, 1.0f, {-2.0f, 5.0f * std::sin(1.0f)}},
        {"mirrored back", false, false, true, false, 1.0f, {2.0f, 5.0f * std::sin(1.0f)}},
    };
    for (const VelocityCase& c : cases) {
        SCOPED_TRACE(c.what);
        Core::Ptr<movingPlatformClass> platform(new movingPlatformClass());
        platform->wave = c.wave;
        platform->diagonal = c.diagonal;
        platform->mirrored = c.mirrored;
        platform->outbound = c.outbound;
        platform->returning = !c.outbound;
        platform->phase = c.phase;
        const Math::Vector2D velocity = platform->PathVelocity();
        EXPECT_FLOAT_EQ(velocity.x, c.expected.x);
        EXPECT_FLOAT_EQ(velocity.y, c.expected.y);
    }
}

class MovingPlatforms : public PlayerScene {
protected:
    movingPlatformClass& Platform(const char* name) const { return *Find<movingPlatformClass>(name); }
};

TEST_F(MovingPlatforms, AStartedPlatformShuttlesBetweenItsEndsAndTheMirroredOneFollowsLeftward)
{
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
               PutPlatform(layer, "movingPlatformLevel1_1", -1500.0f, 300.0f);
               PutPlatform(layer, "movingPlatformLevel3_1", -1000.0f, 600.0f);
               PutPlatform(layer, "movingPlatformLevel3_2", -500.0f, 600.0f);
           }});
    Step();
    movingPlatformClass& straight = Platform("movingPlatformLevel1_1");
    movingPlatformClass& leader = Platform("movingPlatformLevel3_1");
    movingPlatformClass& follower = Platform("movingPlatformLevel3_2");
    EXPECT_EQ(VelocityOf(straight).x, 0.0f) << "idle";
    constexpr std::int32_t Length = 15;  // units: half a second each way at 2 x 15 units per second
    straight.StartHorizontal(Length);
    leader.StartWave(250);
    Step();
    EXPECT_TRUE(follower.active && follower.mirrored) << "it starts in its first update after the leader";

    // Out at +2, back at -2 from the far end, out again from the start end; never past an end by more than
    // one frame of motion.
    const float start = -1500.0f;
    const float frame = 2.0f * MyGame::PhysicsScale * FrameSeconds;
    int turns = 0;
    float previous = VelocityOf(straight).x;
    EXPECT_EQ(previous, 2.0f);
    float farthest = start;
    float nearest = start + Length;
    for (int i = 0; i < 75; ++i) {
        Step();
        const Math::Vector2D velocity = VelocityOf(straight);
        EXPECT_EQ(velocity.y, 0.0f);
        EXPECT_EQ(std::fabs(velocity.x), 2.0f);
        farthest = std::max(farthest, straight.GetPositionX());
        if (turns == 1)
            nearest = std::min(nearest, straight.GetPositionX());
        turns += velocity.x != previous ? 1 : 0;
        previous = velocity.x;
    }
    EXPECT_EQ(turns, 2);
    EXPECT_GE(farthest, start + Length);
    EXPECT_LE(farthest, start + Length + frame + 1e-3f);
    EXPECT_LE(nearest, start);
    EXPECT_GE(nearest, start - frame - 1e-3f);
    EXPECT_EQ(VelocityOf(follower).x, -2.0f) << "leftward first";
    // The leader's wave: its vertical velocity is 5 sin(phase), the phase advancing 0.7 a second.
    EXPECT_NEAR(leader.phase, 77.0f * FrameSeconds * movingPlatformClass::PhaseRate, 1e-5f);
    EXPECT_NEAR(VelocityOf(leader).y, 5.0f * std::sin(leader.phase), 1e-4f);
}

// The player stands on "movingPlatformLevel1_4", laid under its start so that its top is just below the
// player's feet; the touch starts the platform, which mounts the player and carries it to the right.
enum class Release { JumpKeyDown, Death };

class PlatformRelease : public MovingPlatforms, public ::testing::WithParamInterface<Release> {};

TEST_P(PlatformRelease, APlatformCarriesThePlayerUntilAJumpKeyDownOrDeath)
{
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
               PutPlatform(layer, "movingPlatformLevel1_4", StartX, StartY - 57.0f - 31.0f);
           }});
    ASSERT_LT(StepUntil([&] { return Player()->GetMountSupport() != nullptr; }, 30), 30);
    movingPlatformClass& platform = Platform("movingPlatformLevel1_4");
    EXPECT_TRUE(platform.active && platform.carrying);
    EXPECT_EQ(platform.distance, movingPlatformClass::TouchDistance);
    EXPECT_EQ(Player()->GetMountSupport(), &platform);
    const float playerX = Player()->GetPositionX();
    const float platformX = platform.GetPositionX();
    Step(20);
    EXPECT_GT(platform.GetPositionX(), platformX + 5.0f);
    EXPECT_NEAR(Player()->GetPositionX() - playerX, platform.GetPositionX() - platformX, 1.0f) << "carried";

    if (GetParam() == Release::JumpKeyDown) {
        // Released in the update the key goes down; a held key releases nothing more, so the player, still on
        // the platform, is carried again.
        Hold(KeyW, true);
        Step();
        EXPECT_FALSE(platform.carrying);
        EXPECT_EQ(Player()->GetMountSupport(), nullptr);
        Step();
        EXPECT_TRUE(platform.carrying);
        EXPECT_EQ(Player()->GetMountSupport(), &platform);
        Hold(KeyW, false);
        Step();
        Hold(KeyW, true);
    } else {
        Player()->machine->SetState("Dead");
    }
    Step();
    EXPECT_FALSE(platform.carrying);
    EXPECT_EQ(Player()->GetMountSupport(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Mechanisms, PlatformRelease, ::testing::Values(Release::JumpKeyDown, Release::Death),
                         [](const ::testing::TestParamInfo<Release>& info) {
                             return info.param == Release::JumpKeyDown ? std::string("JumpKeyDown")
                                                                       : std::string("Death");
                         });

// ---- The rotating trap ----

class RotatingTrap : public PlayerScene {
protected:
    // The anchor "dropPlatform2" at anchor, the trap wherever the content put it.
    void Build(Math::Vector2D anchorAt)
    {
        anchor = anchorAt;
        Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
                   Put(layer, new Zantra::Sprite(Animations{MakeAnimation("dropTrap", 1)}), "dropPlatform2", anchorAt.x,
                       anchorAt.y);
                   auto* trap = Put(layer, new rotatingTrap(Animations{MakeAnimation("spinPlatform", 2)}),
                                    "chocoPlatform2", -1000.0f, 600.0f);
                   AddCollision(*trap, layer, 74, 1, 0, {1, 2, 3}, true, 10.0f);
                   AddBody(*trap, 1.0f, 0.0f);
               }});
        Step();
    }
    rotatingTrap& Trap() const { return *Find<rotatingTrap>("chocoPlatform2"); }
    // Turns the trap about its hinge, as a load would, leaving the hinge where it is.
    void TurnAboutHinge(float degrees)
    {
        const Math::Vector2D hinge(anchor.x - 200.0f, anchor.y + 25.0f);
        const float radians = degrees * 3.14159265f / 180.0f;
        const Math::Vector2D arm(-65.0f, 7.0f);  // from the hinge to the centre, level
        Trap().SetOldPosition(Math::Vector2D(hinge.x + arm.x * std::cos(radians) - arm.y * std::sin(radians),
                                             hinge.y + arm.x * std::sin(radians) + arm.y * std::cos(radians)));
        Trap().SetOldRotationAngle(degrees);
    }
    // A dropped block, falling from just above the trap's top face, offset from its centre (left of the hinge).
    Zantra::Sprite* DropBlock(float offset = -40.0f)
    {
        Zantra::Layer& layer = *Game().GetCurrentLevel()->GetLayer(1);
        auto* block = Put(layer, new Zantra::Sprite(Animations{MakeAnimation("chocoBlock", 1)}), "_chocoBlock",
                          Trap().GetPositionX() + offset, Trap().GetPositionY() + 9.0f + 37.0f + 2.0f);
        AddCollision(*block, layer, 50, 1, 3, {0, 1, 2, 3}, true);
        AddBody(*block, 0.5f, playerClass::StartGravity);
        return block;
    }
    [[nodiscard]] float Mass() const
    {
        Physics2D::MassProperties mass;
        EXPECT_TRUE(Trap().GetMassProperties(mass));
        return mass.GetMass();
    }

    Math::Vector2D anchor;
};

TEST_F(RotatingTrap, ItHangsOnItsHingeHoldsLevelBelowOneDegreeAndTurnsFreelyFromThere)
{
    Build({-1000.0f, 500.0f});
    rotatingTrap& trap = Trap();
    // Hinge 200 left of and 25 above the anchor; the platform 65 left of and 7 above the hinge.
    EXPECT_NEAR(trap.GetPositionX(), -1000.0f - 265.0f, 1e-3f);
    EXPECT_NEAR(trap.GetPositionY(), 500.0f + 32.0f, 1e-3f);
    Physics2D::MassProperties mass;
    ASSERT_TRUE(trap.GetMassProperties(mass));
    EXPECT_EQ(mass.GetMass(), rotatingTrap::Mass);
    EXPECT_EQ(mass.GetInertia(), rotatingTrap::Inertia);
    const Physics2D::PhysicsEngine& physics = *Game().GetPhysicsEngine();
    int hinges = 0;
    for (const Core::Ptr<Physics2D::Joint>& joint : physics.GetJoints()) {
        const auto* hinge = dynamic_cast<const Physics2D::JointHinge*>(joint.Get());
        if (hinge == nullptr)
            continue;
        ++hinges;
        EXPECT_EQ(hinge->GetAngleLimit(), rotatingTrap::HingeAngle);
        EXPECT_EQ(hinge->GetBody1(), physics.GetRigidBody(trap.GetPhysicsId()).Get());
    }
    EXPECT_EQ(hinges, 1);

    // Below one degree whatever turned it is undone every update.
    trap.SetAngularVelocity(120.0f);
    trap.SetVelocity(Math::Vector2D(0.0f, 3.0f));
    Step(3);
    EXPECT_LT(std::fabs(trap.GetRotationAngle()), 1.0f);
    float spin = 99.0f;
    ASSERT_TRUE(trap.GetAngularVelocity(spin));
    EXPECT_EQ(spin, 0.0f);
    EXPECT_NEAR(VelocityOf(trap).y, 0.0f, 1e-4f);

    // From one degree on its velocities are left to the physics engine.
    trap.SetRotationAngle(1.0f);
    trap.SetAngularVelocity(60.0f);
    trap.Update(FrameSeconds);
    ASSERT_TRUE(trap.GetAngularVelocity(spin));
    EXPECT_NEAR(spin, 60.0f, 1e-3f);
    trap.SetRotationAngle(-3.0f);
    trap.Update(FrameSeconds);
    ASSERT_TRUE(trap.GetAngularVelocity(spin));
    EXPECT_EQ(spin, 0.0f) << "negative angles count as below one degree";
}

TEST_F(RotatingTrap, ABlockLocksItBelowFiveDegreesUntilTheBlockLeaves)
{
    Build({-1000.0f, 500.0f});
    Core::Ptr<Zantra::Sprite> block(DropBlock());
    ASSERT_LT(StepUntil([&] { return Trap().locked; }, 20), 20);
    EXPECT_LT(Trap().GetRotationAngle(), rotatingTrap::LockAngle);
    EXPECT_EQ(Trap().GetCurrentFrameIndex(), rotatingTrap::FrameLocked);
    EXPECT_EQ(Mass(), 0.0f) << "immovable";
    const float angle = Trap().GetRotationAngle();
    for (int i = 0; i < 10; ++i) {
        Step();
        EXPECT_TRUE(Trap().locked) << "while the block lies on it, though reported every other frame: " << i;
    }
    EXPECT_EQ(Trap().GetRotationAngle(), angle) << "held where it was locked";

    block->Destroy();
    Step(3);
    EXPECT_FALSE(Trap().locked);
    EXPECT_EQ(Trap().GetCurrentFrameIndex(), rotatingTrap::FrameFree);
    EXPECT_EQ(Mass(), rotatingTrap::Mass);

    // Turned past five degrees, a block no longer locks it.
    TurnAboutHinge(6.0f);
    block = DropBlock();
    Step(10);
    EXPECT_TRUE(Trap().GetCollisionData().IsCollidedWithSprite(Names::ChocoBlock, true) ||
                block->GetPositionY() < Trap().GetPositionY() + 48.0f)
        << "the block has reached the trap";
    EXPECT_FALSE(Trap().locked);
    EXPECT_EQ(Mass(), rotatingTrap::Mass);
    block = nullptr;
}

// The player dropped onto the trap from just above it, beside the block: first while the block locks the trap,
// then once the block has gone. (A contact is found as shapes come to cross, not when they already cross.)
TEST_F(RotatingTrap, ItPushesThePlayerTowardNegativeXWhileFreeAndNotWhileLocked)
{
    Build({-1000.0f, 500.0f});
    const auto pushes = [&] {
        const Core::Ptr<Physics2D::RigidBody> body = Game().GetPhysicsEngine()->GetRigidBody(Player()->GetPhysicsId());
        int count = 0;
        for (std::size_t i = 0; i < body->GetForces().GetSlotCount(); ++i) {
            const auto* push = dynamic_cast<const Physics2D::ConstantForce*>(body->GetForces().GetForce(i));
            count += push != nullptr && push->GetVector().x == rotatingTrap::PushForce && push->GetVector().y == 0.0f &&
                     push->GetTimeToLive() == rotatingTrap::PushSeconds;
        }
        return count;
    };
    const auto touching = [&](const char* name) {
        return Trap().GetCollisionData().IsCollidedWithSprite(Core::String(name), true);
    };
    const auto ontoTheTrap = [&] {
        // The player's feet reach 57 units below its centre, the trap's top face 9 above its own.
        Player()->SetOldPosition(
            Math::Vector2D(Trap().GetPositionX() + 80.0f, Trap().GetPositionY() + 9.0f + 57.0f + 2.0f));
        Player()->SetVelocity(Math::Vector2D(0.0f, 0.0f));
        ASSERT_LT(StepUntil([&] { return touching("playerObject"); }, 20), 20);
    };

    Core::Ptr<Zantra::Sprite> block(DropBlock());
    ASSERT_LT(StepUntil([&] { return Trap().locked && touching("_chocoBlock"); }, 20), 20);
    ontoTheTrap();
    ASSERT_TRUE(Trap().locked);
    int before = pushes();
    Trap().Update(FrameSeconds);
    EXPECT_EQ(pushes(), before) << "locked";

    block->Destroy();
    block = nullptr;
    ASSERT_LT(StepUntil([&] { return !Trap().locked; }, 5), 5);
    ontoTheTrap();
    before = pushes();
    Trap().Update(FrameSeconds);
    EXPECT_EQ(pushes(), before + 1) << "free";
}

}  // namespace
