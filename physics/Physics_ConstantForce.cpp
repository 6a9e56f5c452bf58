/*
 * Supplies a force whose vector stays the same at each evaluation and never adds torque. The
 * constructors differ only in taking the vector whole or building it through Along, and Restart
 * lets an existing object serve for a new push.
 */
#include "physics/Physics_ConstantForce.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_HandleTable.h"

namespace Physics2D {

CORE_REGISTER_CLASS(ConstantForce, "Physics2D::ConstantForce");

ConstantForce::ConstantForce(const Math::Vector2D& vectorValue, float lifetime)
    : Force(Math::Vector2D(), vectorValue, lifetime)
{}

ConstantForce::ConstantForce(const Math::Vector2D& direction, float magnitude, float lifetime)
    : Force(Math::Vector2D(), Along(direction, magnitude), lifetime)
{}

// The direction is a copy, so normalizing leaves the caller's vector alone. Direction (3, 4) with
// magnitude 10 gives about (6, 8).
Math::Vector2D ConstantForce::Along(Math::Vector2D direction, float magnitude)
{
    direction.Normalize();
    return magnitude * direction;
}

void ConstantForce::Restart(const Math::Vector2D& vectorValue, float lifetime)
{
    // Handles a script took to the force before name the push that ended, which is gone.
    Core::HandleTable::Invalidate(*this);
    // Fields are reset one by one, so state added later needs its own line here or it carries over
    // into the next push.
    position = Math::Vector2D();
    vector = vectorValue;
    body = nullptr;
    localPoint = Math::Vector2D();
    arm = Math::Vector2D();
    time = 0.0f;
    timeToLive = lifetime;
    evaluatedForce = Math::Vector2D();
    evaluatedTorque = 0.0f;
}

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
