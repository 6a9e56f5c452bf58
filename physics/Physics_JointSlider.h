#pragma once

#include "math/Math_Vector2D.h"
#include "physics/Physics_Joint.h"

namespace Physics2D {

// Locks the relative rotation and lets body 2 slide relative to body 1 along an axis fixed in body 1.
// Made only by the class registry. Record after the joint's: local axis, axis, local offset, offset,
// error, reference angle.
class JointSlider : public Joint {
public:
    JointSlider() = default;

    void Prepare() override;
    void BuildRows(const RowPlaces& places) override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

protected:
    [[nodiscard]] std::uint32_t GetFilledRowCount() const override { return 2; }

private:
    Math::Vector2D localAxis;
    Math::Vector2D axis;  // the slide axis for Prepare; its current normal after BuildRows
    Math::Vector2D localOffset;
    Math::Vector2D offset;
    Math::Vector2D error;
    float referenceAngle = 0.0f;  // degrees
};

}  // namespace Physics2D
