/*
 * Advances a solver's state by averaging two slopes, using the predictor vector first for the
 * Euler estimate and then for the slope found there.
 */
#include "physics/Physics_ODESolverHeun.h"

#include "core/Core_ClassRegistration.h"

namespace Physics2D {

CORE_REGISTER_CLASS(ODESolverHeun, "Physics2D::ODESolverHeun");

ODESolverHeun::ODESolverHeun(DerivativeFunction derivative, const std::vector<float>& initialState, RigidBody* owner)
    : ODESolver(derivative, initialState, owner), predictor(initialState)
{}

void ODESolverHeun::Step(float h)
{
    // Without a function the step ends before Finish, with result untouched.
    if (function == nullptr)
        return;
    Evaluate(time, state, result);
    for (std::size_t i = 0; i < result.size(); ++i)
        predictor[i] = static_cast<float>(static_cast<double>(h) * result[i] + state[i]);
    // Input and output are one vector, so the slope replaces the prediction; a derivative function
    // must not read an element it has already overwritten.
    Evaluate(time + h, predictor, predictor);
    const double halfStep = static_cast<double>(h) * 0.5;
    // With h 0.5, state 1 and slopes 2 and 4 this gives 0.25 * 6 + 1 = 2.5.
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<float>(halfStep * (static_cast<double>(predictor[i]) + result[i]) + state[i]);
    Finish(h);
}

const char* ODESolverHeun::GetTypeName() const
{
    return "Physics2D::ODESolverHeun";
}

std::size_t ODESolverHeun::GetSize() const
{
    return sizeof(ODESolverHeun);
}

std::vector<float>* ODESolverHeun::GetOwnVectors(std::size_t& count)
{
    count = 1;
    return &predictor;
}

}  // namespace Physics2D
