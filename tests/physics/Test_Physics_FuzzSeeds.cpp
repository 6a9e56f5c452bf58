// The seed inputs of fuzz_physics are the records the engine itself writes for a few small worlds. This test
// keeps tests/fuzz/corpus/physics/ equal to them; run with ZAN_WRITE_FUZZ_SEEDS=1 to write them anew after a
// change of the records. The worlds avoid rotations, so the bytes need no trigonometry and match on every
// machine.

#include "tests/physics/PhysicsTestSupport.h"

#include "physics/Physics_ConstantForce.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_JointAngularMotor.h"
#include "physics/Physics_JointFixed.h"
#include "physics/Physics_JointHinge.h"
#include "physics/Physics_JointNail.h"
#include "physics/Physics_JointSlider.h"
#include "physics/Physics_JointSpring.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace PhysicsTestSupport;
using Physics2D::PhysicsEngine;
using Physics2D::RigidBody;

// An inertia of zero gives an inverse inertia of zero, which keeps the bodies of the seeds from
// turning under a torque, so no sine or cosine of a changing angle enters the bytes.
Core::Ptr<RigidBody> Body(float mass, std::int32_t kind, const Math::Vector2D& position)
{
    Core::Ptr<RigidBody> body(
        new RigidBody(Physics2D::MassProperties(mass, 0.0f, Math::Vector2D()), kind, nullptr, nullptr, nullptr));
    body->SetPosition(position);
    body->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    return body;
}

// Plays the part of collision detection for a floor at y = 10. A body below that height gets one
// contact against body 0, the world, with its normal upwards and a depth of 10 - y. A body at y =
// 9 thus gets a depth of 1.
void ContactsOnTheFloor(PhysicsEngine* engine, void*)
{
    // Ids start at 1, so size() itself is still tried. The null test passes over an id that yields
    // no body; body 2 has been removed by then.
    for (std::uint32_t id = 1; id <= engine->GetBodyTable().size(); ++id) {
        const Core::Ptr<RigidBody> body = engine->GetRigidBody(id);
        if (body && body->GetPosition().y < 10.0f)
            engine->AddContact(id, 0,
                               new Physics2D::Contact(body->GetPosition() - Math::Vector2D(0.0f, 10.0f),
                                                      Math::Vector2D(0.0f, 1.0f), body->GetPosition(), Math::Vector2D(),
                                                      10.0f - body->GetPosition().y, 0.3f, 0.5f, false));
    }
}

// Builds one small world and returns its record. The two switches are independent: the first adds
// the other joint kinds, the second lets the world run with contacts before it is written.
std::vector<std::uint8_t> EngineWithBodiesAndJoints(bool everyJointKind, bool stepped)
{
    Core::Ptr<PhysicsEngine> engine(new PhysicsEngine());
    PhysicsEngine::SetScale(15.0f);
    engine->SetAccuracy(150);
    // The loop value serves as integrator kind, mass and place at once: kinds 0 to 3 get masses 1
    // to 4 at x = 0, 30, 60 and 90. All start at y = 9, one unit below the floor of
    // ContactsOnTheFloor.
    for (std::int32_t kind = 0; kind < 4; ++kind)
        engine->AddRigidBody(Body(1.0f + kind, kind, Math::Vector2D(30.0f * kind, 9.0f)));
    // Removal does not renumber the others: the joints below still name bodies 3 and 4.
    engine->RemoveRigidBody(2);
    engine->GetRigidBody(1)->AddForce(new Physics2D::ConstantForce(Math::Vector2D(5.0f, 0.0f), 0.25f));
    engine->AddJoint(1, 0, new Physics2D::JointNail(Math::Vector2D(0.0f, 50.0f), 0.5f));
    // Bodies 3 and 4 stand at x = 60 and x = 90, so the anchor lies midway between them.
    engine->AddJoint(3, 4, new Physics2D::JointHinge(Math::Vector2D(75.0f, 9.0f), 40.0f, 1.0f));
    if (everyJointKind) {
        engine->AddJoint(1, 3, new Physics2D::JointFixed(0.7f));
        engine->AddJoint(3, 4, new Physics2D::JointSlider());
        engine->AddJoint(4, 1, new Physics2D::JointAngularMotor());
        engine->AddJoint(4, 0, new Physics2D::JointSpring());
    }
    if (stepped) {
        // The callback is set before the first Update, so contacts can enter the record. Seeds
        // made without stepping hold none.
        engine->SetContactCallback(&ContactsOnTheFloor);
        for (int frame = 0; frame < 3; ++frame) {
            engine->Update(1.0f / 60.0f);
            engine->PostCollisionUpdate(1.0f / 60.0f);
        }
    }
    return StreamOf(engine.Get());
}

// The name is both the file name in the corpus and the label of a failure. The maker is a plain
// function pointer, so a lambda in the table can't capture anything.
struct Seed {
    const char* name;
    std::vector<std::uint8_t> (*make)();
};

const Seed Seeds[] = {
    {"engine_empty", []() { return StreamOf(Core::Ptr<PhysicsEngine>(new PhysicsEngine()).Get()); }},
    {"engine_bodies_nail_hinge", []() { return EngineWithBodiesAndJoints(false, false); }},
    {"engine_every_joint_kind", []() { return EngineWithBodiesAndJoints(true, false); }},
    {"engine_after_three_frames", []() { return EngineWithBodiesAndJoints(false, true); }},
    {"body_with_forces", []() { return StreamOf(Body(2.0f, 2, Math::Vector2D(1.0f, 2.0f)).Get()); }},
    {"contact",
     []() {
         // The temporary Ptr owns the contact until the whole expression ends, so the raw pointer
         // stays valid while StreamOf writes it.
         return StreamOf(Core::Ptr<Physics2D::Contact>(new Physics2D::Contact(Math::Vector2D(1.0f, 0.0f),
                                                                              Math::Vector2D(0.0f, 1.0f),
                                                                              Math::Vector2D(1.0f, 10.0f),
                                                                              Math::Vector2D(), 0.5f, 0.3f, 0.5f, true))
                             .Get());
     }},
};

TEST(PhysicsFuzzSeeds, CorpusHoldsTheRecordsTheEngineWrites)
{
    // Only the presence of the variable counts: setting it to 0 also switches to writing.
    const bool write = std::getenv("ZAN_WRITE_FUZZ_SEEDS") != nullptr;
    for (const Seed& seed : Seeds) {
        // The shared settings enter the records: a body stores the maximum angular speed and a
        // joint the pass flag. Without the reset, the bytes of a seed would depend on the seeds
        // made or loaded before it.
        Physics2D::Settings::ResetToDefaults();
        const std::vector<std::uint8_t> bytes = seed.make();
        const std::string path = std::string(ZAN_PHYSICS_SEED_DIR) + "/" + seed.name;
        if (write) {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            ASSERT_TRUE(out.good()) << path;
            // A writing run neither compares nor loads back, so a second run without the variable
            // is needed to check the new files.
            continue;
        }
        // A missing file reads as no bytes and fails the comparison, which is how a newly added
        // seed shows that it has not been written yet.
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, bytes) << seed.name << ": run with ZAN_WRITE_FUZZ_SEEDS=1 to write the corpus again";
        // Every seed loads back.
        Core::MemoryFile file(bytes.data(), bytes.size());
        EXPECT_NE(file.ReadObject(), nullptr) << seed.name;
    }
    Physics2D::Settings::ResetToDefaults();
}

}  // namespace
