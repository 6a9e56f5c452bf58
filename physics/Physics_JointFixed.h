#pragma once

#include "math/Math_Vector2D.h"
#include "physics/Physics_Joint.h"

namespace Physics2D {

// Locks the relative position and rotation of the two bodies. Record after the joint's: local offset,
// offset, error, reference angle.
class JointFixed : public Joint {
public:
    static constexpr float DefaultFactor = 0.7f;  // what a joint read from a stream starts with

    JointFixed() : JointFixed(DefaultFactor) {}
    // factor is clamped to [0, 1].
    explicit JointFixed(float factor);

    void Prepare() override;
    void BuildRows(const RowPlaces& places) override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

protected:
    static constexpr std::uint32_t FixedRows = 3;
    [[nodiscard]] std::uint32_t GetFilledRowCount() const override { return FixedRows; }

private:
    Math::Vector2D localOffset;
    Math::Vector2D offset;
    Math::Vector2D error;
    float referenceAngle = 0.0f;  // degrees
};

}  // namespace Physics2D
