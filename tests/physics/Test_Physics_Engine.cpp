/*
 * Tests a whole physics world through its public calls: time stepping, ids, joints, contacts,
 * position correction, saving and loading. The fixture registers a contact callback that
 * PostCollisionUpdate runs, so a test plays the part of collision detection by filling addContacts
 * before that call. Update sets the step and moves the bodies, then PostCollisionUpdate takes the
 * contacts and corrects positions; a full frame calls them in that order. Scale, maximum step,
 * current step and the static body belong to the process rather than to one engine, which matters
 * wherever two engines coexist or a load fails.
 */
#include "tests/physics/PhysicsTestSupport.h"

#include "physics/Physics_ConstantForce.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_JointNail.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace PhysicsTestSupport;
using Physics2D::Contact;
using Physics2D::PhysicsEngine;
using Physics2D::RigidBody;
using Physics2D::Settings;

// No callbacks and no user data are attached, so only the engine and explicitly added forces act
// on the body. Mass 0 is used for the body that plays the world in the forged records.
Core::Ptr<RigidBody> Body(float mass = 1.0f)
{
    return new RigidBody(Physics2D::MassProperties(mass, 0.0f, Math::Vector2D()), 0, nullptr, nullptr, nullptr);
}

// The contact sits at the origin and pushes along (0, 1). Tests that only count, match or drop
// contacts leave the penetration at 0; a positive depth gives the passes something to push apart.
Core::Ptr<Contact> ContactAt(float penetration = 0.0f)
{
    return new Contact(Math::Vector2D(), Math::Vector2D(0.0f, 1.0f), Math::Vector2D(), Math::Vector2D(), penetration,
                       0.0f, 0.5f, false);
}

class EngineTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        engine = new PhysicsEngine();
        engine->SetContactCallback(&RunCallback);
        // The engine takes a plain function pointer, which cannot capture anything, so the fixture
        // travels as the data pointer and RunCallback casts it back to exactly this type.
        engine->SetContactCallbackData(this);
    }

    static void RunCallback(PhysicsEngine* target, void* data)
    {
        EngineTest& test = *static_cast<EngineTest*>(data);
        // Calling an empty std::function throws std::bad_function_call, so an unset addContacts
        // has to mean a pass without contacts. Tests rely on this when they assign nullptr.
        if (test.addContacts)
            test.addContacts(*target);
    }

    // Returns the new id. A fresh engine counts from 1, because 0 is taken: it means the world in
    // AddContact and AddJoint, and failure when it comes back from AddRigidBody or CloneRigidBody.
    std::uint32_t Add(float mass = 1.0f) { return engine->AddRigidBody(Body(mass)); }

    Core::Ptr<PhysicsEngine> engine;
    // The lambdas stored here capture locals of the test body by reference, so no pass may run
    // once that body has returned.
    std::function<void(PhysicsEngine&)> addContacts;
};

// A usable frame time becomes the step, cut at 0.02: 0.05 gives step 0.02 and inverse 50, while
// 0.01 passes through with inverse 100. Unusable times give 0 for both values, so the world stands
// still. Infinity belongs to the second group; it is not cut to the maximum.
TEST_F(EngineTest, StepIsCutToTheMaximumAndZeroOrInvalidFrameTimesStandStill)
{
    struct Case {
        float dt, step, inverse;
    };
    const Case cases[] = {
        {0.05f, 0.02f, 50.0f}, {0.01f, 0.01f, 100.0f}, {0.0f, 0.0f, 0.0f},  {-0.01f, 0.0f, 0.0f},
        {NAN, 0.0f, 0.0f},     {INFINITY, 0.0f, 0.0f}, {1e-40f, 0.0f, 0.0f}};  // too short for a finite inverse
    // One body under gravity goes through all the cases in turn. The two real steps come first, so
    // it already has a velocity when the invalid times arrive, and a NaN that slipped into its
    // position would stay visible in each later case.
    const std::uint32_t id = Add();
    engine->GetRigidBody(id)->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    for (const Case& c : cases) {
        engine->Update(c.dt);
        EXPECT_FLOAT_EQ(PhysicsEngine::GetSimulationStep(), c.step) << c.dt;
        EXPECT_FLOAT_EQ(PhysicsEngine::GetSimulationInverseStep(), c.inverse) << c.dt;
        engine->PostCollisionUpdate(c.dt);
        EXPECT_TRUE(std::isfinite(engine->GetRigidBody(id)->GetPosition().y)) << c.dt;
    }
}

