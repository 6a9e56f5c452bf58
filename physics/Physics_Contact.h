#pragma once

#include "math/Math_Vector2D.h"
#include "physics/Physics_Joint.h"

namespace Physics2D {

// One contact point between two bodies: a row along the normal that can only push (with restitution in the
// velocity pass, the penetration in the position pass) and a friction row along the tangent whose bound
// follows the normal row's force. The normal pushes body 1; body 2 is pushed the other way.
//
// The contact point is carried with each body from the pose it had when the collision was found (its
// reference position), so a contact kept over several frames stays on both bodies.
//
// Record after the joint's: point, normal, tangent, reference positions 1 and 2, displacements 1 and 2,
// initial separation, separation, a reserved vector, two reserved floats, local points 1 and 2, carried
// points 1 and 2, world points 1 and 2, lever arms 1 and 2, penetration, restitution, friction, uint8 flag.
class Contact : public Joint {
public:
    Contact() = default;
    // normal is normalized (one shorter than 0.0005 is taken as it is).
    Contact(const Math::Vector2D& point, const Math::Vector2D& normal, const Math::Vector2D& reference1,
            const Math::Vector2D& reference2, float penetration, float restitution, float friction, bool flag);

    void Prepare() override;
    void BuildRows(const RowPlaces& places) override;
    // Depth along the normal after the bodies moved: 0 when the carried points were pushed past each other.
    float ComputePenetration();

    void SetReferencePosition1(const Math::Vector2D& value) { referencePosition1 = value; }
    void SetReferencePosition2(const Math::Vector2D& value) { referencePosition2 = value; }
    [[nodiscard]] const Math::Vector2D& GetPoint() const { return point; }
    [[nodiscard]] const Math::Vector2D& GetNormal() const { return normal; }
    [[nodiscard]] float GetPenetration() const { return penetration; }
    void SetPenetration(float value) { penetration = value; }
    [[nodiscard]] float GetRestitution() const { return restitution; }
    [[nodiscard]] float GetFriction() const { return friction; }
    [[nodiscard]] bool GetFlag() const { return flag; }

    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

protected:
    static constexpr std::uint32_t ContactRows = 2;
    [[nodiscard]] std::uint32_t GetFilledRowCount() const override { return ContactRows; }

private:
    Math::Vector2D point;
    Math::Vector2D normal;
    Math::Vector2D tangent;
    Math::Vector2D referencePosition1;
    Math::Vector2D referencePosition2;
    Math::Vector2D displacement1;
    Math::Vector2D displacement2;
    Math::Vector2D initialSeparation;
    Math::Vector2D separation;
    Math::Vector2D reservedVector;
    float reserved1 = 0.0f;
    float reserved2 = 0.0f;
    Math::Vector2D localPoint1;
    Math::Vector2D localPoint2;
    Math::Vector2D carriedPoint1;
    Math::Vector2D carriedPoint2;
    Math::Vector2D worldPoint1;
    Math::Vector2D worldPoint2;
    Math::Vector2D leverArm1;
    Math::Vector2D leverArm2;
    float penetration = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;
    bool flag = false;  // the creator's mark, only kept
};

}  // namespace Physics2D
