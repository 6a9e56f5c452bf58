/*
 * Checks the Euler, Heun and fourth-order Runge-Kutta solvers through their common ODESolver
 * interface. Make chooses the method by number, and the derivative functions Grow and Constant
 * have exact answers to compare with. The first tests step a solver and look at its state, result
 * and time; the later ones write solvers to bytes, read them back, and feed in malformed records.
 * The derivative function is not part of a record, so a loaded solver needs SetFunction before it
 * can advance.
 */
#include "tests/physics/PhysicsTestSupport.h"

#include "physics/Physics_ODESolverEuler.h"
#include "physics/Physics_ODESolverHeun.h"
#include "physics/Physics_ODESolverRungeKuttaN4.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace PhysicsTestSupport;
using Physics2D::ODESolver;

// Writes into the derivative by index and does not resize it, so the solver must pass one at least
// as long as the state.
void Grow(float, std::vector<float>& state, std::vector<float>& derivative, Physics2D::RigidBody*)
{
    for (std::size_t i = 0; i < state.size(); ++i)
        derivative[i] = state[i];
}

// Fills exactly three values, so it may be used only with states of three.
void Constant(float, std::vector<float>&, std::vector<float>& derivative, Physics2D::RigidBody*)
{
    derivative[0] = 0.5f;
    derivative[1] = 0.0f;
    derivative[2] = -1.0f;
}

// Kinds 1 and 2 select Heun and Runge-Kutta; any other number gives Euler. The order matches the
// expected values of the growth test.
Core::Ptr<ODESolver> Make(int kind, Physics2D::DerivativeFunction function, const std::vector<float>& start)
{
    if (kind == 1)
        return new Physics2D::ODESolverHeun(function, start, nullptr);
    if (kind == 2)
        return new Physics2D::ODESolverRungeKuttaN4(function, start, nullptr);
    return new Physics2D::ODESolverEuler(function, start, nullptr);
}

class Integrators : public PhysicsTest {};

TEST_F(Integrators, ExponentialGrowthOneStepPerMethod)
{
    // y' = y from 1 with h = 0.1: the methods differ in order.
    const float expected[3] = {1.1f, 1.105f, 1.10517f};
    // Euler gives 1 + 0.1 = 1.1. Heun averages the slopes 1 and 1.1, giving 1 + 0.1 * 1.05 =
    // 1.105. Runge-Kutta gives 1.1051708, which differs from the rounded 1.10517 by less than the
    // tolerance.
    for (int kind = 0; kind < 3; ++kind) {
        Core::Ptr<ODESolver> solver = Make(kind, &Grow, {1.0f});
        solver->Step(0.1f);
        EXPECT_NEAR(solver->GetState()[0], expected[kind], 2e-6f) << "kind " << kind;
        EXPECT_EQ(solver->GetResult(), solver->GetState());
    }
}

TEST_F(Integrators, ConstantDerivativeGivesTheSameStateForEveryMethod)
{
    for (int kind = 0; kind < 3; ++kind) {
        Core::Ptr<ODESolver> solver = Make(kind, &Constant, {1.0f, 2.0f, 3.0f});
        // Averaging equal slopes gives the same slope, so the methods must agree: 1 + 0.1 * 0.5 =
        // 1.05, and 3 - 0.1 = 2.9.
        solver->Step(0.1f);
        const std::vector<float>& state = solver->GetState();
        EXPECT_FLOAT_EQ(state[0], 1.05f) << kind;
        EXPECT_FLOAT_EQ(state[1], 2.0f) << kind;
        EXPECT_FLOAT_EQ(state[2], 2.9f) << kind;
        EXPECT_FLOAT_EQ(solver->GetTime(), 0.1f);
    }
}

