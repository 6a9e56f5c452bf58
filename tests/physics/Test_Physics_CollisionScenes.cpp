// Scenes through the real collision engine and a bridge made like the framework's.

#include "tests/physics/PhysicsCollisionScene.h"

#include "physics/Physics_JointHinge.h"
#include "physics/Physics_JointNail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace PhysicsCollisionScene;

// Counted in frames: 600 steps of FrameSeconds (1/60 s) make ten simulated seconds, so changing
// FrameSeconds changes the time this stands for.
constexpr int TenSeconds = 600;

float Distance(const Math::Vector2D& a, const Math::Vector2D& b)
{
    return (a - b).Length();
}

TEST(PhysicsWithCollision, BoxFallsOntoAFloorSegmentAndStaysThere)
{
    Scene scene;
    // The direction matters: running left to right puts the left normal upwards. With the ends
    // swapped the floor would face down, away from the box.
    scene.AddSegment(Math::Vector2D(-500.0f, 0.0f), Math::Vector2D(500.0f, 0.0f));
    const Sprite& box = scene.AddBox(Math::Vector2D(0.0f, 100.0f), 1.0f, 0.0f);
    float lowest = 1e9f;
    // The box's bottom starts 90 units up; at 9.8 x 15 = 147 units/s^2 the drop takes about 1.1 s,
    // so four seconds leave time to settle.
    for (int frame = 0; frame < 240; ++frame) {
        scene.Frame();
        lowest = std::min(lowest, scene.Body(box).GetPosition().y);
    }
    // The minimum covers the whole fall, so a box that sinks more than 2 units and is pushed back
    // out fails too.
    EXPECT_GT(lowest, HalfSize - 2.0f) << "it does not fall through";
    const Math::Vector2D rest = scene.Body(box).GetPosition();
    EXPECT_NEAR(rest.y, HalfSize, 1.0f);
    // Drift is measured from one fixed rest position, not from frame to frame, so slow creep adds
    // up and is caught.
    for (int frame = 0; frame < TenSeconds; ++frame) {
        scene.Frame();
        ASSERT_LT(Distance(scene.Body(box).GetPosition(), rest), 0.1f) << "frame " << frame;
    }
}

TEST(PhysicsWithCollision, NailedBodyHangs)
{
    Scene scene;
    scene.AddSegment(Math::Vector2D(-500.0f, -200.0f), Math::Vector2D(500.0f, -200.0f));
    const Math::Vector2D start(50.0f, 300.0f);
    const Sprite& enemy = scene.AddBox(start, 1.0f, 0.0f);
    // The game nails an enemy to the point 150 below it, on a body id that names nothing.
    ASSERT_NE(
        scene.physics->AddJoint(enemy.bodyId, 99, new Physics2D::JointNail(start - Math::Vector2D(0.0f, 150.0f), 0.5f)),
        nullptr);
    // In free fall the body would pass the 0.5 limit in about five frames, and the floor is far
    // too low to hold it up.
    for (int frame = 0; frame < TenSeconds; ++frame) {
        scene.Frame();
        ASSERT_LT(Distance(scene.Body(enemy).GetPosition(), start), 0.5f) << "frame " << frame;
    }
}

TEST(PhysicsWithCollision, HingeStopsAtItsLimits)
{
    Scene scene;
    // Zero mass keeps the centre fixed while inertia 1 lets it turn; without gravity, only the
    // velocity set below starts the swing.
    const Sprite& trap = scene.AddBox(Math::Vector2D(0.0f, 200.0f), 0.0f, 1.0f, false);
    scene.physics->AddJoint(trap.bodyId, 1000, new Physics2D::JointHinge(Math::Vector2D(0.0f, 200.0f), 40.0f, 1.0f));
    scene.physics->SetRigidBodyAngularVelocity(trap.bodyId, 200.0f);
    float furthest = 0.0f;
    for (int frame = 0; frame < TenSeconds; ++frame) {
        scene.Frame();
        const float angle = scene.Body(trap).GetOrientation();
        ASSERT_LT(std::fabs(angle), 41.0f) << "frame " << frame;
        furthest = std::max(furthest, angle);
    }
    // Without this, a body that never turned would pass the loop above.
    EXPECT_GT(furthest, 39.0f);
}

TEST(PhysicsWithCollision, TwoBoxesStackAndTheStackDoesNotGainEnergy)
{
    Scene scene;
    scene.AddSegment(Math::Vector2D(-500.0f, 0.0f), Math::Vector2D(500.0f, 0.0f));
    // Holding this reference across the next AddBox is sound because the scene keeps each Sprite
    // in its own allocation, which growth of the vector does not move.
    const Sprite& lower = scene.AddBox(Math::Vector2D(0.0f, HalfSize), 1.0f, 0.0f);
    const Sprite& upper = scene.AddBox(Math::Vector2D(4.0f, 3.0f * HalfSize + 30.0f), 1.0f, 0.0f);
    for (int frame = 0; frame < 300; ++frame)
        scene.Frame();
    const Math::Vector2D lowerRest = scene.Body(lower).GetPosition();
    const Math::Vector2D upperRest = scene.Body(upper).GetPosition();
    EXPECT_NEAR(lowerRest.y, HalfSize, 1.0f);
    EXPECT_NEAR(upperRest.y, 3.0f * HalfSize, 2.0f);
    // The boxes' side segments cross at the offset corners, so the pair may even out sideways; the upper box
    // still sits on the lower one.
    EXPECT_LT(std::fabs(upperRest.x - lowerRest.x), HalfSize);

    // Mass is 1 and inertia 0, so neither a mass factor nor a rotation term appears. Heights count
    // from the floor at y = 0: at rest about 147 x (10 + 30) = 5880.
    auto energy = [&]() {
        double total = 0.0;
        for (const Sprite* sprite : {&lower, &upper}) {
            const RigidBody& body = scene.Body(*sprite);
            const double speed = body.GetVelocity().Length();
            total += 0.5 * speed * speed + 9.8 * 15.0 * body.GetPosition().y;
        }
        return total;
    };
    const double settled = energy();
    for (int frame = 0; frame < TenSeconds; ++frame) {
        scene.Frame();
        ASSERT_LT(Distance(scene.Body(lower).GetPosition(), lowerRest), 0.5f) << "frame " << frame;
        ASSERT_LT(Distance(scene.Body(upper).GetPosition(), upperRest), 0.5f) << "frame " << frame;
        // Only a gain fails, beyond a tolerance of roughly 6 in 5880; losing energy is allowed.
        ASSERT_LE(energy(), settled + 1e-3 * settled) << "frame " << frame;
    }
}

}  // namespace
