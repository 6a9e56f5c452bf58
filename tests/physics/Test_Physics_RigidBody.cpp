/*
 * Checks the rigid body and its mass properties: how forces and velocities move it, when its
 * callbacks run, how its transforms relate to its centre of mass, and what its record holds. A
 * step is AccumulateForces followed by Integrate; the first gathers what the second uses. The
 * velocity integrator keeps a state of its own beside the body's fields, and several tests compare
 * the two. The maximum angular speed is a shared setting that travels in the body's record, so
 * loading a body changes it for all bodies.
 */
#include "tests/physics/PhysicsTestSupport.h"

#include "physics/Physics_ConstantForce.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using namespace PhysicsTestSupport;
using Physics2D::MassProperties;
using Physics2D::RigidBody;
using Physics2D::Settings;

// Reached through the user data pointer of a body, so a log has to be declared before the body
// that reports to it and outlive it.
struct CallbackLog {
    int updates = 0;
    int corrections = 0;
};

// The cast is unchecked: the body must have been made with a CallbackLog as its user data.
void CountUpdate(RigidBody*, void* data)
{
    ++static_cast<CallbackLog*>(data)->updates;
}

void CountCorrection(RigidBody*, void* data)
{
    ++static_cast<CallbackLog*>(data)->corrections;
}

// The centre of mass is at the local origin, so position and transform need no offset between
// them.
Core::Ptr<RigidBody> Body(float mass, float inertia, std::int32_t kind = 0)
{
    return new RigidBody(MassProperties(mass, inertia, Math::Vector2D()), kind, nullptr, nullptr, nullptr);
}

class RigidBodyTest : public PhysicsTest {};

TEST_F(RigidBodyTest, MassPropertiesInvertExceptZero)
{
    // An inertia of zero gets an inverse of 0 instead of infinity, which stands for a body that no
    // torque can turn.
    MassProperties properties(4.0f, 0.0f, Math::Vector2D(1.0f, 2.0f));
    EXPECT_EQ(properties.GetInverseMass(), 0.25f);
    EXPECT_EQ(properties.GetInverseInertia(), 0.0f);
    properties.SetInertia(2.0f);
    EXPECT_EQ(properties.GetInverseInertia(), 0.5f);

    // Assignment keeps stored numbers as they are; a copy recomputes the inverses.
    const std::vector<std::uint8_t> record = RecordWriter().Floats({2.0f, 7.0f, 0.0f, 3.0f, 0.0f, 0.0f}).Bytes();
    Core::MemoryFile input(record.data(), record.size());
    MassProperties loaded;
    ASSERT_TRUE(loaded.Load(input));
    EXPECT_EQ(loaded.GetInverseMass(), 7.0f);
    MassProperties assigned;
    assigned = loaded;
    EXPECT_EQ(assigned.GetInverseMass(), 7.0f);
    const MassProperties copied(loaded);
    EXPECT_EQ(copied.GetInverseMass(), 0.5f);
    EXPECT_EQ(copied.GetInverseInertia(), 0.0f);
}

TEST_F(RigidBodyTest, MasslessBodyIgnoresForcesButKeepsItsVelocity)
{
    Core::Ptr<RigidBody> body = Body(0.0f, 0.0f);
    body->AddForce(new Physics2D::ConstantForce(Math::Vector2D(100.0f, 0.0f), 0.0f));
    body->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    body->SetVelocity(Math::Vector2D(0.0f, 3.0f));
    // With an inverse mass of 0 the forces add no speed, and the position still advances by 3 *
    // 0.1 = 0.3.
    body->AccumulateForces(0.1f);
    body->Integrate(0.1f);
    EXPECT_EQ(body->GetVelocity(), Math::Vector2D(0.0f, 3.0f));
    EXPECT_FLOAT_EQ(body->GetPosition().y, 0.3f);
}

TEST_F(RigidBodyTest, TinySpeedsSnapToZeroInTheBodyOnly)
{
    for (float speed : {1e-10f, 1.1e-10f}) {
        Core::Ptr<RigidBody> body = Body(1.0f, 0.0f);
        body->SetVelocity(Math::Vector2D(speed, 0.0f));
        // A step of zero length leaves the speed as it is, so only the snapping can change it. The
        // threshold itself, 1e-10, still snaps; 1.1e-10 does not.
        body->Integrate(0.0f);
        EXPECT_EQ(body->GetVelocity().x, speed == 1e-10f ? 0.0f : speed) << speed;
        // The integrator keeps the tiny value: its state and the body's velocity may differ here.
        EXPECT_EQ(body->GetVelocityIntegrator()->GetState()[0], speed);
    }
}

