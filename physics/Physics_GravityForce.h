#pragma once

#include "physics/Physics_Force.h"

namespace Physics2D {

// Body mass x unit direction x magnitude, no torque. Record: the force record, direction (x, y), magnitude.
class GravityForce : public Force {
public:
    GravityForce();
    GravityForce(const Math::Vector2D& direction, float magnitude);

    // Without a body the last evaluated values stay.
    void Evaluate(float step) override;
    GravityForce* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    [[nodiscard]] const Math::Vector2D& GetDirection() const { return direction; }
    [[nodiscard]] float GetMagnitude() const { return magnitude; }

private:
    Math::Vector2D direction;
    float magnitude = 0.0f;
};

}  // namespace Physics2D