TEST_F(Integrators, TimeIsTheFloatSumOfTheSteps)
{
    Core::Ptr<ODESolver> solver = Make(0, &Constant, {0.0f, 0.0f, 0.0f});
    float sum = 0.0f;
    // The sum is built by the same additions in the same order, so the comparison can be exact.
    // Multiplying 7 by 1/60 could round differently.
    for (int i = 0; i < 7; ++i) {
        solver->Step(1.0f / 60.0f);
        sum += 1.0f / 60.0f;
    }
    EXPECT_EQ(solver->GetTime(), sum);
}

TEST_F(Integrators, RungeKuttaRoundTripsBitForBitAndNeedsItsFunctionAgain)
{
    Core::Ptr<ODESolver> solver = Make(2, &Grow, {1.0f, -2.0f, 0.25f});
    solver->Step(0.1f);
    solver->Step(0.05f);
    const std::vector<std::uint8_t> bytes = StreamOf(solver.Get());
    Core::Ptr<ODESolver> loaded = ReadFrom<ODESolver>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_STREQ(loaded->GetTypeName(), "Physics2D::ODESolverRungeKuttaN4");
    EXPECT_EQ(StreamOf(loaded.Get()), bytes);

    // Unbound, a step changes nothing; bound again it continues like the original.
    loaded->Step(0.1f);
    // The original has not taken this third step yet, so equal states show that the unbound step
    // left the loaded one alone.
    EXPECT_EQ(loaded->GetState(), solver->GetState());
    loaded->SetFunction(&Grow);
    loaded->Step(0.1f);
    solver->Step(0.1f);
    EXPECT_EQ(loaded->GetState(), solver->GetState());
}

TEST_F(Integrators, HeunRecordLayout)
{
    Core::Ptr<ODESolver> solver = Make(1, &Grow, {1.0f, 2.0f});
    Core::MemoryFile file;
    solver->Save(file);
    // state, result, time, predictor: (4 + 8) x 3 + 4 bytes.
    const std::vector<std::uint8_t> bytes = BytesOf(file);
    ASSERT_EQ(bytes.size(), 40u);
    // The state count is at 0 with its values at 4 and 8, the result count at 12, the time at 24
    // and the predictor count at 28. No step has been taken, so the time is 0.
    EXPECT_EQ(U32At(bytes, 0), 2u);
    EXPECT_EQ(FloatAt(bytes, 8), 2.0f);
    EXPECT_EQ(FloatAt(bytes, 24), 0.0f);
    EXPECT_EQ(U32At(bytes, 28), 2u);
}

TEST_F(Integrators, LoadRejectsVectorsOfOtherLengthsAndCountsPastTheData)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The lengths of the vectors must agree with the state. A count of 0x40000000 floats means
    // 2^32 bytes, which would wrap to 0 in 32 bits and pass a careless size check. The last case
    // leaves one byte of the four the time needs.
    const Case cases[] = {
        {"result shorter than state",
         RecordWriter().ObjectHeader("Physics2D::ODESolverEuler", 1).U32(2).Floats({1, 2}).U32(1).F(1).F(0).Bytes()},
        {"predictor shorter than state",
         RecordWriter().ObjectHeader("Physics2D::ODESolverHeun", 1).U32(1).F(1).U32(1).F(1).F(0).U32(0).Bytes()},
        {"count beyond the data",
         RecordWriter().ObjectHeader("Physics2D::ODESolverEuler", 1).U32(0x40000000u).F(1).Bytes()},
        {"cut inside the time",
         RecordWriter().ObjectHeader("Physics2D::ODESolverEuler", 1).U32(0).U32(0).U8(0).Bytes()},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ReadFrom<ODESolver>(c.bytes)) << c.name;
    // A well-formed record with the same header loads, so the refusals above come from the lengths
    // and not from the way the records are built.
    EXPECT_TRUE(ReadFrom<ODESolver>(
        RecordWriter().ObjectHeader("Physics2D::ODESolverEuler", 1).U32(1).F(1).U32(1).F(1).F(0).Bytes()));
}

}  // namespace