// Refused values leave the earlier setting in place: scale 0 keeps 15, and maximum steps of -1 and
// 0 keep the default 0.02.
TEST_F(EngineTest, SettingsIgnoreValuesThatCannotWork)
{
    PhysicsEngine::SetScale(15.0f);
    PhysicsEngine::SetScale(0.0f);
    EXPECT_EQ(PhysicsEngine::GetScale(), 15.0f);
    // Accuracy has a lower bound: asking for 3 leaves it at 10, while 150 is taken as given.
    engine->SetAccuracy(3);
    EXPECT_EQ(engine->GetAccuracy(), 10u);
    engine->SetAccuracy(150);
    EXPECT_EQ(engine->GetAccuracy(), 150u);
    PhysicsEngine::SetMaximumSimulationStep(-1.0f);
    PhysicsEngine::SetMaximumSimulationStep(0.0f);
    EXPECT_EQ(PhysicsEngine::GetMaximumSimulationStep(), 0.02f);
    PhysicsEngine::SetMaximumSimulationStep(0.01f);
    EXPECT_EQ(PhysicsEngine::GetMaximumSimulationStep(), 0.01f);

    const std::uint32_t id = Add();
    // Engine velocities are in outside units and body velocities in scaled ones. With scale 15,
    // setting 2 through the engine stores 2 * 15 = 30 on the body, and reading it back through the
    // engine gives 30 / 15 = 2.
    EXPECT_TRUE(engine->SetRigidBodyVelocity(id, Math::Vector2D(2.0f, 0.0f)));
    EXPECT_EQ(engine->GetRigidBody(id)->GetVelocity(), Math::Vector2D(30.0f, 0.0f));
    Math::Vector2D velocity;
    EXPECT_TRUE(engine->GetRigidBodyVelocity(id, velocity));
    EXPECT_EQ(velocity, Math::Vector2D(2.0f, 0.0f));
    // An id without a body and id 0, the world, are both reported as failure.
    EXPECT_FALSE(engine->SetRigidBodyVelocity(id + 1, Math::Vector2D(2.0f, 0.0f)));
    EXPECT_FALSE(engine->GetRigidBodyVelocity(0, velocity));
}

// 1/step overflows for steps below about 2.9e-39 s. The setter refuses such a maximum, so the inverse step every
// pass computes, and every engine saved after one, stays finite and loads.
TEST_F(EngineTest, AMaximumStepWithoutAFiniteInverseIsRefusedAndTheShortestUsableOneSavesAndLoads)
{
    // The first two are positive but their inverses overflow to infinity. Infinity has the finite
    // inverse 0 and is refused all the same, so the check needs more than a finite inverse.
    for (float refused : {1e-40f, std::numeric_limits<float>::denorm_min(), INFINITY}) {
        PhysicsEngine::SetMaximumSimulationStep(refused);
        EXPECT_EQ(PhysicsEngine::GetMaximumSimulationStep(), 0.02f) << refused;
    }
    // This value is itself subnormal, as the smallest normal float is about 1.18e-38. The test
    // therefore needs subnormals to be kept; a mode that flushes them to zero would turn it into a
    // refused maximum.
    constexpr float ShortestUsable = 3e-39f;  // 1 / 3e-39 = 3.3e38, below FLT_MAX
    PhysicsEngine::SetMaximumSimulationStep(ShortestUsable);
    ASSERT_EQ(PhysicsEngine::GetMaximumSimulationStep(), ShortestUsable);
    const std::uint32_t id = Add();
    engine->GetRigidBody(id)->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    // A frame of 1/60 s is far longer than the maximum just set, so the step is cut down to it and
    // the pass really computes the extreme inverse.
    engine->Update(1.0f / 60.0f);
    engine->PostCollisionUpdate(1.0f / 60.0f);
    EXPECT_EQ(PhysicsEngine::GetSimulationStep(), ShortestUsable);
    EXPECT_TRUE(std::isfinite(PhysicsEngine::GetSimulationInverseStep()));
    EXPECT_TRUE(ReadFrom<PhysicsEngine>(StreamOf(engine.Get())));
}

