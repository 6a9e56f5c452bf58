// Every body's state after 600 frames, hashed bit for bit, on scenes of resting rows, stacks that turn, a
// pyramid, joints and a body in contact with itself. The expected hashes come from the scalar solver sweeping
// its rows one by one: a change to the solver's speed must leave every bit of every body where it was.

#include "tests/physics/PhysicsCollisionScene.h"
#include "tests/physics/PhysicsTestScenes.h"

#include "physics/Physics_JointHinge.h"
#include "physics/Physics_JointNail.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int TenSeconds = 600;

// FNV-1a over the bits of each float.
class StateHash {
public:
    void Add(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (bits >> shift) & 0xFFu;
            hash *= 0x100000001B3ull;
        }
    }

    void Add(const Physics2D::RigidBody& body)
    {
        Add(body.GetPosition().x);
        Add(body.GetPosition().y);
        Add(body.GetVelocity().x);
        Add(body.GetVelocity().y);
        Add(body.GetOrientationRadians());
        Add(body.GetAngularVelocityRadians());
    }

    [[nodiscard]] std::uint64_t Value() const { return hash; }

private:
    std::uint64_t hash = 0xCBF29CE484222325ull;
};

std::uint64_t HashAfterTenSeconds(const std::vector<std::uint32_t>& ids, Physics2D::PhysicsEngine& engine,
                                  const std::function<void()>& frame)
{
    for (int i = 0; i < TenSeconds; ++i)
        frame();
    StateHash hash;
    for (std::uint32_t id : ids)
        hash.Add(*engine.GetRigidBody(id));
    return hash.Value();
}

// The boxes' own contacts plus, every frame, a contact of the second box with itself: rows whose two sides are
// the same body.
void AddContactsAndSelfContact(Physics2D::PhysicsEngine* engine, void* data)
{
    PhysicsTestScenes::BoxWorld::AddContacts(engine, data);
    const auto& world = *static_cast<const PhysicsTestScenes::BoxWorld*>(data);
    const std::uint32_t id = world.boxes[1].id;
    const Math::Vector2D at = engine->GetRigidBody(id)->GetPosition();
    engine->AddContact(id, id,
                       new Physics2D::Contact(at + Math::Vector2D(3.0f, 4.0f), Math::Vector2D(0.0f, 1.0f), at, at, 0.5f,
                                              PhysicsTestScenes::DefaultRestitution, PhysicsTestScenes::DefaultFriction,
                                              true));
}

// Contacts from the boxes' geometry (no collision engine): a row or a pyramid of boxes that cannot turn.
std::uint64_t GeometryScene(bool pyramid, int size, bool selfContact = false)
{
    PhysicsTestScenes::BoxWorld world;
    if (pyramid)
        world.AddPyramid(size, 10.0f);
    else
        world.AddRow(size, 10.0f, 1.0f);
    if (selfContact)
        world.engine->SetContactCallback(&AddContactsAndSelfContact);
    std::vector<std::uint32_t> ids;
    for (const PhysicsTestScenes::Box& box : world.boxes)
        ids.push_back(box.id);
    return HashAfterTenSeconds(ids, *world.engine, [&] { world.Step(); });
}

using PhysicsCollisionScene::HalfSize;

// Through the collision engine: boxes that turn, dropped in stacks onto a floor segment.
std::uint64_t CollisionStacks(int stacks, int height, float inertia)
{
    PhysicsCollisionScene::Scene scene;
    scene.AddSegment(Math::Vector2D(-550.0f, 0.0f), Math::Vector2D(550.0f, 0.0f));
    std::vector<std::uint32_t> ids;
    for (int s = 0; s < stacks; ++s) {
        for (int level = 0; level < height; ++level) {
            const float x = -400.0f + 60.0f * static_cast<float>(s) + 1.5f * static_cast<float>(level);
            const float y = HalfSize + 2.0f * HalfSize * static_cast<float>(level) + 2.0f;
            ids.push_back(scene.AddBox(Math::Vector2D(x, y), 1.0f, inertia).bodyId);
        }
    }
    return HashAfterTenSeconds(ids, *scene.physics, [&] { scene.Frame(); });
}

