/*
 * Checks the constraint solver against forces and accelerations that can be worked out by hand. A
 * test sizes the solver and attaches the bodies with Prepare, writes its rows with SetRow, solves,
 * and then reads the force of a row or the result of a body. The time step, the static body and
 * the position pass flag are shared through Settings, so the solver and the bodies see the same
 * values. Bodies keep pointers into the solver's results, which is why tests detach them before
 * they end. The last tests cover the stored record, the warm start and the allocations of a whole
 * engine's velocity pass.
 */
#include "tests/physics/PhysicsTestScenes.h"
#include "tests/physics/PhysicsTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

using namespace PhysicsTestSupport;
using Physics2D::ConstraintSolver;
using Physics2D::RigidBody;
using Physics2D::Settings;

// The inverse is 50, so a body of mass 1 needs a force of 50 to gain a speed of 1 in one step.
constexpr float Step = 0.02f;

// A solver with hand-written rows between bodies whose results it owns, as the engine sets it up.
class SolverTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        engine = new Physics2D::PhysicsEngine();
        // The step and its inverse are separate settings and have to be changed together.
        Settings::simulationStep = Step;
        Settings::simulationInverseStep = 1.0f / Step;
    }

    // Prepare and SetRow take raw pointers, so the caller must keep the returned Ptr alive until
    // the solve is done.
    Core::Ptr<RigidBody> Body(float mass, float inertia)
    {
        return new RigidBody(Physics2D::MassProperties(mass, inertia, Math::Vector2D()), 0, nullptr, nullptr, nullptr);
    }

    // Sizes the solver for rows and the given pass bodies and points each body at its result.
    void Prepare(std::uint32_t rows, const std::vector<RigidBody*>& bodies)
    {
        // The size comes first because BodyResult points into storage that SetSize may replace.
        // For the same reason the bodies are attached again for each pass.
        solver.SetSize(rows, static_cast<std::uint32_t>(bodies.size()));
        for (std::uint32_t k = 0; k < bodies.size(); ++k)
            bodies[k]->SetConstraintAcceleration(solver.BodyResult(k));
    }

    // The six Jacobian entries are x, y and rotation of body a, then the same for body b: {0, 1,
    // 0, 0, -1, 0} measures how fast a moves up relative to b. The list's length is not checked,
    // so pass all six. The dependency fields are left alone; a friction row sets them afterwards.
    void SetRow(std::uint32_t r, RigidBody* a, RigidBody* b, std::initializer_list<float> jacobian, float rhs,
                float lower, float upper)
    {
        std::copy(jacobian.begin(), jacobian.end(), solver.Jacobian(r));
        *solver.RightHandSide(r) = rhs;
        *solver.LowerBound(r) = lower;
        *solver.UpperBound(r) = upper;
        solver.Entry(r)->body1 = a;
        solver.Entry(r)->body2 = b;
    }

    Core::Ptr<Physics2D::PhysicsEngine> engine;
    ConstraintSolver solver;
};

TEST_F(SolverTest, NoRowsLeaveEveryResultAtZero)
{
    Core::Ptr<RigidBody> body = Body(1.0f, 1.0f);
    Prepare(0, {body.Get()});
    solver.SolveConstraints();
    EXPECT_EQ(solver.BodyResult(0)[0], 0.0f);
    EXPECT_EQ(solver.BodyResult(0)[1], 0.0f);
    // The body still points into the solver's result array, so it is detached before the test
    // ends.
    body->SetConstraintAcceleration(nullptr);
}