// Freed ids behave like a stack. After 2 and then 1 are removed, the next bodies get 1 and then 2,
// and only when the stack is empty does the table grow to 4.
TEST_F(EngineTest, IdsAreReusedLastFreedFirst)
{
    EXPECT_EQ(Add(), 1u);
    EXPECT_EQ(Add(), 2u);
    EXPECT_EQ(Add(), 3u);
    EXPECT_TRUE(engine->RemoveRigidBody(2));
    EXPECT_TRUE(engine->RemoveRigidBody(1));
    EXPECT_FALSE(engine->GetRigidBody(2));
    // Id 0, an id already free and an id past the table all fail, and must not be put on the free
    // list. If the second removal of 2 were recorded, two later bodies would be given the same id.
    EXPECT_FALSE(engine->RemoveRigidBody(0));
    EXPECT_FALSE(engine->RemoveRigidBody(2));
    EXPECT_FALSE(engine->RemoveRigidBody(9));
    EXPECT_EQ(Add(), 1u);
    EXPECT_EQ(Add(), 2u);
    EXPECT_EQ(Add(), 4u);
    EXPECT_EQ(engine->AddRigidBody(nullptr), 0u);

    // Reset forgets the free ids together with the bodies, so numbering starts again at 1, and the
    // engine still has a static body afterwards.
    engine->Reset();
    EXPECT_TRUE(engine->GetBodyTable().empty());
    EXPECT_NE(engine->GetStaticBody(), nullptr);
    EXPECT_EQ(Add(), 1u);
}

// Solver rows refer to the bodies they were built for. Unless Reset clears them too, a body would
// be kept alive by rows from a world that is gone.
TEST_F(EngineTest, ResetLetsGoOfTheBodiesTheSolverRowsHeld)
{
    const Core::Ptr<RigidBody> body = Body();
    const std::uint32_t id = engine->AddRigidBody(body);
    addContacts = [&](PhysicsEngine& target) { target.AddContact(id, 0, ContactAt(0.1f)); };
    engine->Update(0.02f);
    engine->PostCollisionUpdate(0.02f);
    // Makes sure rows exist before Reset; without them the reference count below would prove
    // nothing.
    ASSERT_GT(engine->GetSolver().GetRowCount(), 0u);
    addContacts = nullptr;
    engine->Reset();
    // The one reference left is the local one in this test: the table, the contact and the rows
    // have all let go.
    EXPECT_EQ(body->GetReferenceCount(), 1) << "the level's body outlives the level";
}

// The callback counts through its data pointer, which shows whose data a call received: updates
// belongs to the source and otherUpdates to the clone.
TEST_F(EngineTest, CloneGetsANewIdItsOwnDataAndTheSourcesForces)
{
    int updates = 0;
    Core::Ptr<RigidBody> source(new RigidBody(
        Physics2D::MassProperties(2.0f, 0.0f, Math::Vector2D()), 1,
        [](RigidBody*, void* data) { ++*static_cast<int*>(data); }, nullptr, &updates));
    source->SetPosition(Math::Vector2D(4.0f, 5.0f));
    source->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    const std::uint32_t id = engine->AddRigidBody(source);
    int otherUpdates = 0;
    const std::uint32_t cloneId = engine->CloneRigidBody(id, &otherUpdates);
    EXPECT_EQ(cloneId, 2u);
    // Nothing has id 7, so nothing is cloned and the result is 0.
    EXPECT_EQ(engine->CloneRigidBody(7, nullptr), 0u);
    const Core::Ptr<RigidBody> clone = engine->GetRigidBody(cloneId);
    EXPECT_EQ(clone->GetData(), &otherUpdates);
    // No Update has run yet, so this one call came from cloning itself, and it already saw the
    // clone's own data rather than the source's.
    EXPECT_EQ(otherUpdates, 1);
    EXPECT_EQ(clone->GetPosition(), Math::Vector2D(4.0f, 5.0f));
    engine->Update(0.02f);
    // Equal velocities after one step show that the clone carries the gravity force as well. Both
    // bodies have mass 2 and started alike.
    EXPECT_EQ(clone->GetVelocity(), source->GetVelocity());
}

