#pragma once

#include "physics/Physics_ODESolver.h"

namespace Physics2D {

// Heun's predictor-corrector: the mean of the slopes at the start and at the Euler prediction.
class ODESolverHeun : public ODESolver {
public:
    ODESolverHeun() = default;
    ODESolverHeun(DerivativeFunction function, const std::vector<float>& initialState, RigidBody* body);

    void Step(float h) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

protected:
    std::vector<float>* GetOwnVectors(std::size_t& count) override;

private:
    std::vector<float> predictor;
};

}  // namespace Physics2D