TEST_F(RigidBodyTest, AngularSpeedIsClampedToScaleTimesTheMaximum)
{
    Physics2D::PhysicsEngine::SetScale(15.0f);
    Core::Ptr<RigidBody> body = Body(1.0f, 1.0f);
    body->SetAngularVelocity(-100000.0f);
    body->Integrate(0.01f);
    // The clamp grows with the world scale: 15 times the default maximum is about 94.25 radians
    // per second.
    const float limit = 15.0f * Settings::DefaultMaximumAngularSpeed;
    EXPECT_NEAR(limit, 94.25f, 0.01f);
    EXPECT_EQ(body->GetAngularVelocityRadians(), -limit);
    // Unlike the snapping of tiny speeds, the clamp also reaches the integrator's state. The turn
    // of this same step already uses the clamped speed: 94.25 * 0.01 = 0.94 radians.
    EXPECT_EQ(body->GetVelocityIntegrator()->GetState()[2], -limit);
    EXPECT_NEAR(body->GetOrientationRadians(), -limit * 0.01f, 1e-5f);
}

TEST_F(RigidBodyTest, CallbacksFollowIntegrationAndCorrectionsButNotSetters)
{
    CallbackLog both;
    Core::Ptr<RigidBody> body(
        new RigidBody(MassProperties(1.0f, 0.0f, Math::Vector2D()), 0, &CountUpdate, &CountCorrection, &both));
    body->SetPosition(Math::Vector2D(1.0f, 1.0f));
    body->SetOrientation(30.0f);
    EXPECT_EQ(both.updates + both.corrections, 0);
    // Between them, Integrate and UpdateTransforms(true) lead to one call of each callback. The
    // setters above have led to none, so code that moves a body by hand gets no notice from it.
    body->Integrate(0.1f);
    body->UpdateTransforms(true);
    EXPECT_EQ(both.updates, 1);
    EXPECT_EQ(both.corrections, 1);

    CallbackLog correctionOnly;
    Core::Ptr<RigidBody> other(
        new RigidBody(MassProperties(1.0f, 0.0f, Math::Vector2D()), 0, nullptr, &CountCorrection, &correctionOnly));
    // Without an update callback, Integrate reports through the correction callback instead.
    other->Integrate(0.1f);
    EXPECT_EQ(correctionOnly.corrections, 1);
}

TEST_F(RigidBodyTest, TransformsTurnAboutTheCentreOfMass)
{
    Core::Ptr<RigidBody> body(
        new RigidBody(MassProperties(1.0f, 1.0f, Math::Vector2D(2.0f, 0.0f)), 0, nullptr, nullptr, nullptr));
    body->SetPosition(Math::Vector2D(10.0f, 20.0f));
    body->SetOrientation(90.0f);
    // A local point q maps to p + R (q - c).
    const Math::Vector2D mapped = body->GetMatrix() * Math::Vector2D(3.0f, 0.0f);
    EXPECT_NEAR(mapped.x, 10.0f, 1e-4f);
    EXPECT_NEAR(mapped.y, 21.0f, 1e-4f);
    EXPECT_NEAR(body->GetWorldCenterOfMass().x, 10.0f, 1e-4f);
    const Math::Vector2D back = body->GetInverseMatrix() * mapped;
    EXPECT_NEAR(back.x, 3.0f, 1e-4f);
    EXPECT_NEAR(back.y, 0.0f, 1e-4f);
}