// A joint survives the loss of one body by being tied to the static body in its place, whereas
// contacts of the removed body are dropped.
TEST_F(EngineTest, RemovingABodyMovesItsJointsToTheWorldAndDropsItsContacts)
{
    const std::uint32_t a = Add();
    const std::uint32_t b = Add();
    Core::Ptr<Physics2D::JointNail> nail(new Physics2D::JointNail(Math::Vector2D(), 0.5f));
    // AddJoint returns the joint it was given on success and null when it refuses.
    ASSERT_EQ(engine->AddJoint(a, b, nail), nail.Get());
    engine->AddContact(a, 0, ContactAt());
    engine->AddContact(b, 0, ContactAt());
    EXPECT_TRUE(engine->RemoveRigidBody(a));
    EXPECT_EQ(nail->GetBody1(), engine->GetStaticBody());
    EXPECT_EQ(engine->GetJoints().size(), 1u);
    ASSERT_EQ(engine->GetContacts().size(), 1u);
    EXPECT_EQ(engine->GetContacts()[0]->GetBody1(), engine->GetRigidBody(b).Get());

    // A joint needs at least one real body, so world to world is refused, as is a null joint.
    // Neither may leave an entry behind, which the unchanged count of 1 confirms.
    EXPECT_EQ(engine->AddJoint(0, 0, new Physics2D::JointNail(Math::Vector2D(), 0.5f)), nullptr);
    EXPECT_EQ(engine->AddJoint(b, b, nullptr), nullptr);
    EXPECT_EQ(engine->GetJoints().size(), 1u);
    Core::Ptr<Physics2D::JointNail> toWorld(new Physics2D::JointNail(Math::Vector2D(), 0.5f));
    // Id 5 names no body and is treated as the world, so the joint is accepted with the static
    // body as its first side.
    ASSERT_EQ(engine->AddJoint(5, b, toWorld), toWorld.Get());
    EXPECT_EQ(toWorld->GetBody1(), engine->GetStaticBody());
    engine->RemoveJoint(toWorld.Get());
    EXPECT_EQ(engine->GetJoints().size(), 1u);
}

// A body moved away at once: its contacts go, so no later pass keeps one through its partner's new contacts.
TEST_F(EngineTest, ForgettingABodysContactsLeavesItsPartnersOthersAndKeepsNoneOfItsOwn)
{
    const std::uint32_t a = Add();
    const std::uint32_t b = Add();
    const std::uint32_t c = Add();
    // Body a appears as first and as second body, so both sides have to be searched. Of the four
    // contacts only b against the world does not involve a and may remain.
    addContacts = [&](PhysicsEngine& target) {
        target.AddContact(a, b, ContactAt());
        target.AddContact(b, a, ContactAt());
        target.AddContact(b, 0, ContactAt());
        target.AddContact(c, a, ContactAt());
    };
    engine->PostCollisionUpdate(0.02f);
    ASSERT_EQ(engine->GetContacts().size(), 4u);
    EXPECT_TRUE(engine->RemoveRigidBodyContacts(a));
    ASSERT_EQ(engine->GetContacts().size(), 1u);
    EXPECT_EQ(engine->GetContacts()[0]->GetBody1(), engine->GetRigidBody(b).Get());
    EXPECT_EQ(engine->GetContacts()[0]->GetBody2(), engine->GetStaticBody());
    EXPECT_TRUE(engine->GetRigidBody(a)) << "the body itself stays";

    // The partner's new contact keeps only what is left of its old ones.
    addContacts = [&](PhysicsEngine& target) { target.AddContact(b, 0, ContactAt()); };
    // One new contact plus the one old contact of b gives 2. Had an old contact between b and a
    // survived, it would share b with the new one and be carried along, bringing a back.
    engine->PostCollisionUpdate(0.02f);
    for (const Core::Ptr<Contact>& contact : engine->GetContacts()) {
        EXPECT_NE(contact->GetBody1(), engine->GetRigidBody(a).Get());
        EXPECT_NE(contact->GetBody2(), engine->GetRigidBody(a).Get());
    }
    EXPECT_EQ(engine->GetContacts().size(), 2u);

    EXPECT_FALSE(engine->RemoveRigidBodyContacts(0)) << "the world is no body of the table";
    EXPECT_FALSE(engine->RemoveRigidBodyContacts(9));
    EXPECT_EQ(engine->GetContacts().size(), 2u);
}

