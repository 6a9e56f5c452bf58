#pragma once

#include "physics/Physics_Force.h"

namespace Physics2D {

// A force against the body's velocity and a torque against its angular velocity (in degrees per second).
// Made only by the class registry. Record: the force record, linear coefficient, angular coefficient.
class DragForce : public Force {
public:
    DragForce() = default;

    // Without a body the last evaluated values stay.
    void Evaluate(float step) override;
    DragForce* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

private:
    float linearCoefficient = 0.0f;
    float angularCoefficient = 0.0f;
};

}  // namespace Physics2D