TEST_F(SolverTest, PositionModeMovesABodyOutOfTheStaticBodyByItsPenetration)
{
    Core::Ptr<RigidBody> body = Body(1.0f, 0.0f);
    RigidBody* world = Settings::staticBody;
    const float penetration = 0.4f;
    solver.SetPositionMode(true);
    EXPECT_TRUE(Settings::positionPass);
    Prepare(1, {body.Get(), world});
    // The right-hand side is 0.4 / 0.02 = 20, the speed that clears the overlap in one step.
    // Reaching it takes an acceleration of 20 / 0.02 = 1000, and 1000 * 0.02 * 0.02 gives back the
    // 0.4 checked below.
    SetRow(0, body.Get(), world, {0, 1, 0, 0, -1, 0}, penetration / Step, 0.0f, Settings::plusInfinity);
    solver.SolveConstraints();
    EXPECT_NEAR(solver.BodyResult(0)[1] * Step * Step, penetration, 1e-5f);
    EXPECT_EQ(solver.BodyResult(1)[1], 0.0f);  // the static side never moves
    // The mode also sets a flag in Settings that other solvers and bodies can see, so it is
    // switched back here. The checks above are EXPECTs, which do not return early, so this line is
    // reached even when one fails.
    solver.SetPositionMode(false);
    EXPECT_FALSE(Settings::positionPass);
    body->SetConstraintAcceleration(nullptr);
    // The static body belongs to Settings rather than to this test, so a pointer left in it could
    // outlast the solver.
    world->SetConstraintAcceleration(nullptr);
}

TEST_F(SolverTest, VelocityModeCancelsGravityOnARestingContact)
{
    Core::Ptr<RigidBody> body = Body(2.0f, 0.0f);
    body->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 10.0f));
    // Gravity has to be accumulated before the solve, or the row would find nothing to cancel.
    // Mass 2 at 10 weighs 20, so the contact pushes with 20, which is an acceleration of 10 on the
    // body.
    body->AccumulateForces(Step);
    RigidBody* world = Settings::staticBody;
    Prepare(1, {body.Get(), world});
    SetRow(0, body.Get(), world, {0, 1, 0, 0, -1, 0}, 0.0f, 0.0f, Settings::plusInfinity);
    solver.SolveConstraints();
    EXPECT_NEAR(solver.BodyResult(0)[1], 10.0f, 1e-4f);
    EXPECT_NEAR(solver.GetConstraintForce(0), 20.0f, 1e-3f);
    // Integrate adds the solver's 10 to gravity's -10, so the body must still be attached to its
    // result here.
    body->Integrate(Step);
    EXPECT_NEAR(body->GetVelocity().y, 0.0f, 1e-5f);
    body->SetConstraintAcceleration(nullptr);
    world->SetConstraintAcceleration(nullptr);
}

TEST_F(SolverTest, ImmovableBodiesGiveRowsWithoutEffect)
{
    Core::Ptr<RigidBody> a = Body(0.0f, 0.0f);
    Core::Ptr<RigidBody> b = Body(0.0f, 0.0f);
    Prepare(2, {a.Get(), b.Get()});
    // Two bodies without mass give the row nothing to push, so a plain division by its effective
    // inverse mass would be by zero. The exact comparison with 0 below also fails on NaN, and the
    // infinite bounds ensure that no clamp hides a bad force.
    SetRow(0, a.Get(), b.Get(), {1, 0, 0, -1, 0, 0}, 5.0f, -Settings::plusInfinity, Settings::plusInfinity);
    SetRow(1, a.Get(), b.Get(), {0, 1, 0, 0, -1, 0}, 5.0f, -Settings::plusInfinity, Settings::plusInfinity);
    solver.SolveConstraints();
    for (std::uint32_t k = 0; k < 2; ++k) {
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(solver.BodyResult(k)[axis], 0.0f);
    }
    a->SetConstraintAcceleration(nullptr);
    b->SetConstraintAcceleration(nullptr);
}