// A contact from the previous pass lives on only if a new contact shares a body with it, and the
// static body does not count. Otherwise everything resting on the world would match everything
// else resting there.
TEST_F(EngineTest, PreviousContactsAreKeptOnlyWhenTheyShareANonStaticBody)
{
    const std::uint32_t a = Add();
    const std::uint32_t b = Add();
    const std::uint32_t c = Add();
    // The previous pair is added in one pass and the new pair in the next. A kept contact makes
    // the list 2 long, a dropped one 1.
    struct Case {
        const char* name;
        std::uint32_t previous1, previous2, new1, new2;
        bool kept;
    };
    const Case cases[] = {{"same body on the world", a, 0, a, 0, true},
                          {"other body on the world", c, 0, a, 0, false},
                          {"same second body", c, b, a, b, true},
                          {"only the world in common", 0, c, 0, a, false}};
    for (const Case& test : cases) {
        // Used only as an address to look for in the list. It is not dereferenced after the second
        // pass, because the engine may have released the contact by then.
        Contact* previous = nullptr;
        addContacts = [&](PhysicsEngine& target) {
            previous = target.AddContact(test.previous1, test.previous2, ContactAt());
        };
        engine->PostCollisionUpdate(0.02f);
        ASSERT_NE(previous, nullptr) << test.name;
        addContacts = [&](PhysicsEngine& target) { target.AddContact(test.new1, test.new2, ContactAt()); };
        engine->PostCollisionUpdate(0.02f);
        const auto& list = engine->GetContacts();
        EXPECT_EQ(list.size(), test.kept ? 2u : 1u) << test.name;
        EXPECT_EQ(std::find(list.begin(), list.end(), previous) != list.end(), test.kept) << test.name;
        // A pass without new contacts empties the list, so the next case, which uses the same
        // engine, does not inherit contacts from this one.
        addContacts = nullptr;
        engine->PostCollisionUpdate(0.02f);
        EXPECT_TRUE(engine->GetContacts().empty()) << "without new contacts every contact goes";
    }
}

// All 30 old contacts share body a with the single new one, but only 25 may be kept for it: 25 + 1
// = 26.
TEST_F(EngineTest, MatchingKeepsAtMostTwentyFivePerNewContact)
{
    const std::uint32_t a = Add();
    addContacts = [&](PhysicsEngine& target) {
        for (int i = 0; i < 30; ++i)
            target.AddContact(a, 0, ContactAt());
    };
    engine->PostCollisionUpdate(0.02f);
    addContacts = [&](PhysicsEngine& target) { target.AddContact(a, 0, ContactAt()); };
    engine->PostCollisionUpdate(0.02f);
    EXPECT_EQ(engine->GetContacts().size(), 26u);
}

// The pass starts from the bodies of the contacts and spreads along active joints until a scan
// finds nothing more to add.
TEST_F(EngineTest, PositionPassSolvesContactsAndEveryJointConnectedToThem)
{
    const std::uint32_t a = Add();
    const std::uint32_t b = Add();
    const std::uint32_t c = Add();
    const std::uint32_t d = Add();
    const std::uint32_t e = Add();
    // Listed so that reaching c needs a second scan of the joints.
    engine->AddJoint(b, c, new Physics2D::JointNail(Math::Vector2D(), 0.5f));
    // The first scan meets b-c before b is known and passes it by, then a-b brings in b; only a
    // second scan can use b-c to reach c.
    engine->AddJoint(d, e, new Physics2D::JointNail(Math::Vector2D(), 0.5f));
    engine->AddJoint(a, b, new Physics2D::JointNail(Math::Vector2D(), 0.5f));
    Core::Ptr<Physics2D::JointNail> inactive(new Physics2D::JointNail(Math::Vector2D(), 0.5f));
    // The inactive joint c-d breaks the chain. If it counted, d would join the pass, and e after
    // it through d-e.
    inactive->SetActive(false);
    engine->AddJoint(c, d, inactive);
    addContacts = [&](PhysicsEngine& target) { target.AddContact(a, 0, ContactAt()); };
    engine->PostCollisionUpdate(0.02f);
    std::vector<RigidBody*> pass;
    for (const Core::Ptr<RigidBody>& body : engine->GetPassBodies())
        pass.push_back(body.Get());
    // The order matters as well: the two bodies of the contact come first, then the others as the
    // scans reach them.
    const std::vector<RigidBody*> expected{engine->GetRigidBody(a).Get(), engine->GetStaticBody(),
                                           engine->GetRigidBody(b).Get(), engine->GetRigidBody(c).Get()};
    EXPECT_EQ(pass, expected);
}

