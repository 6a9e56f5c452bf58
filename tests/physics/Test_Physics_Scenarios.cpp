// Whole scenes through both passes of the engine at the game's settings, contacts from known geometry.

#include "tests/physics/PhysicsTestScenes.h"

#include "physics/Physics_JointHinge.h"
#include "physics/Physics_JointNail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using PhysicsTestScenes::BoxWorld;

// The scenes run at 60 frames to the second, so 600 frames are ten seconds.
constexpr int TenSeconds = 600;  // frames
constexpr int FiveSeconds = 300;
constexpr float HalfSize = 10.0f;

float Distance(const Math::Vector2D& a, const Math::Vector2D& b)
{
    return (a - b).Length();
}

// The box drops from 100 to a centre height of 10, its half size above the floor. The first 240
// frames let it land; the next 600 are measured against the position it had then, not against the
// frame before, so slow creep adds up and is caught as well as a jolt.
TEST(PhysicsScenario, BoxFallsRestsOnTheFloorAndStays)
{
    BoxWorld world;
    world.AddBox(Math::Vector2D(0.0f, 100.0f), HalfSize, HalfSize, 1.0f, 0.0f);
    float lowest = 1e9f;
    for (int frame = 0; frame < 240; ++frame) {
        world.Step();
        lowest = std::min(lowest, world.Body(0)->GetPosition().y);
    }
    // With a half size of 10, a centre at 9.5 means half a unit of overlap, and that limit holds
    // even on the frame of impact.
    EXPECT_GT(lowest, HalfSize - 0.5f) << "never sinks far into the floor";
    const Math::Vector2D rest = world.Body(0)->GetPosition();
    EXPECT_NEAR(rest.y, HalfSize, 0.1f);
    for (int frame = 0; frame < TenSeconds; ++frame) {
        world.Step();
        ASSERT_LT(Distance(world.Body(0)->GetPosition(), rest), 0.01f) << "frame " << frame;
    }
}

TEST(PhysicsScenario, NailedBodyHangsWhereItWasNailed)
{
    // The game nails an enemy to the point 150 below it, on a body id that names nothing (the world).
    BoxWorld world(-1000.0f);
    const Math::Vector2D start(50.0f, 300.0f);
    const std::uint32_t id = world.AddBox(start, HalfSize, HalfSize, 1.0f, 0.0f);
    // The nail sits at (50, 150) while the body starts at (50, 300). An inertia of 0 keeps the
    // body from turning, so holding the nailed point still holds the centre still too.
    ASSERT_NE(world.engine->AddJoint(id, 99, new Physics2D::JointNail(start - Math::Vector2D(0.0f, 150.0f), 0.5f)),
              nullptr);
    for (int frame = 0; frame < TenSeconds; ++frame) {
        world.Step();
        ASSERT_LT(Distance(world.Body(0)->GetPosition(), start), 0.5f) << "frame " << frame;
    }
}

TEST(PhysicsScenario, NailedBodyThatCanTurnSwingsOnItsNail)
{
    BoxWorld world(-1000.0f);
    const Math::Vector2D anchor(0.0f, 0.0f);
    // An inertia of 100 lets this body turn. It is released level with the anchor and 100 to its
    // right, so its centre should follow a circle of radius 100 whose bottom is at y = -100.
    const std::uint32_t id = world.AddBox(Math::Vector2D(100.0f, 0.0f), HalfSize, HalfSize, 1.0f, 100.0f);
    world.engine->AddJoint(id, 0, new Physics2D::JointNail(anchor, 0.5f));
    float lowest = 0.0f;
    for (int frame = 0; frame < TenSeconds; ++frame) {
        world.Step();
        const Math::Vector2D centre = world.Body(0)->GetPosition();
        // Checking the radius on each frame catches a nail that stretches in mid-swing.
        ASSERT_NEAR(Distance(centre, anchor), 100.0f, 2.0f) << "frame " << frame;
        lowest = std::min(lowest, centre.y);
    }
    EXPECT_LT(lowest, -90.0f) << "it swung down through the bottom";
}

