#pragma once

#include "math/Math_Vector2D.h"
#include "physics/Physics_Joint.h"

namespace Physics2D {

// Holds an anchor point of body 1 on the same point of body 2 (two rows along an axis and its normal),
// with a third row while the relative rotation is beyond plus or minus the angle limit. A stiffness softens
// the first row into a spring.
//
// Record after the joint's: u, v, local axis, axis, stiffness, damping, angle limit (degrees), local
// anchor 1, local anchor 2, world anchor 1, world anchor 2, lever arm 1, lever arm 2, reference angle.
class JointNail : public Joint {
public:
    static constexpr float DefaultAngleLimit = 360.0f;  // degrees

    JointNail() = default;
    // factor is clamped to [0, 1].
    JointNail(const Math::Vector2D& anchor, float factor);

    void Prepare() override;
    void CountRows() override;
    void BuildRows(const RowPlaces& places) override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    [[nodiscard]] float GetAngleLimit() const { return angleLimit; }
    [[nodiscard]] const Math::Vector2D& GetAxis() const { return axis; }
    [[nodiscard]] const Math::Vector2D& GetWorldAnchor1() const { return worldAnchor1; }
    [[nodiscard]] const Math::Vector2D& GetWorldAnchor2() const { return worldAnchor2; }

protected:
    static constexpr std::uint32_t NailRows = 2;
    [[nodiscard]] std::uint32_t GetFilledRowCount() const override { return NailRows; }
    // -1 below the limit, +1 above it, 0 inside; error receives the excess in degrees.
    [[nodiscard]] int LimitState(float& error) const;

    Math::Vector2D u;
    Math::Vector2D v;
    Math::Vector2D localAxis;
    Math::Vector2D axis;
    float stiffness = 0.0f;  // 0: rigid
    float damping = 0.0f;
    float angleLimit = DefaultAngleLimit;
    Math::Vector2D localAnchor1;
    Math::Vector2D localAnchor2;
    Math::Vector2D worldAnchor1;
    Math::Vector2D worldAnchor2;
    Math::Vector2D leverArm1;
    Math::Vector2D leverArm2;
    float referenceAngle = 0.0f;  // degrees
};

}  // namespace Physics2D
