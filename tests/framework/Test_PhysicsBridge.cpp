// The game object's physics bridge on the real physics engine: the rigid body made for an object, velocity,
// speed and direction, forces, and the callbacks that carry the body's motion back to the object.

#include "BridgeSupport.h"

#include "framework/Zantra_GameObject.h"
#include "physics/Physics_ConstantForce.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Math::Vector2D;
using Zantra::GameObject;

// Passed as the second argument of AddPhysicalProperties in this file's tests, so no test here
// depends on a choice of integrator.
constexpr std::int32_t Euler = 0;
// Sixty steps make one second of simulated time: the 30 updates of the mount test are half a
// second, its 10 updates a sixth of one.
constexpr float Step = 1.0f / 60.0f;

// Holds one object at (10, 20) with rotation angle 30 and no rigid body. A test has to call
// AddPhysicalProperties before it uses Body().
class PhysicsBridge : public FrameworkTest::GameFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because Engine() and Body() reach the physics engine through
        // game.
        GameFixture::SetUp();
        object = new GameObject();
        object->SetPosition(10.0f, 20.0f);
        object->SetRotationAngle(30.0f);
    }
    void TearDown() override
    {
        // The reference is dropped before the base fixture goes down, so this fixture does not
        // hold the object past that point.
        object = nullptr;
        GameFixture::TearDown();
    }

    Physics2D::PhysicsEngine& Engine() const { return *game->GetPhysicsEngine(); }
    // Looks the body up afresh by the object's present id. The returned pointer is borrowed: the
    // counted pointer from the lookup dies with the return, so the engine must still hold the body
    // while the pointer is used.
    [[nodiscard]] Physics2D::RigidBody* Body() const { return Engine().GetRigidBody(object->GetPhysicsId()).Get(); }

    static Physics2D::MassProperties UnitMass() { return Physics2D::MassProperties(1.0f, 1.0f, Vector2D()); }

    Core::Ptr<GameObject> object;
};

TEST_F(PhysicsBridge, ABodyStartsAtTheObjectsPoseAndOnlyOnce)
{
    ASSERT_TRUE(object->AddPhysicalProperties(UnitMass(), Euler));
    // Kept aside because the object's own id becomes 0 on removal, and the old id is needed later
    // to ask the engine whether the body is gone.
    const std::uint32_t id = object->GetPhysicsId();
    ASSERT_NE(id, 0u);
    ASSERT_NE(Body(), nullptr);
    EXPECT_EQ(Body()->GetPosition(), Vector2D(10.0f, 20.0f));
    EXPECT_NEAR(Body()->GetOrientation(), 30.0f, 1e-4f);
    EXPECT_EQ(Body()->GetData(), object.Get());

    // A different mass makes a refused second call visible: reading back 1 rather than 5 proves
    // that the first body was left alone. SetMassProperties is the call that does change it.
    Physics2D::MassProperties heavy(5.0f, 2.0f, Vector2D());
    EXPECT_FALSE(object->AddPhysicalProperties(heavy, Euler));
    EXPECT_EQ(object->GetPhysicsId(), id);
    Physics2D::MassProperties read;
    ASSERT_TRUE(object->GetMassProperties(read));
    EXPECT_EQ(read.GetMass(), 1.0f);
    ASSERT_TRUE(object->SetMassProperties(heavy));
    ASSERT_TRUE(object->GetMassProperties(read));
    EXPECT_EQ(read.GetMass(), 5.0f);

    EXPECT_TRUE(object->RemovePhysicalProperties());
    EXPECT_EQ(object->GetPhysicsId(), 0u);
    EXPECT_EQ(Engine().GetRigidBody(id).Get(), nullptr);
    EXPECT_FALSE(object->RemovePhysicalProperties());
    // With no body left, the setters, getters and force calls report false instead of acting on an
    // old id.
    Vector2D velocity;
    EXPECT_FALSE(object->SetVelocity(Vector2D(1.0f, 0.0f)));
    EXPECT_FALSE(object->GetVelocity(velocity));
    float speed = -1.0f;
    EXPECT_FALSE(object->GetSpeed(speed));
    EXPECT_FALSE(object->SetSpeed(3.0f));
    EXPECT_FALSE(object->SetVelocityDirection(Vector2D(1.0f, 0.0f)));
    EXPECT_FALSE(object->AddForce(Core::Ptr<Physics2D::Force>(new Physics2D::ConstantForce(Vector2D(1, 0), 1.0f))));
    EXPECT_FALSE(object->RemoveAllForces());
}