TEST_F(RigidBodyTest, KindThreeHasNoIntegratorsAndStillTakesPoses)
{
    Core::Ptr<RigidBody> body = Body(1.0f, 1.0f, RigidBody::KindNone);
    EXPECT_EQ(body->GetVelocityIntegrator(), nullptr);
    body->SetVelocity(Math::Vector2D(5.0f, 0.0f));
    body->SetAngularVelocity(10.0f);
    body->SetPosition(Math::Vector2D(3.0f, 4.0f));
    body->SetOrientation(45.0f);
    body->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    body->AccumulateForces(0.1f);
    // Integrated, a speed of 5 would have moved x by 0.5. Without integrators the pose stays where
    // the setters put it, and the velocity is merely kept.
    body->Integrate(0.1f);
    EXPECT_EQ(body->GetPosition(), Math::Vector2D(3.0f, 4.0f));
    EXPECT_EQ(body->GetVelocity(), Math::Vector2D(5.0f, 0.0f));
    EXPECT_NEAR(body->GetOrientation(), 45.0f, 1e-4f);

    // Its clone is integrated with Euler; a clone of a force that never expires keeps a lifetime of 0.
    Core::Ptr<Physics2D::Force> push(new Physics2D::ConstantForce(Math::Vector2D(1.0f, 0.0f), 1.0f));
    body->AddForce(push);
    // Changed after the force was added: the body shares the force object with this pointer, so
    // the clone copies the negative lifetime.
    push->SetTimeToLive(-1.0f);
    Core::Ptr<RigidBody> clone(new RigidBody(*body, nullptr));
    ASSERT_NE(clone->GetVelocityIntegrator(), nullptr);
    EXPECT_STREQ(clone->GetVelocityIntegrator()->GetTypeName(), "Physics2D::ODESolverEuler");
    EXPECT_EQ(clone->GetPosition(), body->GetPosition());
    // Gravity took index 0 and the push index 1, and the clone keeps these places. Its forces are
    // its own objects and name the clone as their body.
    ASSERT_NE(clone->GetForces().GetForce(1), nullptr);
    EXPECT_EQ(clone->GetForces().GetForce(1)->GetTimeToLive(), 0.0f);
    EXPECT_EQ(clone->GetForces().GetForce(1)->GetBody(), clone.Get());
}

TEST_F(RigidBodyTest, SaveLoadIsBitExactAndForcesKeepActingAfterwards)
{
    Core::Ptr<RigidBody> body = Body(2.0f, 3.0f, RigidBody::KindRungeKutta);
    body->SetPosition(Math::Vector2D(1.5f, -2.0f));
    body->SetOrientation(12.0f);
    body->SetVelocity(Math::Vector2D(0.25f, 4.0f));
    body->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    body->AddForce(new Physics2D::ConstantForce(Math::Vector2D(1.0f, 0.0f), 0.0f));
    // Leaves index 1 free before saving, so the record has to carry the gap among the forces.
    body->RemoveForce(1);
    body->AccumulateForces(0.02f);
    body->Integrate(0.02f);
    Settings::maximumAngularSpeed = 5.0f;
    const std::vector<std::uint8_t> bytes = StreamOf(body.Get());

    // A different value before loading shows that the record brings back 5. The second stream can
    // match only because of that, as it writes the setting too.
    Settings::maximumAngularSpeed = 1.0f;
    Core::Ptr<RigidBody> loaded = ReadFrom<RigidBody>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Settings::maximumAngularSpeed, 5.0f);
    EXPECT_EQ(StreamOf(loaded.Get()), bytes);

    // The loaded body falls exactly like the original: its gravity force knows its body again.
    for (RigidBody* b : {body.Get(), loaded.Get()}) {
        // Both bodies step under the same restored settings, so the results can be compared
        // exactly.
        b->AccumulateForces(0.02f);
        b->Integrate(0.02f);
    }
    EXPECT_EQ(loaded->GetVelocity(), body->GetVelocity());
    EXPECT_EQ(loaded->GetPosition(), body->GetPosition());
    EXPECT_EQ(loaded->GetForces().GetBody(), loaded.Get());
    EXPECT_EQ(loaded->GetVelocityIntegrator()->GetBody(), loaded.Get());
    // A force added after the load starts from the body's frame.
    Core::Ptr<Physics2D::Force> later(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 1.0f));
    // The index freed before saving is given out again, so the list of free indices survived the
    // round trip.
    EXPECT_EQ(loaded->AddForce(later), 1);
    EXPECT_EQ(later->GetBody(), loaded.Get());
}

