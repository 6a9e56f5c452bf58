/*
 * Computes a drag proportional to the body's linear and angular velocity and keeps it in the
 * evaluated force and torque inherited from Force. The two coefficients are its only own state,
 * carried along by Clone, Save and Load.
 */
#include "physics/Physics_DragForce.h"

#include "physics/Physics_RigidBody.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"

namespace Physics2D {

CORE_REGISTER_CLASS(DragForce, "Physics2D::DragForce");

void DragForce::Evaluate(float)
{
    if (body == nullptr)
        return;
    const Math::Vector2D& velocity = body->GetVelocity();
    // Velocity (4, -2) with coefficient 0.5 gives the force (-2, 1).
    evaluatedForce = Math::Vector2D(-velocity.x * linearCoefficient, -velocity.y * linearCoefficient);
    evaluatedTorque = -body->GetAngularVelocity() * angularCoefficient;
}

DragForce* DragForce::Clone() const
{
    DragForce* clone = new DragForce();
    // Covers the base class state; the coefficients are private to this class and have to be
    // copied separately.
    CopyInto(*clone);
    clone->linearCoefficient = linearCoefficient;
    clone->angularCoefficient = angularCoefficient;
    return clone;
}

void DragForce::Save(Core::File& file)
{
    Force::Save(file);
    file.WriteFloat(linearCoefficient);
    file.WriteFloat(angularCoefficient);
}

bool DragForce::Load(Core::File& file)
{
    if (!Force::Load(file))
        return false;
    file.ReadFloat(linearCoefficient);
    file.ReadFloat(angularCoefficient);
    return !file.HasFailed();
}

const char* DragForce::GetTypeName() const
{
    return "Physics2D::DragForce";
}

std::size_t DragForce::GetSize() const
{
    return sizeof(DragForce);
}

}  // namespace Physics2D
