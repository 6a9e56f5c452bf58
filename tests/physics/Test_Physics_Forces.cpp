/*
 * Tests single forces, the Forces container and the way a body pushes itself, without an engine. A
 * force is added to a container or a body, takes part in sums until its time to live runs out, and
 * then gives its index back for reuse. The container's tests follow that life through summing,
 * removal, saving and loading, including records that must be refused. The last part drives two
 * equal bodies side by side, one through RigidBody::Push and one through newly made ConstantForce
 * objects, and demands the same bits from both; it then checks that repeated pushes allocate
 * nothing.
 */
#include "tests/physics/PhysicsTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include "core/Core_HandleTable.h"
#include "physics/Physics_ConstantForce.h"
#include "physics/Physics_DragForce.h"
#include "physics/Physics_Forces.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace PhysicsTestSupport;
using Physics2D::ConstantForce;
using Physics2D::Force;
using Physics2D::Forces;

// The vector is (1, 0), so a sum whose x is exactly 1 shows that this force took part once.
Core::Ptr<Force> Push(float timeToLive)
{
    return new ConstantForce(Math::Vector2D(1.0f, 0.0f), timeToLive);
}

Core::Ptr<Physics2D::RigidBody> BodyOfMass(float mass)
{
    return new Physics2D::RigidBody(Physics2D::MassProperties(mass, 0.0f, Math::Vector2D()), 0, nullptr, nullptr,
                                    nullptr);
}

class ForceTest : public PhysicsTest {};

// A force counts in full in each sum it takes part in, even when its life ends partway through a
// step. A time to live of 0 or less means that it does not expire.
TEST_F(ForceTest, LifetimeDecidesHowManySumsAForceTakesPartIn)
{
    struct Case {
        float timeToLive;
        float step;
        int sums;  // sums that include the force before its slot is free; -1: never expires
    };
    // 0.011764706 is 1/85 s, shorter than the 1/60 s step, yet it still gives one sum. A life of
    // 0.5 s at steps of 0.25 s gives two.
    const Case cases[] = {{0.011764706f, 1.0f / 60.0f, 1}, {0.5f, 0.25f, 2}, {0.0f, 0.25f, -1}, {-3.0f, 0.25f, -1}};
    for (const Case& c : cases) {
        Forces forces;
        ASSERT_EQ(forces.AddForce(Push(c.timeToLive)), 0u);
        int contributed = 0;
        // The loop ends when the slot is empty; the limit of 10 is for the forces that do not
        // expire.
        for (int i = 0; i < 10 && forces.GetForce(0) != nullptr; ++i) {
            Math::Vector2D total;
            float torque = 0.0f;
            forces.SumForces(c.step, total, torque);
            contributed += total.x == 1.0f ? 1 : 0;
        }
        if (c.sums < 0) {
            EXPECT_NE(forces.GetForce(0), nullptr) << c.timeToLive;
            EXPECT_EQ(contributed, 10);
        } else {
            EXPECT_EQ(contributed, c.sums) << c.timeToLive;
            // Expiry frees the index just as a removal does.
            EXPECT_EQ(forces.GetFreeIndices().size(), 1u);
        }
    }
}

// Indices start at 0 and freed ones come back like a stack. After 0 and then 2 are removed, the
// next forces get 2, then 0, and then the new index 3.
TEST_F(ForceTest, FreedIndicesAreReusedLastFreedFirst)
{
    Forces forces;
    EXPECT_EQ(forces.AddForce(Push(0)), 0u);
    EXPECT_EQ(forces.AddForce(Push(0)), 1u);
    EXPECT_EQ(forces.AddForce(Push(0)), 2u);
    EXPECT_TRUE(forces.RemoveForce(0));
    EXPECT_TRUE(forces.RemoveForce(2));
    EXPECT_EQ(forces.AddForce(Push(0)), 2u);
    EXPECT_EQ(forces.AddForce(Push(0)), 0u);
    EXPECT_EQ(forces.AddForce(Push(0)), 3u);

    EXPECT_FALSE(forces.RemoveForce(7));
    EXPECT_TRUE(forces.RemoveForce(1));
    // An index that is already free is refused, so it cannot be listed twice and given to two
    // forces.
    EXPECT_FALSE(forces.RemoveForce(1));
    EXPECT_EQ(forces.AddForce(nullptr), Forces::NoIndex);
    EXPECT_TRUE(forces.RemoveAllForces());
    // Slot 1 was already free and the other three are freed now, which makes 4. A count of 5 would
    // mean that slot 1 had been listed again.
    EXPECT_EQ(forces.GetFreeIndices().size(), 4u);
}

