/*
 * Advances the state by the explicit Euler rule, new = old + h * derivative at the start of the
 * step, with the sum formed in result before Finish copies it to the state.
 */
#include "physics/Physics_ODESolverEuler.h"

#include "core/Core_ClassRegistration.h"

namespace Physics2D {

CORE_REGISTER_CLASS(ODESolverEuler, "Physics2D::ODESolverEuler");

ODESolverEuler::ODESolverEuler(DerivativeFunction derivative, const std::vector<float>& initialState, RigidBody* owner)
    : ODESolver(derivative, initialState, owner)
{}

void ODESolverEuler::Step(float h)
{
    if (function == nullptr)
        return;
    Evaluate(time, state, result);
    // Each entry of result goes from derivative to new value: state 2, derivative 3 and h 0.5 give
    // 3.5.
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<float>(static_cast<double>(h) * result[i] + state[i]);
    Finish(h);
}

const char* ODESolverEuler::GetTypeName() const
{
    return "Physics2D::ODESolverEuler";
}

std::size_t ODESolverEuler::GetSize() const
{
    return sizeof(ODESolverEuler);
}

std::vector<float>* ODESolverEuler::GetOwnVectors(std::size_t& count)
{
    count = 0;
    return nullptr;
}

}  // namespace Physics2D