TEST_F(PhysicsBridge, SpeedAndDirectionReshapeTheVelocity)
{
    ASSERT_TRUE(object->AddPhysicalProperties(UnitMass(), Euler));
    Vector2D velocity;
    float speed = -1.0f;

    // At rest: a speed keeps the zero direction, a direction keeps the zero speed.
    ASSERT_TRUE(object->SetSpeed(5.0f));
    ASSERT_TRUE(object->GetVelocity(velocity));
    EXPECT_EQ(velocity, Vector2D(0.0f, 0.0f));
    ASSERT_TRUE(object->SetVelocityDirection(Vector2D(0.0f, 1.0f)));
    ASSERT_TRUE(object->GetVelocity(velocity));
    EXPECT_EQ(velocity, Vector2D(0.0f, 0.0f));

    // The vector (3, 4) has length 5. Asking for speed 10 doubles both parts to (6, 8), and the
    // direction (-2, 0) then gives (-10, 0): only where the direction points counts, not its
    // length of 2.
    ASSERT_TRUE(object->SetVelocity(Vector2D(3.0f, 4.0f)));
    ASSERT_TRUE(object->GetSpeed(speed));
    EXPECT_NEAR(speed, 5.0f, 1e-4f);
    ASSERT_TRUE(object->SetSpeed(10.0f));
    ASSERT_TRUE(object->GetVelocity(velocity));
    EXPECT_NEAR(velocity.x, 6.0f, 1e-4f);
    EXPECT_NEAR(velocity.y, 8.0f, 1e-4f);
    ASSERT_TRUE(object->SetVelocityDirection(Vector2D(-2.0f, 0.0f)));
    ASSERT_TRUE(object->GetVelocity(velocity));
    EXPECT_NEAR(velocity.x, -10.0f, 1e-4f);
    EXPECT_NEAR(velocity.y, 0.0f, 1e-4f);
    Vector2D direction;
    ASSERT_TRUE(object->GetVelocityDirection(direction));
    EXPECT_NEAR(direction.x, -1.0f, 1e-5f);

    ASSERT_TRUE(object->SetAngularVelocity(90.0f));
    float angular = 0.0f;
    ASSERT_TRUE(object->GetAngularVelocity(angular));
    EXPECT_NEAR(angular, 90.0f, 1e-3f);
}

TEST_F(PhysicsBridge, IntegrationAndForcesMoveTheObjectAndItsMounts)
{
    // The rider starts straight above the object, 30 - 20 = 10 units away, which is the distance
    // checked after the motion.
    Core::Ptr<GameObject> rider(new GameObject());
    rider->SetPosition(10.0f, 30.0f);
    object->Mount(rider.Get());
    ASSERT_TRUE(object->AddPhysicalProperties(UnitMass(), Euler));
    ASSERT_TRUE(object->SetVelocity(Vector2D(6.0f, 0.0f)));
    ASSERT_TRUE(object->SetAngularVelocity(60.0f));
    // Half a second at speed 6 and turning rate 60 is nominally 3 units and a turn of 30. The
    // checks ask for just over 1 unit and 10 of turn, so they do not hang on the exact
    // integration.
    for (int i = 0; i < 30; ++i)
        Engine().Update(Step);
    EXPECT_GT(object->GetPositionX(), 10.0f + 1.0f);
    EXPECT_NEAR(object->GetPositionX(), Body()->GetPosition().x, 1e-4f);
    EXPECT_NEAR(object->GetRotationAngle(), Body()->GetOrientation(), 1e-3f);
    EXPECT_GT(object->GetRotationAngle(), 30.0f + 10.0f);
    // The mounted object followed: still 10 units from its support.
    const float dx = rider->GetPositionX() - object->GetPositionX();
    // The object turns as it moves and the rider swings round with it, so the distance is compared
    // and not the offset in x or y.
    const float dy = rider->GetPositionY() - object->GetPositionY();
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 10.0f, 1e-2f);

    // A force pushing back stops the drift; without forces the velocity stays.
    ASSERT_TRUE(object->SetAngularVelocity(0.0f));
    // Drift and spin are zeroed first, so that a fall in y can come only from the force added
    // next.
    ASSERT_TRUE(object->SetVelocity(Vector2D(0.0f, 0.0f)));
    ASSERT_TRUE(object->AddForce(Core::Ptr<Physics2D::Force>(new Physics2D::ConstantForce(Vector2D(0, -1), 100.0f))));
    const float before = object->GetPositionY();
    for (int i = 0; i < 10; ++i)
        Engine().Update(Step);
    EXPECT_LT(object->GetPositionY(), before);
    ASSERT_TRUE(object->RemoveAllForces());
    // Removing the forces does not take away the speed they have built up. It is zeroed here, so
    // that standing still afterwards shows that no force is left acting.
    ASSERT_TRUE(object->SetVelocity(Vector2D(0.0f, 0.0f)));
    const float stopped = object->GetPositionY();
    for (int i = 0; i < 10; ++i)
        Engine().Update(Step);
    EXPECT_NEAR(object->GetPositionY(), stopped, 1e-4f);
}