// Gravity scales with the mass of the body it is attached to, and drag with that body's velocity,
// so both have to be added to a body before Update.
TEST_F(ForceTest, GravityAndDragFollowTheirBody)
{
    Core::Ptr<Physics2D::RigidBody> heavy = BodyOfMass(3.0f);
    Core::Ptr<Physics2D::RigidBody> still = BodyOfMass(0.0f);
    Core::Ptr<Force> gravity(new Physics2D::GravityForce(Math::Vector2D(0.0f, -2.0f), 9.8f));
    heavy->AddForce(gravity);
    gravity->Update(0.1f);
    // The direction (0, -2) is normalised first: 3 * 9.8 = 29.4 downward. Using it at its full
    // length would double the result.
    EXPECT_FLOAT_EQ(gravity->GetEvaluatedForce().y, -29.4f);
    EXPECT_EQ(gravity->GetEvaluatedForce().x, 0.0f);
    EXPECT_EQ(gravity->GetEvaluatedTorque(), 0.0f);
    Core::Ptr<Force> gravityOnNothing(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    // With mass 0 there is no weight, so the force is zero.
    still->AddForce(gravityOnNothing);
    gravityOnNothing->Update(0.1f);
    EXPECT_EQ(gravityOnNothing->GetEvaluatedForce(), Math::Vector2D());

    // Drag exists only through stored data: position, vector, local point, arm, time, time to live,
    // evaluated force and torque, then the two coefficients.
    const std::vector<std::uint8_t> record = RecordWriter()
                                                 .ObjectHeader("Physics2D::DragForce", 1)
                                                 .Floats({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                                                 .Floats({0.5f, 0.1f})
                                                 .Bytes();
    Core::Ptr<Force> drag = ReadFrom<Force>(record);
    ASSERT_TRUE(drag);
    Core::Ptr<Physics2D::RigidBody> moving = BodyOfMass(1.0f);
    moving->SetVelocity(Math::Vector2D(2.0f, -4.0f));
    moving->SetAngularVelocity(Math::RadiansToDegrees);  // one radian per second
    moving->AddForce(drag);
    drag->Update(0.1f);
    // Drag is the velocity times the negative first coefficient: (2, -4) * -0.5 = (-1, 2).
    EXPECT_FLOAT_EQ(drag->GetEvaluatedForce().x, -1.0f);
    EXPECT_FLOAT_EQ(drag->GetEvaluatedForce().y, 2.0f);
    // The angular velocity is in degrees per second, so one radian per second is 57.29578, and
    // times -0.1 that gives -5.729578.
    EXPECT_NEAR(drag->GetEvaluatedTorque(), -5.729578f, 1e-5f);
}

// The 13 floats common to all forces take 13 * 4 = 52 bytes, and gravity adds 12 of its own.
TEST_F(ForceTest, ForceRecordIsFiftyTwoBytesAndCloneDropsTheBody)
{
    Core::Ptr<Physics2D::RigidBody> body = BodyOfMass(2.0f);
    body->SetPosition(Math::Vector2D(10.0f, 5.0f));
    Core::Ptr<Physics2D::GravityForce> gravity(new Physics2D::GravityForce(Math::Vector2D(1.0f, 0.0f), 4.0f));
    gravity->SetTimeToLive(3.0f);
    body->AddForce(gravity);
    // Moves the time to 0.5 and evaluates the force, so the clone has something to copy and
    // something to leave behind.
    gravity->Update(0.5f);
    Core::MemoryFile file;
    gravity->Save(file);
    EXPECT_EQ(file.GetBuffer().GetSize(), Force::RecordBytes + 12u);

    Core::Ptr<Force> clone(gravity->Clone());
    // The clone keeps time, time to live and position but belongs to no body, and its evaluated
    // force is back at zero. It has to be added to a body and updated before it yields a force.
    EXPECT_EQ(clone->GetBody(), nullptr);
    EXPECT_EQ(clone->GetTime(), 0.5f);
    EXPECT_EQ(clone->GetTimeToLive(), 3.0f);
    EXPECT_EQ(clone->GetEvaluatedForce(), Math::Vector2D());
    EXPECT_EQ(clone->GetPosition(), gravity->GetPosition());
}

TEST_F(ForceTest, ContainerRecordKeepsTheQueueOrder)
{
    Forces forces;
    for (int i = 0; i < 6; ++i)
        forces.AddForce(Push(0));
    forces.RemoveForce(5);
    forces.RemoveForce(1);
    forces.RemoveForce(3);  // queue front to back: 5, 1, 3
    Core::MemoryFile file;
    forces.Save(file);
    const std::vector<std::uint8_t> bytes = BytesOf(file);
    // The count comes first, then the indices from the back of the queue to its front: 3, 1, 5.
    EXPECT_EQ(U32At(bytes, 0), 3u);
    EXPECT_EQ(U32At(bytes, 4), 3u);
    EXPECT_EQ(U32At(bytes, 8), 1u);
    EXPECT_EQ(U32At(bytes, 12), 5u);

    Core::MemoryFile input(bytes.data(), bytes.size());
    Forces loaded;
    ASSERT_TRUE(loaded.Load(input));
    const std::deque<std::uint32_t> expected{5, 1, 3};
    EXPECT_EQ(loaded.GetFreeIndices(), expected);
    // Empty slots are saved too. Dropping them would shift the forces behind them to other
    // indices.
    EXPECT_EQ(loaded.GetSlotCount(), 6u);
    // The back of the restored queue is handed out first, as it would have been before saving.
    EXPECT_EQ(loaded.AddForce(Push(0)), 3u);
}

// The layout is free count, free indices, slot count and then one entry for each slot, null for an
// empty one. Each record breaks one rule, and a refused load must leave the container as it was.
TEST_F(ForceTest, ContainerLoadRejectsForgedIndicesAndSharedForces)
{
    auto constantRecord = [](RecordWriter& w, std::int32_t id) {
        w.ObjectHeader("Physics2D::ConstantForce", id).Floats({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        RecordWriter w;  // free index names the occupied slot 0
        w.U32(1).U32(0).U32(1);
        constantRecord(w, 1);
        cases.push_back({"free index on a force", w.Bytes()});
    }
    cases.push_back({"free index past the slots", RecordWriter().U32(1).U32(4).U32(1).Null().Bytes()});
    cases.push_back({"free index twice", RecordWriter().U32(2).U32(0).U32(0).U32(1).Null().Bytes()});
    // The count asks for 0x10000000 indices, 1 GiB of data, where only four bytes follow.
    cases.push_back({"free count past the data", RecordWriter().U32(0x10000000u).U32(0).Bytes()});
    cases.push_back({"slot count past the data", RecordWriter().U32(0).U32(0x10000000u).Null().Bytes()});
    {
        RecordWriter w;  // one force in two slots: the second reference repeats id 1
        w.U32(0).U32(2);
        constantRecord(w, 1);
        // Written by hand as presence byte, name length, name and id, without a record after it: a
        // repeated id refers to the object already read, so both slots would share one force.
        w.U8(1).I32(static_cast<std::int32_t>(std::strlen("Physics2D::ConstantForce")));
        const std::vector<std::uint8_t> head = w.Bytes();
        std::vector<std::uint8_t> bytes = head;
        const char* name = "Physics2D::ConstantForce";
        bytes.insert(bytes.end(), name, name + std::strlen(name));
        // The id 1 as a little-endian int32.
        const std::uint8_t idOne[4] = {1, 0, 0, 0};
        bytes.insert(bytes.end(), idOne, idOne + 4);
        cases.push_back({"one force in two slots", bytes});
    }
    for (const Case& c : cases) {
        Core::MemoryFile input(c.bytes.data(), c.bytes.size());
        Forces forces;
        // The container holds a force beforehand, so a load that cleared it or took over two slots
        // before failing would change the count.
        forces.AddForce(Push(0));
        EXPECT_FALSE(forces.Load(input)) << c.name;
        EXPECT_EQ(forces.GetSlotCount(), 1u) << c.name;  // unchanged
    }
}

}  // namespace

// One body pushed through RigidBody::Push and its twin through a new ConstantForce per push, side by side: the
// same indices, sums and records step by step, through pushes that outlive a step, pushes that never end, and
// removals that make the free slots come back in another order.
class PushTwins : public PhysicsTest {
protected:
    // One scripted operation, applied to both bodies at the start of the given step.
    struct Action {
        int step;
        enum { Push, PushAlong, Gravity, RemoveAll, RemoveIndex } kind;
        Math::Vector2D vector;
        float seconds;  // the index for RemoveIndex
    };

    // For each step the due actions run in list order, then both bodies sum their forces and
    // integrate. Comparing after each step points to the first one at which the twins part, before
    // later motion blurs the cause.
    void Run(const std::vector<Action>& actions, int steps)
    {
        for (int step = 0; step < steps; ++step) {
            for (const Action& action : actions) {
                if (action.step == step)
                    Apply(action);
            }
            for (Physics2D::RigidBody* body : {pushed.Get(), made.Get()}) {
                body->AccumulateForces(Step);
                body->Integrate(Step);
            }
            ASSERT_EQ(Bits(pushed->GetForce().x), Bits(made->GetForce().x)) << step;
            ASSERT_EQ(Bits(pushed->GetForce().y), Bits(made->GetForce().y)) << step;
            ASSERT_EQ(Bits(pushed->GetTorque()), Bits(made->GetTorque())) << step;
            // Comparing the saved bytes also catches differences that the sums do not show yet,
            // such as the state of stored forces.
            ASSERT_EQ(StreamOf(pushed.Get()), StreamOf(made.Get())) << step;
        }
    }

    // Compares exact bits, because == treats 0.0 and -0.0 as equal and a NaN as different from
    // itself.
    static std::uint32_t Bits(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    void Apply(const Action& action)
    {
        switch (action.kind) {
        case Action::Push:
            // The returned indices have to agree too, since the slot decides where a force stands
            // in the sum.
            ASSERT_EQ(pushed->Push(action.vector, action.seconds),
                      made->AddForce(new ConstantForce(action.vector, action.seconds)));
            break;
        case Action::PushAlong:
            // Along has to produce the same vector as the constructor that takes a direction and a
            // magnitude.
            ASSERT_EQ(pushed->Push(ConstantForce::Along(action.vector, 3.0f), action.seconds),
                      made->AddForce(new ConstantForce(action.vector, 3.0f, action.seconds)));
            break;
        case Action::Gravity:
            // Gravity is added the same way to both bodies, each with a force object of its own.
            for (Physics2D::RigidBody* body : {pushed.Get(), made.Get()})
                body->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
            break;
        case Action::RemoveAll:
            pushed->RemoveAllForces();
            made->RemoveAllForces();
            break;
        case Action::RemoveIndex:
            ASSERT_EQ(pushed->RemoveForce(static_cast<std::int32_t>(action.seconds)),
                      made->RemoveForce(static_cast<std::int32_t>(action.seconds)));
            break;
        }
    }

    static constexpr float Step = 1.0f / 60.0f;
    Core::Ptr<Physics2D::RigidBody> pushed = BodyOfMass(2.5f);
    Core::Ptr<Physics2D::RigidBody> made = BodyOfMass(2.5f);
};

TEST_F(PushTwins, APushIsTheConstantForceItReplacesBitForBit)
{
    // Sums of three or more terms whose order the slots decide: a rounding shows a push summed out of place.
    const Math::Vector2D big(1.0e8f, -3.0f);
    // Near 1e8 neighbouring floats are 8 apart, so the 0.3 is lost when it is added to big.x. Big,
    // small, odd sums to 0 in x, whereas big, odd, small gives 0.3, which makes a changed order
    // visible.
    const Math::Vector2D small(0.3f, 7.1f);
    const Math::Vector2D odd(-1.0e8f, 0.7f);
    // Actions of the same step depend on their order here, because each one takes or frees slots
    // for those after it. Steps without an entry are still run and compared.
    const std::vector<Action> actions = {
        {0, Action::Gravity, {}, 0.0f},
        {0, Action::Push, big, Step},
        {0, Action::Push, small, 1.0f / 85.0f},
        {1, Action::Push, small, Step},
        {1, Action::Push, odd, Step},
        {1, Action::Push, big, Step},
        {2, Action::Push, small, 0.05f},  // four steps
        {2, Action::Push, big, Step},
        {3, Action::Push, odd, Step},
        {4, Action::RemoveAll, {}, 0.0f},  // frees 0, 1, 2 ...: gravity comes back in the last one freed
        {4, Action::Gravity, {}, 0.0f},
        {4, Action::Push, odd, Step},
        {4, Action::Push, big, Step},
        {4, Action::Push, small, Step},
        {5, Action::PushAlong, {3.0f, 4.0f}, Step},
        {5, Action::PushAlong, {0.0001f, 0.0f}, Step},  // too short to normalise: taken as it is
        {6, Action::Push, small, 0.0f},                 // never ends
        {6, Action::Push, big, -1.0f},                  // nor does this one
        {7, Action::Push, odd, Step},
        {8, Action::RemoveIndex, {}, 1.0f},
        {9, Action::Push, big, Step},
        {9, Action::Push, small, 2.0f * Step},
        {12, Action::RemoveAll, {}, 0.0f},
        {13, Action::Push, small, Step},
    };
    // Steps 0 to 15 go past the last push at step 13, so its expiry is compared as well.
    Run(actions, 16);
}

// Once a push has expired, a later one may take over its force object, unless something else still
// refers to it.
TEST_F(PushTwins, PushesTakeTheirForcesAgainAndAllocateNothingOnceWarm)
{
    if (!ZanTest::AllocationCounter::Available())
        GTEST_SKIP() << "allocations are counted through the AddressSanitizer build's hooks";
    pushed->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    // Both pushes last no longer than one step, so they are gone before the next frame and their
    // slots and objects can be used again.
    const auto frame = [&] {
        pushed->Push(Math::Vector2D(1.0f, 2.0f), Step);
        pushed->Push(Math::Vector2D(-3.0f, 0.0f), 1.0f / 85.0f);
        pushed->AccumulateForces(Step);
        pushed->Integrate(Step);
    };
    // The first frames may allocate while slots and force objects are built up; counting begins
    // after them.
    frame();
    frame();
    ZanTest::AllocationCounter counter;
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(counter.Stop(), 0);
    // Gravity plus two pushes fill three slots, and twelve frames have not added a fourth.
    EXPECT_EQ(pushed->GetForces().GetSlotCount(), 3u);

    // A force a script still holds is not taken again; a handle to a push names nothing once its force is.
    Core::Ptr<Force> held(pushed->GetForces().GetForce(pushed->Push(Math::Vector2D(5.0f, 0.0f), Step)));
    const Core::HandleTable::Handle handle = Core::HandleTable::Acquire(*held);
    // The push expires here and leaves its slot, but held still refers to it. The next push
    // therefore needs a different object, or the vector seen through held would change from 5 to
    // 6.
    pushed->AccumulateForces(Step);
    const std::int32_t next = pushed->Push(Math::Vector2D(6.0f, 0.0f), Step);
    EXPECT_NE(pushed->GetForces().GetForce(static_cast<std::size_t>(next)), held.Get());
    EXPECT_EQ(held->GetVector(), Math::Vector2D(5.0f, 0.0f));
    EXPECT_EQ(Core::HandleTable::Resolve(handle), held.Get());
    // With the last outside reference gone, the force may be taken again. The old handle must then
    // resolve to null, or it would lead its holder to an unrelated push.
    held = nullptr;
    pushed->AccumulateForces(Step);
    const Force* reused = pushed->GetForces().GetForce(static_cast<std::size_t>(pushed->Push(Math::Vector2D(), Step)));
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(Core::HandleTable::Resolve(handle), nullptr);
}