// The body starts at y = 9 with a contact 1 deep pushing along (0, 1), so the position pass has to
// leave it at 9 + 1 = 10. No force acts on it, which makes the correction the only cause of
// movement.
TEST_F(EngineTest, PositionCorrectionHoldsForABodyWithoutCallbacks)
{
    const std::uint32_t id = Add();
    engine->SetRigidBodyPosition(id, Math::Vector2D(0.0f, 9.0f));
    addContacts = [&](PhysicsEngine& target) {
        target.AddContact(id, 0,
                          new Contact(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(0.0f, 1.0f),
                                      Math::Vector2D(0.0f, 9.0f), Math::Vector2D(), 1.0f, 0.0f, 0.5f, false));
    };
    engine->Update(0.02f);
    engine->PostCollisionUpdate(0.02f);
    const Core::Ptr<RigidBody> body = engine->GetRigidBody(id);
    EXPECT_NEAR(body->GetPosition().y, 10.0f, 1e-4f);
    EXPECT_EQ(body->GetConstraintAcceleration(), nullptr);
    addContacts = nullptr;
    // This step runs with no contact to push the body up again, so an integrator still holding the
    // older pose would show up as y = 9.
    engine->Update(0.02f);
    EXPECT_NEAR(body->GetPosition().y, 10.0f, 1e-4f) << "the integrator starts from the corrected pose";
}

TEST_F(EngineTest, SaveWritesFreeIdsBackToFrontAndLoadRestoresTheWorld)
{
    for (int i = 0; i < 7; ++i)
        Add(static_cast<float>(i + 1));
    // Removing 7 and then 3 leaves the free list as 7, 3 with the next id to reuse at the back.
    // The file holds them the other way round, and loading has to turn them back, or the next body
    // would get 7 instead of 3.
    engine->RemoveRigidBody(7);
    engine->RemoveRigidBody(3);
    engine->GetRigidBody(2)->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    engine->AddJoint(1, 0, new Physics2D::JointNail(Math::Vector2D(0.0f, 5.0f), 0.5f));
    engine->SetAccuracy(150);
    PhysicsEngine::SetScale(15.0f);
    engine->Update(0.02f);
    engine->PostCollisionUpdate(0.02f);
    Core::MemoryFile file;
    engine->Save(file);
    const std::vector<std::uint8_t> record = BytesOf(file);
    // int32 245, then the static body's reference (presence, name, id, record), then the free ids.
    EXPECT_EQ(U32At(record, 0), 245u);

    const std::vector<std::uint8_t> bytes = StreamOf(engine.Get());
    // The scale is process-wide, so it is moved away from 15 first; otherwise reading 15 after the
    // load would prove nothing.
    PhysicsEngine::SetScale(1.0f);
    Core::Ptr<PhysicsEngine> loaded = ReadFrom<PhysicsEngine>(bytes);
    ASSERT_TRUE(loaded);
    // Saving the loaded world again must give identical bytes, which covers the saved state that
    // has no check of its own below.
    EXPECT_EQ(StreamOf(loaded.Get()), bytes);
    EXPECT_EQ(PhysicsEngine::GetScale(), 15.0f);
    // A successful load also makes the loaded world's static body the process-wide one.
    EXPECT_EQ(loaded->GetStaticBody(), Settings::staticBody);
    EXPECT_EQ(loaded->GetAccuracy(), 150u);
    const std::deque<std::uint32_t> freeIds{7, 3};
    EXPECT_EQ(loaded->GetFreeIds(), freeIds);
    // Compares pointers: the joint must refer to the same static body object as the engine, not to
    // a second copy of it.
    EXPECT_EQ(loaded->GetJoints()[0]->GetBody2(), loaded->GetStaticBody());
    EXPECT_EQ(loaded->AddRigidBody(Body()), 3u);

    // Both worlds go on alike.
    engine->AddRigidBody(Body());
    // Both engines read the one process-wide static body, so each needs its own put in place
    // before it steps.
    Settings::staticBody = engine->GetStaticBody();
    engine->Update(0.02f);
    Settings::staticBody = loaded->GetStaticBody();
    loaded->Update(0.02f);
    EXPECT_EQ(loaded->GetRigidBody(2)->GetPosition(), engine->GetRigidBody(2)->GetPosition());
}

