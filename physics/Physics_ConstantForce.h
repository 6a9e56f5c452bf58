#pragma once

#include "physics/Physics_Force.h"

namespace Physics2D {

// A fixed force vector, no torque; the game's one-step pushes.
class ConstantForce : public Force {
public:
    ConstantForce() = default;
    ConstantForce(const Math::Vector2D& vector, float timeToLive);
    // vector := magnitude x direction normalized (a direction shorter than 0.0005 is taken as it is).
    ConstantForce(const Math::Vector2D& direction, float magnitude, float timeToLive);

    // magnitude x direction normalized, as the direction and magnitude constructor takes it.
    [[nodiscard]] static Math::Vector2D Along(Math::Vector2D direction, float magnitude);

    // Back to the state of ConstantForce(vector, timeToLive) fresh from construction: no body, no time passed,
    // nothing evaluated.
    void Restart(const Math::Vector2D& vector, float timeToLive);

    void Evaluate(float step) override;
    ConstantForce* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
};

}  // namespace Physics2D
