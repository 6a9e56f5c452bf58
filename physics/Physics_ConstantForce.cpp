#include "physics/Physics_ConstantForce.h"

#include "core/Core_ClassRegistration.h"

namespace Physics2D {

namespace {

Math::Vector2D Scaled(Math::Vector2D direction, float magnitude)
{
    direction.Normalize();
    return magnitude * direction;
}

}  // namespace

CORE_REGISTER_CLASS(ConstantForce, "Physics2D::ConstantForce");

ConstantForce::ConstantForce(const Math::Vector2D& vectorValue, float lifetime)
    : Force(Math::Vector2D(), vectorValue, lifetime)
{}

ConstantForce::ConstantForce(const Math::Vector2D& direction, float magnitude, float lifetime)
    : Force(Math::Vector2D(), Scaled(direction, magnitude), lifetime)
{}

void ConstantForce::Evaluate(float)
{
    evaluatedForce = vector;
    evaluatedTorque = 0.0f;
}

ConstantForce* ConstantForce::Clone() const
{
    ConstantForce* clone = new ConstantForce();
    CopyInto(*clone);
    return clone;
}

const char* ConstantForce::GetTypeName() const
{
    return "Physics2D::ConstantForce";
}

std::size_t ConstantForce::GetSize() const
{
    return sizeof(ConstantForce);
}

}  // namespace Physics2D