TEST_F(RigidBodyTest, RecordFieldsSitWhereStoredGamesHaveThem)
{
    Core::Ptr<RigidBody> body(
        new RigidBody(MassProperties(2.0f, 4.0f, Math::Vector2D(0.5f, -0.5f)), 7, nullptr, nullptr, nullptr));
    body->SetPosition(Math::Vector2D(3.0f, -6.0f));
    body->SetVelocity(Math::Vector2D(1.5f, 2.5f));
    // A value unlike the default, so offset 184 can't match by chance.
    Settings::maximumAngularSpeed = 4.5f;
    Core::MemoryFile file;
    body->Save(file);
    const std::vector<std::uint8_t> bytes = BytesOf(file);
    // The mass properties fill 0 to 23, the velocity is at 44 and the position at 56. Three
    // matrices of nine floats start at 68, 104 and 140. The second one holds its translation in
    // the third column, at 112 and 124: 3 - 0.5 = 2.5 and -6 + 0.5 = -5.5. The position comes once
    // more at 176.
    const struct {
        std::size_t offset;
        float value;
    } fields[] = {{0, 2.0f},   {4, 0.5f},    {8, 4.0f},   {12, 0.25f},  {16, 0.5f}, {20, -0.5f},
                  {44, 1.5f},  {48, 2.5f},   {56, 3.0f},  {60, -6.0f},  {68, 1.0f}, {104, 1.0f},
                  {112, 2.5f}, {124, -5.5f}, {176, 3.0f}, {180, -6.0f}, {184, 4.5f}};  // translation p - R c
    for (const auto& field : fields)
        EXPECT_EQ(FloatAt(bytes, field.offset), field.value) << "offset " << field.offset;
    EXPECT_EQ(U32At(bytes, 24), 0u);   // no free force indices
    EXPECT_EQ(U32At(bytes, 28), 0u);   // no force slots
    // The kind is stored as it was given, even a number such as 7.
    EXPECT_EQ(U32At(bytes, 188), 7u);  // integrator kind
    EXPECT_EQ(bytes[192], 1u);         // the velocity integrator's reference follows
}

TEST_F(RigidBodyTest, LoadRejectsIntegratorsThatCannotServeTheBody)
{
    // The tail of a body record (everything after the integrator kind) with the given integrator references.
    auto record = [](const std::function<void(RecordWriter&)>& integrators) {
        // Everything up to the integrators is valid and the same for each case, so a refusal can
        // come only from the references that the given function appends.
        RecordWriter w;
        w.ObjectHeader("Physics2D::RigidBody", 1).Floats({1, 1, 1, 1, 0, 0}).U32(0).U32(0);
        w.Floats({0, 0, 0, 0, 0, 0, 0, 0, 0});  // force, torque, velocity, angular, position, angle
        for (int m = 0; m < 3; ++m)
            w.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1});
        w.Floats({0, 0, 6.2831855f}).I32(0);
        integrators(w);
        return w.Bytes();
    };
    // Writes a whole Euler record: state and result of the same size, all zero, then the time. The
    // ids must differ from the body's 1 and from each other, since a repeated id refers to an
    // object already read.
    auto euler = [](RecordWriter& w, std::int32_t id, std::uint32_t size) {
        w.ObjectHeader("Physics2D::ODESolverEuler", id).U32(size);
        for (std::uint32_t i = 0; i < size; ++i)
            w.F(0);
        w.U32(size);
        for (std::uint32_t i = 0; i < size; ++i)
            w.F(0);
        w.F(0);
    };
    EXPECT_TRUE(ReadFrom<RigidBody>(record([&](RecordWriter& w) {
        euler(w, 2, 3);
        euler(w, 3, 3);
    })));
    // Two null references are accepted, as a body without integrators writes them.
    EXPECT_TRUE(ReadFrom<RigidBody>(record([](RecordWriter& w) { w.Null().Null(); })));
    EXPECT_FALSE(ReadFrom<RigidBody>(record([&](RecordWriter& w) {
        // The velocity state needs three values, x, y and angular speed; with two, reading the
        // third would run past its end.
        euler(w, 2, 2);
        euler(w, 3, 3);
    }))) << "a state of two values";
    EXPECT_FALSE(ReadFrom<RigidBody>(record([&](RecordWriter& w) {
        euler(w, 2, 3);
        // Announces a type name of 25 characters, the length of the Euler solver's name, but only
        // one byte follows.
        w.U8(1).I32(25).U8(0);  // truncated reference
    }))) << "cut short";
    // The second reference is put together by hand: the byte for a non-null reference, the name's
    // length and the name, then id 2 again with no fields after it. The numbers are written lowest
    // byte first.
    std::vector<std::uint8_t> shared = record([&](RecordWriter& w) { euler(w, 2, 3); });
    const char* name = "Physics2D::ODESolverEuler";
    shared.push_back(1);
    const std::int32_t length = static_cast<std::int32_t>(std::strlen(name));
    for (int i = 0; i < 4; ++i)
        shared.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    shared.insert(shared.end(), name, name + length);
    for (std::uint8_t b : {2, 0, 0, 0})
        shared.push_back(b);
    // A shared solver would hold the velocity and the position in one state, so each step of one
    // would overwrite the other.
    EXPECT_FALSE(ReadFrom<RigidBody>(shared)) << "one integrator in both roles";
}

}  // namespace
