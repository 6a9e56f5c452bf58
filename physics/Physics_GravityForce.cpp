/*
 * Pulls a body along a fixed direction in proportion to its mass. The direction is brought to unit
 * length when it is passed to the constructor, so the magnitude alone sets the acceleration.
 * Evaluate leaves its result in the fields of the base class, where the body's force container
 * collects it.
 */
#include "physics/Physics_GravityForce.h"

#include "physics/Physics_RigidBody.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"

namespace Physics2D {

namespace {

constexpr float StandardGravity = 9.8f;  // the magnitude a force read from a stream starts with

}  // namespace

CORE_REGISTER_CLASS(GravityForce, "Physics2D::GravityForce");

GravityForce::GravityForce() : direction(0.0f, -1.0f), magnitude(StandardGravity)
{}

// The lifetime of 0 passed to the base means the force never expires.
GravityForce::GravityForce(const Math::Vector2D& directionValue, float magnitudeValue)
    : Force(Math::Vector2D(), Math::Vector2D(), 0.0f), direction(directionValue), magnitude(magnitudeValue)
{
    direction.Normalize();
}

void GravityForce::Evaluate(float)
{
    if (body == nullptr)
        return;
    const float mass = body->GetMassProperties().GetMass();
    // Mass 2, direction (0, -1) and magnitude 9.8 give (0, -19.6).
    evaluatedForce = Math::Vector2D(mass * direction.x * magnitude, mass * direction.y * magnitude);
    evaluatedTorque = 0.0f;
}

GravityForce* GravityForce::Clone() const
{
    // The clone has no body and must be attached before it evaluates to anything.
    GravityForce* clone = new GravityForce();
    CopyInto(*clone);
    clone->direction = direction;
    clone->magnitude = magnitude;
    return clone;
}

void GravityForce::Save(Core::File& file)
{
    Force::Save(file);
    file << direction;
    file.WriteFloat(magnitude);
}

bool GravityForce::Load(Core::File& file)
{
    if (!Force::Load(file))
        return false;
    file >> direction;
    file.ReadFloat(magnitude);
    return !file.HasFailed();
}

const char* GravityForce::GetTypeName() const
{
    return "Physics2D::GravityForce";
}

std::size_t GravityForce::GetSize() const
{
    return sizeof(GravityForce);
}

}  // namespace Physics2D
