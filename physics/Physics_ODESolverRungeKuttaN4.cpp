/*
 * Advances a solver's state with four slope evaluations, each taken at a point predicted from the
 * slope before it. The k vectors hold first the trial state and then the slope found there, so a
 * step allocates no vectors of its own.
 */
#include "physics/Physics_ODESolverRungeKuttaN4.h"

#include "core/Core_ClassRegistration.h"

namespace Physics2D {

namespace {

constexpr float SixthWeight = 0.166667f;

}  // namespace

CORE_REGISTER_CLASS(ODESolverRungeKuttaN4, "Physics2D::ODESolverRungeKuttaN4");

// Copying initialState into each k gives it the state's length, which the indexed writes in Step
// rely on.
ODESolverRungeKuttaN4::ODESolverRungeKuttaN4(DerivativeFunction derivative, const std::vector<float>& initialState,
                                             RigidBody* owner)
    : ODESolver(derivative, initialState, owner), k{initialState, initialState, initialState, initialState}
{}

void ODESolverRungeKuttaN4::Step(float h)
{
    if (function == nullptr)
        return;
    const float h2 = h * 0.5f;
    const std::size_t n = result.size();
    Evaluate(time, state, k[0]);
    for (std::size_t i = 0; i < n; ++i)
        k[1][i] = static_cast<float>(static_cast<double>(h2) * k[0][i] + state[i]);
    // The trial state in k[1] is overwritten by its own slope, which the next loop then reads.
    Evaluate(time + h2, k[1], k[1]);
    for (std::size_t i = 0; i < n; ++i)
        k[2][i] = static_cast<float>(static_cast<double>(h2) * k[1][i] + state[i]);
    Evaluate(time + h2, k[2], k[2]);
    for (std::size_t i = 0; i < n; ++i)
        k[3][i] = static_cast<float>(static_cast<double>(h) * k[2][i] + state[i]);
    Evaluate(time + h, k[3], k[3]);
    const double weight = static_cast<double>(h) * SixthWeight;
    for (std::size_t i = 0; i < n; ++i) {
        // With four slopes of 1 the sum is 6, so h 0.5 moves the state by about 0.500001.
        const double sum = 2.0 * k[1][i] + k[0][i] + 2.0 * k[2][i] + k[3][i];
        result[i] = static_cast<float>(weight * sum + state[i]);
    }
    Finish(h);
}

const char* ODESolverRungeKuttaN4::GetTypeName() const
{
    return "Physics2D::ODESolverRungeKuttaN4";
}

std::size_t ODESolverRungeKuttaN4::GetSize() const
{
    return sizeof(ODESolverRungeKuttaN4);
}

std::vector<float>* ODESolverRungeKuttaN4::GetOwnVectors(std::size_t& count)
{
    count = 4;
    return k;
}

}  // namespace Physics2D