// The list of pass bodies still holds a after its removal, so the saved world refers to a body
// that is no longer in the table. Loading has to accept that and still hand out the freed id.
TEST_F(EngineTest, ABodyRemovedAfterThePositionPassStillSavesAndLoads)
{
    const std::uint32_t a = Add();
    Add();
    addContacts = [&](PhysicsEngine& target) { target.AddContact(a, 0, ContactAt(0.5f)); };
    engine->PostCollisionUpdate(0.02f);
    ASSERT_EQ(engine->GetPassBodies().size(), 2u);
    engine->RemoveRigidBody(a);
    const std::vector<std::uint8_t> bytes = StreamOf(engine.Get());
    Core::Ptr<PhysicsEngine> loaded = ReadFrom<PhysicsEngine>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetPassBodies().size(), 2u);
    EXPECT_EQ(loaded->AddRigidBody(Body()), a);
}

// Each case spoils one aspect of a record that is otherwise accepted. The load must fail, and must
// leave the process-wide scale and static body as they were, so settings may be applied only after
// the whole record has been checked.
TEST_F(EngineTest, ForgedRecordsFailWithoutChangingTheWorldOrTheSettings)
{
    Core::Ptr<RigidBody> world = Body(0.0f);
    Core::Ptr<RigidBody> first = Body();
    Core::Ptr<RigidBody> stranger = Body();
    Core::Ptr<Physics2D::JointNail> strangeJoint(new Physics2D::JointNail(Math::Vector2D(), 0.5f));
    // Connects a body of the table to one that is in no slot.
    strangeJoint->SetBody1(first);
    strangeJoint->SetBody2(stranger);
    Core::Ptr<Physics2D::JointNail> pin(new Physics2D::JointNail(Math::Vector2D(), 0.5f));
    pin->SetBody1(first);
    pin->SetBody2(world);
    Core::Ptr<Physics2D::JointNail> worldJoint(new Physics2D::JointNail(Math::Vector2D(), 0.5f));
    worldJoint->SetBody1(world);
    worldJoint->SetBody2(world);

    // The adjustable contents of a record. Object pointers are borrowed from the locals above,
    // which own them.
    struct Parts {
        std::vector<std::uint32_t> freeIds;
        std::vector<Core::Object*> slots;
        std::vector<Core::Object*> pass;
        std::vector<Core::Object*> joints;
        std::int32_t iterations = 75;
        std::uint32_t maximumKept = 500;
        std::uint32_t maximumPerContact = 25;
        float scale = 15.0f;
        float maximumStep = 0.02f;
        Core::Object* staticBody = nullptr;
    };
    // Writes the fields in the order the loader reads them: static body, free ids, then slots,
    // pass bodies and joints as counted lists, then the numbers.
    auto record = [&](const Parts& parts) {
        RecordWriter w;
        w.ObjectHeader("Physics2D::PhysicsEngine", 1000).I32(245).Object(parts.staticBody);
        w.U32(static_cast<std::uint32_t>(parts.freeIds.size()));
        // Free ids are stored back to front, as Save does.
        for (auto it = parts.freeIds.rbegin(); it != parts.freeIds.rend(); ++it)
            w.U32(*it);
        for (const std::vector<Core::Object*>* list : {&parts.slots, &parts.pass, &parts.joints}) {
            w.U32(static_cast<std::uint32_t>(list->size()));
            for (Core::Object* object : *list)
                w.Object(object);
        }
        w.I32(parts.iterations).U8(0).F(1.0f).U32(parts.maximumKept).U32(parts.maximumPerContact);
        w.Floats({3.4028235e38f, 0.02f, 50.0f, parts.maximumStep, parts.scale, 1e-10f});
        return w.Bytes();
    };
    Parts valid;
    valid.staticBody = world.Get();
    // Ids count from 1, so first has id 1 and the empty second slot has id 2, the one free id.
    valid.slots = {first.Get(), nullptr};
    valid.freeIds = {2};
    valid.pass = {first.Get(), world.Get()};
    valid.joints = {pin.Get()};
    {
        // The unspoiled record has to load, so that the failures below can be put down to the
        // forged value and not to the writer.
        Settings::ResetToDefaults();
        Core::Ptr<PhysicsEngine> loaded = ReadFrom<PhysicsEngine>(record(valid));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(PhysicsEngine::GetScale(), 15.0f);
        EXPECT_EQ(loaded->AddRigidBody(Body()), 2u);
    }

    struct Case {
        const char* name;
        std::function<void(Parts&)> forge;
    };
    // With two slots, valid ids are 1 and 2. Id 1 is occupied, 0 is the world and 3 lies past the
    // table, so none of them may be free.
    const Case cases[] = {
        {"no static body", [](Parts& p) { p.staticBody = nullptr; }},
        {"free id on a body", [](Parts& p) { p.freeIds = {1}; }},
        {"free id 0", [](Parts& p) { p.freeIds = {0}; }},
        {"free id past the table", [](Parts& p) { p.freeIds = {3}; }},
        {"free id twice",
         [](Parts& p) {
             p.freeIds = {2, 2};
         }},
        {"one body in two slots",
         [&](Parts& p) {
             p.slots = {first.Get(), first.Get()};
         }},
        {"the static body in the table",
         [&](Parts& p) {
             p.slots = {first.Get(), world.Get()};
         }},
        {"a null pass body", [](Parts& p) { p.pass = {nullptr}; }},
        {"a joint on a body from elsewhere", [&](Parts& p) { p.joints = {strangeJoint.Get()}; }},
        {"a joint with the world on both sides", [&](Parts& p) { p.joints = {worldJoint.Get()}; }},
        {"a null joint", [](Parts& p) { p.joints = {nullptr}; }},
        {"a joint listed twice",
         [&](Parts& p) {
             p.joints = {pin.Get(), pin.Get()};
         }},
        {"a body where a joint goes", [&](Parts& p) { p.joints = {stranger.Get()}; }},
        {"more kept contacts than the engine keeps", [](Parts& p) { p.maximumKept = 501; }},
        {"more kept per contact than the engine keeps", [](Parts& p) { p.maximumPerContact = 26; }},
        {"scale 0", [](Parts& p) { p.scale = 0.0f; }},
        {"maximum step not a number", [](Parts& p) { p.maximumStep = NAN; }},
        {"maximum step too short for a finite inverse", [](Parts& p) { p.maximumStep = 1e-40f; }},
    };
    for (const Case& c : cases) {
        Parts forged = valid;
        c.forge(forged);
        // Puts the scale back to 1 while the record says 15, so a loader that applied settings too
        // early would be noticed.
        Settings::ResetToDefaults();
        Core::Ptr<PhysicsEngine> current(new PhysicsEngine());
        RigidBody* const staticBefore = Settings::staticBody;
        EXPECT_FALSE(ReadFrom<PhysicsEngine>(record(forged))) << c.name;
        EXPECT_EQ(PhysicsEngine::GetScale(), 1.0f) << c.name;
        EXPECT_EQ(Settings::staticBody, staticBefore) << c.name;
    }

    // Counts larger than the bytes behind them fail before anything is reserved.
    for (std::size_t cut : {std::size_t{40}, std::size_t{200}}) {
        std::vector<std::uint8_t> bytes = record(valid);
        bytes.resize(std::min(cut, bytes.size()));
        EXPECT_FALSE(ReadFrom<PhysicsEngine>(bytes)) << cut;
    }
    RecordWriter huge;
    // The count claims nearly 4.3 billion ids of four bytes, about 16 GiB, with nothing behind it.
    huge.ObjectHeader("Physics2D::PhysicsEngine", 1000).I32(245).Object(world.Get()).U32(0xFFFFFFF0u);
    EXPECT_FALSE(ReadFrom<PhysicsEngine>(huge.Bytes()));
}

}  // namespace