TEST(PhysicsScenario, HingeStopsAtItsLimitsBothWays)
{
    for (float spin : {200.0f, -200.0f}) {
        BoxWorld world(-1000.0f);
        // With no mass but an inertia of 1 the body can turn but not travel, and the hinge sits at
        // its centre.
        const std::uint32_t id = world.AddBox(Math::Vector2D(0.0f, 0.0f), HalfSize, HalfSize, 0.0f, 1.0f);
        world.engine->AddJoint(id, 0, new Physics2D::JointHinge(Math::Vector2D(0.0f, 0.0f), 40.0f, 1.0f));
        world.engine->SetRigidBodyAngularVelocity(id, spin);
        float furthest = 0.0f;
        for (int frame = 0; frame < TenSeconds; ++frame) {
            world.Step();
            const float angle = world.Body(0)->GetOrientation();
            // The limit is 40 either way: no frame may reach 41, and the furthest angle must
            // exceed 39, or a hinge that never let the body turn would pass too.
            ASSERT_LT(std::fabs(angle), 41.0f) << "frame " << frame << " spin " << spin;
            furthest = std::max(furthest, std::fabs(angle));
        }
        EXPECT_GT(furthest, 39.0f) << spin;
        // The last angle must have the sign of the spin, so a body thrown back across zero by its
        // stop fails.
        EXPECT_EQ(std::signbit(world.Body(0)->GetOrientation()), std::signbit(spin));
    }
}

TEST(PhysicsScenario, TwoBoxesStack)
{
    BoxWorld world;
    world.AddBox(Math::Vector2D(0.0f, HalfSize), HalfSize, HalfSize, 1.0f, 0.0f);
    // The upper box rests with its centre at 30 and starts at 50, so it falls 20. It is also 3 to
    // the side, an offset the landing has to keep.
    world.AddBox(Math::Vector2D(3.0f, 3.0f * HalfSize + 20.0f), HalfSize, HalfSize, 1.0f, 0.0f);
    for (int frame = 0; frame < 300; ++frame)
        world.Step();
    const Math::Vector2D lower = world.Body(0)->GetPosition();
    const Math::Vector2D upper = world.Body(1)->GetPosition();
    EXPECT_NEAR(lower.y, HalfSize, 0.2f);
    EXPECT_NEAR(upper.y, 3.0f * HalfSize, 0.4f);
    EXPECT_NEAR(upper.x - lower.x, 3.0f, 0.5f);
    for (int frame = 0; frame < TenSeconds; ++frame) {
        world.Step();
        ASSERT_LT(Distance(world.Body(0)->GetPosition(), lower), 0.05f) << "frame " << frame;
        ASSERT_LT(Distance(world.Body(1)->GetPosition(), upper), 0.05f) << "frame " << frame;
    }
}

TEST(PhysicsScenario, EnergyDoesNotGrowInARestingStack)
{
    BoxWorld world;
    // The centres are at 10, 30 and 50, so the boxes start just touching and have no drop between
    // them to settle.
    for (int level = 0; level < 3; ++level)
        world.AddBox(Math::Vector2D(0.0f, HalfSize + 2.0f * HalfSize * level), HalfSize, HalfSize, 1.0f, 0.0f);
    for (int frame = 0; frame < 120; ++frame)
        world.Step();
    const double settled = world.Energy();
    double highest = settled;
    for (int frame = 0; frame < FiveSeconds; ++frame) {
        world.Step();
        highest = std::max(highest, world.Energy());
    }
    // The slack is a thousandth of the settled energy; fabs keeps it positive should that energy
    // be negative.
    EXPECT_LE(highest, settled + 1e-3 * std::fabs(settled));
}

TEST(PhysicsScenario, SameSceneTwiceGivesTheSameBits)
{
    // Each call builds its own world, so state left over from the first run would show up as a
    // difference in the second.
    auto run = []() {
        BoxWorld world;
        world.AddPyramid(4, HalfSize);
        world.AddBox(Math::Vector2D(20.0f, 200.0f), HalfSize, HalfSize, 2.0f, 50.0f);
        for (int frame = 0; frame < 90; ++frame)
            world.Step();
        std::vector<float> state;
        for (std::size_t i = 0; i < world.boxes.size(); ++i) {
            const Physics2D::RigidBody* body = world.Body(i);
            state.insert(state.end(), {body->GetPosition().x, body->GetPosition().y, body->GetOrientationRadians(),
                                       body->GetVelocity().x, body->GetVelocity().y});
        }
        return state;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // memcmp sees bits, so 0.0 and -0.0 differ here though they compare equal as floats. The sizes
    // are asserted first because the length is taken from the first vector alone.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