TEST_F(SolverTest, FrictionIsBoundedByTheNormalForceOfTheSameSweep)
{
    Core::Ptr<RigidBody> body = Body(1.0f, 0.0f);
    // Stopping a speed of 3 within one step would take a force of -150, far past the friction
    // bound. The body is never integrated, so both rounds start from the same speed.
    body->SetVelocity(Math::Vector2D(3.0f, 0.0f));
    RigidBody* world = Settings::staticBody;
    for (bool pressed : {false, true}) {
        Prepare(2, {body.Get(), world});
        // Normal row: wants the body to move up at 1 per second (pressed) or nothing (it is leaving).
        SetRow(0, body.Get(), world, {0, 1, 0, 0, -1, 0}, pressed ? 1.0f : 0.0f, 0.0f, Settings::plusInfinity);
        SetRow(1, body.Get(), world, {1, 0, 0, -1, 0, 0}, 0.0f, -0.5f, 0.5f);
        // Row 1 takes its bounds from row 0's force times 0.5, in place of the fixed 0.5 given
        // above. Pressed, the normal force is 1 / 0.02 = 50 and friction stops at -25; with no
        // normal force the bound is 0. The normal row comes first so that friction sees its force
        // from the same sweep.
        solver.Entry(1)->dependency = 0;
        solver.Entry(1)->dependencyFactor = 0.5f;
        solver.SolveConstraints();
        const float normal = solver.GetConstraintForce(0);
        const float friction = solver.GetConstraintForce(1);
        if (!pressed) {
            EXPECT_EQ(normal, 0.0f);
            EXPECT_EQ(friction, 0.0f);
        } else {
            EXPECT_NEAR(normal, 50.0f, 1e-3f);
            EXPECT_NEAR(friction, -25.0f, 1e-3f);  // sliding: at its bound, against the motion
        }
    }
    body->SetConstraintAcceleration(nullptr);
    world->SetConstraintAcceleration(nullptr);
}

TEST_F(SolverTest, ForcesSurviveASmallerPassAndResetWhenTheArraysGrow)
{
    Core::Ptr<RigidBody> body = Body(1.0f, 0.0f);
    RigidBody* world = Settings::staticBody;
    Prepare(2, {body.Get(), world});
    SetRow(0, body.Get(), world, {0, 1, 0, 0, -1, 0}, 1.0f, 0.0f, Settings::plusInfinity);
    SetRow(1, body.Get(), world, {0, 1, 0, 0, -1, 0}, 1.0f, 0.0f, Settings::plusInfinity);
    solver.SolveConstraints();
    const float kept = solver.GetConstraintForce(0);
    ASSERT_NE(kept, 0.0f);
    // Nothing is solved between these calls, so each reads what SetSize left. One row fits in the
    // space of two and keeps its force; five rows exceed it, and the forces start again from zero.
    Prepare(1, {body.Get(), world});
    EXPECT_EQ(solver.GetConstraintForce(0), kept);
    Prepare(5, {body.Get(), world});
    EXPECT_EQ(solver.GetConstraintForce(0), 0.0f);
    body->SetConstraintAcceleration(nullptr);
    world->SetConstraintAcceleration(nullptr);
}

