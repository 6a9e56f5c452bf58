#pragma once

#include "physics/Physics_Joint.h"

namespace Physics2D {

// Drives the relative angular velocity W1 - W2 towards a speed (radians per second) with a bounded torque.
// Made only by the class registry. Record after the joint's: speed, maximum torque.
class JointAngularMotor : public Joint {
public:
    JointAngularMotor() = default;

    void BuildRows(const RowPlaces& places) override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

protected:
    [[nodiscard]] std::uint32_t GetFilledRowCount() const override { return 1; }

private:
    float speed = 0.0f;
    float maximumTorque = 0.0f;
};

}  // namespace Physics2D