// Through the collision engine: a pyramid of boxes that cannot turn, on a floor segment.
std::uint64_t CollisionPyramid(int rows)
{
    PhysicsCollisionScene::Scene scene;
    scene.AddSegment(Math::Vector2D(-550.0f, 0.0f), Math::Vector2D(550.0f, 0.0f));
    PhysicsTestScenes::BoxWorld layout;
    layout.AddPyramid(rows, HalfSize);
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < layout.boxes.size(); ++i)
        ids.push_back(scene.AddBox(layout.Body(i)->GetPosition() - Math::Vector2D(300.0f, 0.0f), 1.0f, 0.0f).bodyId);
    return HashAfterTenSeconds(ids, *scene.physics, [&] { scene.Frame(); });
}

// Through the collision engine: a hinged trap, a nailed weight and boxes falling onto both.
std::uint64_t CollisionJoints()
{
    PhysicsCollisionScene::Scene scene;
    scene.AddSegment(Math::Vector2D(-550.0f, 0.0f), Math::Vector2D(550.0f, 0.0f));
    std::vector<std::uint32_t> ids;
    const auto& trap = scene.AddBox(Math::Vector2D(0.0f, 200.0f), 0.0f, 1.0f, false);
    scene.physics->AddJoint(trap.bodyId, 1000, new Physics2D::JointHinge(Math::Vector2D(0.0f, 200.0f), 40.0f, 1.0f));
    scene.physics->SetRigidBodyAngularVelocity(trap.bodyId, 120.0f);
    ids.push_back(trap.bodyId);
    const Math::Vector2D nailAt(150.0f, 300.0f);
    const auto& weight = scene.AddBox(nailAt, 1.0f, 400.0f);
    scene.physics->AddJoint(weight.bodyId, 99, new Physics2D::JointNail(nailAt + Math::Vector2D(60.0f, 0.0f), 0.5f));
    ids.push_back(weight.bodyId);
    for (int i = 0; i < 6; ++i)
        ids.push_back(
            scene.AddBox(Math::Vector2D(-30.0f + 25.0f * static_cast<float>(i), 260.0f + 30.0f * i), 1.0f, 200.0f)
                .bodyId);
    return HashAfterTenSeconds(ids, *scene.physics, [&] { scene.Frame(); });
}

struct HashCase {
    const char* name;
    std::function<std::uint64_t()> run;
    std::uint64_t expected;
};

TEST(PhysicsStateHash, EveryBodyEndsBitForBitWhereTheSolverAlwaysLeftIt)
{
    const HashCase cases[] = {
        {"pyramid of 4 rows on geometry", [] { return GeometryScene(true, 4); }, 0x43596f490ae20a22ull},
        {"pyramid of 5 rows through collision", [] { return CollisionPyramid(5); }, 0xf896aeca66885917ull},
        {"row of 13 on geometry", [] { return GeometryScene(false, 13); }, 0x717d55f669a82bfbull},
        {"row of 3 with a box in contact with itself", [] { return GeometryScene(false, 3, true); },
         0xd9106a07a868ead2ull},
        {"three-box stack that turns", [] { return CollisionStacks(1, 3, 400.0f); }, 0xf58e51f8285937f9ull},
        {"four stacks of four that turn", [] { return CollisionStacks(4, 4, 400.0f); }, 0xb2851823342d9766ull},
        {"five stacks of five that cannot turn", [] { return CollisionStacks(5, 5, 0.0f); }, 0x0d2aa6b7af4c4b44ull},
        {"hinge, nail and falling boxes", [] { return CollisionJoints(); }, 0x626308909958adfdull},
    };
    for (const HashCase& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.name << std::hex << " hash 0x" << c.run();
}

}  // namespace