TEST_F(SolverTest, RecordIsNineBytesAndWarmStartBeginsFromNinetyPercent)
{
    Core::MemoryFile file;
    solver.Save(file);
    const std::vector<std::uint8_t> bytes = BytesOf(file);
    ASSERT_EQ(bytes.size(), ConstraintSolver::RecordBytes);
    // The nine bytes are the sweep count at 0, the warm start flag at 4 and a float at 5.
    EXPECT_EQ(U32At(bytes, 0), 75u);
    EXPECT_EQ(bytes[4], 0u);
    EXPECT_EQ(FloatAt(bytes, 5), 1.0f);

    // A warm start begins from 0.9 of the last solve's forces, already applied to the bodies.
    const std::vector<std::uint8_t> warm = RecordWriter().I32(20).U8(1).F(1.0f).Bytes();
    Core::MemoryFile input(warm.data(), warm.size());
    ConstraintSolver warmSolver;
    ASSERT_TRUE(warmSolver.Load(input));
    EXPECT_TRUE(warmSolver.GetWarmStart());
    Core::Ptr<RigidBody> body = Body(1.0f, 0.0f);
    RigidBody* world = Settings::staticBody;
    // This solver is not the fixture's, so Prepare and SetRow cannot fill it. Entries not written
    // here stay as SetSize leaves them.
    auto solveOnce = [&]() {
        warmSolver.SetSize(1, 2);
        body->SetConstraintAcceleration(warmSolver.BodyResult(0));
        world->SetConstraintAcceleration(warmSolver.BodyResult(1));
        warmSolver.Entry(0)->body1 = body;
        warmSolver.Entry(0)->body2 = world;
        warmSolver.Jacobian(0)[1] = 1.0f;
        *warmSolver.RightHandSide(0) = 2.0f;
        *warmSolver.UpperBound(0) = Settings::plusInfinity;
        warmSolver.SolveConstraints();
    };
    solveOnce();
    const float first = warmSolver.GetConstraintForce(0);
    ASSERT_GT(first, 0.0f);
    // With no sweeps nothing alters the starting force, so the second solve shows the warm start
    // alone: a first force of 2 / 0.02 = 100 comes back as 90. The mass is 1, so the acceleration
    // is the same number.
    warmSolver.SetIterations(0);
    solveOnce();
    EXPECT_FLOAT_EQ(warmSolver.GetConstraintForce(0), first * 0.9f);
    EXPECT_FLOAT_EQ(warmSolver.BodyResult(0)[1], first * 0.9f);
    body->SetConstraintAcceleration(nullptr);
    world->SetConstraintAcceleration(nullptr);

    const std::vector<std::uint8_t> forged = RecordWriter().I32(10).U8(0).F(NAN).Bytes();
    Core::MemoryFile bad(forged.data(), forged.size());
    ConstraintSolver rejected;
    // A float that is not a number refuses the whole record, and the valid count of 10 read before
    // it must not stick.
    EXPECT_FALSE(rejected.Load(bad));
    EXPECT_EQ(rejected.GetIterations(), ConstraintSolver::DefaultIterations);

    // A stored sweep count, an unsigned 32-bit number, is held to the bound.
    constexpr std::uint32_t Bound = ConstraintSolver::MaxLoadedIterations;
    const std::pair<std::uint32_t, std::uint32_t> held[] = {
        {0, 0}, {150, 150}, {Bound, Bound}, {Bound + 1, Bound}, {100000, Bound}, {0xFFFFFFFFu, Bound}};
    for (const auto& [stored, kept] : held) {
        const std::vector<std::uint8_t> record = RecordWriter().U32(stored).U8(0).F(1.0f).Bytes();
        Core::MemoryFile file(record.data(), record.size());
        ConstraintSolver loaded;
        // A count above the bound is lowered and the load still succeeds, unlike the NaN above.
        ASSERT_TRUE(loaded.Load(file)) << stored;
        EXPECT_EQ(loaded.GetIterations(), kept) << stored;
    }
}

// The velocity pass (gathering, rows, the sweeps, integration) of a settled scene reuses what earlier
// frames grew: it allocates nothing.
TEST_F(SolverTest, VelocityPassOfASettledSceneAllocatesNothing)
{
    if (!ZanTest::AllocationCounter::Available())
        GTEST_SKIP() << "allocations are counted through the AddressSanitizer build's hooks";
    PhysicsTestScenes::BoxWorld world;
    world.AddRow(8, 10.0f, 1.0f);
    world.AddBox(Math::Vector2D(0.0f, 30.0f), 10.0f, 10.0f, 1.0f, 0.0f);
    // These frames let the arrays reach their working size before anything is counted.
    for (int frame = 0; frame < 90; ++frame)
        world.Step();
    // Without contacts the pass would have no contact rows to build, and a count of zero would
    // prove little.
    ASSERT_GT(world.engine->GetContacts().size(), 0u);
    ZanTest::AllocationCounter counter;
    // Update is the one engine call inside the counted span, so building and settling the scene
    // stay out of the count.
    world.engine->Update(PhysicsTestScenes::FrameSeconds);
    EXPECT_EQ(counter.Stop(), 0);
}

}  // namespace
