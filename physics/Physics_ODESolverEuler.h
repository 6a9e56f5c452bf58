/*
 * Declares the single-slope integrator that a body falls back to when its kind names no other
 * solver; it is driven through the ODESolver interface like the rest.
 */
#pragma once

#include "physics/Physics_ODESolver.h"

namespace Physics2D {

// y(t + h) = y + h f(t, y).
class ODESolverEuler : public ODESolver {
public:
    ODESolverEuler() = default;
    ODESolverEuler(DerivativeFunction function, const std::vector<float>& initialState, RigidBody* body);

    void Step(float h) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

protected:
    std::vector<float>* GetOwnVectors(std::size_t& count) override;
};

}  // namespace Physics2D