TEST_F(PhysicsBridge, ReinstalledCallbacksMoveTheObjectAgain)
{
    ASSERT_TRUE(object->AddPhysicalProperties(UnitMass(), Euler));
    // A stored body comes back without callbacks: its motion no longer reaches the object.
    Body()->SetUpdateCallback(nullptr);
    Body()->SetCorrectionCallback(nullptr);
    // One step at speed 6 is 6 / 60 = 0.1 units for the body, while the object must stay at
    // exactly 10.
    ASSERT_TRUE(object->SetVelocity(Vector2D(6.0f, 0.0f)));
    Engine().Update(Step);
    EXPECT_EQ(object->GetPositionX(), 10.0f);

    // Works on the engine's whole body table and needs no object. After the next step the object
    // stands exactly where its body is, so the step it missed is made up as well.
    GameObject::InstallRigidBodyCallbacks(Engine().GetBodyTable());
    Engine().Update(Step);
    EXPECT_GT(object->GetPositionX(), 10.0f);
    EXPECT_EQ(object->GetPositionX(), Body()->GetPosition().x);
}

// A floor at y = 10 under every body below it, as the contact bridge would report it.
void ContactsOnTheFloor(Physics2D::PhysicsEngine* engine, void*)
{
    // Ids are counted from 1, as 0 stands for no body, and an id may have no body behind it, hence
    // the null test below.
    for (std::uint32_t id = 1; id <= engine->GetBodyTable().size(); ++id) {
        const Core::Ptr<Physics2D::RigidBody> body = engine->GetRigidBody(id);
        // A body at y = 5 gets a contact with the upward normal (0, 1) and a depth of 10 - 5 = 5.
        // One at 10 or higher gets none.
        if (body && body->GetPosition().y < 10.0f)
            engine->AddContact(id, 0,
                               new Physics2D::Contact(body->GetPosition() - Vector2D(0.0f, 10.0f), Vector2D(0.0f, 1.0f),
                                                      body->GetPosition(), Vector2D(), 10.0f - body->GetPosition().y,
                                                      0.3f, 0.5f, false));
    }
}

class PhysicsCorrection : public FrameworkTest::BridgeFixture {};

TEST_F(PhysicsCorrection, ACorrectedBodyStartsItsCollisionObjectsNextSweepWhereItNowIs)
{
    Core::Ptr<GameObject> crate(new GameObject());
    crate->SetPosition(100.0f, 5.0f);
    Collision2D::DynamicObject* dynamic = Collide(*crate, FrameworkTest::RectangleTested);
    ASSERT_NE(dynamic, nullptr);
    ASSERT_TRUE(crate->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Vector2D()), Euler));
    Physics2D::PhysicsEngine& engine = *game->GetPhysicsEngine();
    // Installed for a single update and taken out again, so the made-up floor acts only on the
    // correction under test.
    engine.SetContactCallback(&ContactsOnTheFloor);
    engine.PostCollisionUpdate(Step);
    engine.SetContactCallback(nullptr);

    // Asks only that the crate was pushed upwards, not that one correction lifts it all the way to
    // the floor at 10.
    EXPECT_GT(crate->GetPositionY(), 5.0f);
    EXPECT_EQ(crate->GetPosition(), engine.GetRigidBody(crate->GetPhysicsId())->GetPosition());
    // Were the old position still the one before the correction, the next sweep would cover the
    // push as if the crate had travelled it.
    EXPECT_EQ(dynamic->GetOldPosition(), crate->GetPosition());
}

}  // namespace
