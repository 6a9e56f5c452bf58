#pragma once

#include "physics/Physics_ODESolver.h"

namespace Physics2D {

// Classic fourth-order Runge-Kutta, weighted with the single-precision constant 0.166667 (not exactly a
// sixth), so results match stored games bit for bit.
class ODESolverRungeKuttaN4 : public ODESolver {
public:
    ODESolverRungeKuttaN4() = default;
    ODESolverRungeKuttaN4(DerivativeFunction function, const std::vector<float>& initialState, RigidBody* body);

    void Step(float h) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

protected:
    std::vector<float>* GetOwnVectors(std::size_t& count) override;

private:
    // k1, k2, k3, k4 in record order; contiguous so the record code can walk them.
    std::vector<float> k[4];
};

}  // namespace Physics2D
