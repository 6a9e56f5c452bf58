/*
 * Keeps mass and inertia in step with their inverses. Constructors and setters derive each inverse
 * through InverseOf, while Save and Load carry all four numbers, so a loaded inverse is whatever
 * the record held.
 */
#include "physics/Physics_MassProperties.h"

#include "core/Core_File.h"

namespace Physics2D {

namespace {

// Zero is caught before the division, which would otherwise give infinity: 4 gives 0.25 and 0
// gives 0.
float InverseOf(float value)
{
    return value == 0.0f ? 0.0f : 1.0f / value;
}

}  // namespace

MassProperties::MassProperties(float massValue, float inertiaValue, const Math::Vector2D& centre)
    : mass(massValue), inverseMass(InverseOf(massValue)), inertia(inertiaValue),
      inverseInertia(InverseOf(inertiaValue)), centreOfMass(centre)
{}

MassProperties::MassProperties(const MassProperties& other)
    : Core::Base(other), mass(other.mass), inverseMass(InverseOf(other.mass)), inertia(other.inertia),
      inverseInertia(InverseOf(other.inertia)), centreOfMass(other.centreOfMass)
{}

void MassProperties::SetMass(float value)
{
    mass = value;
    inverseMass = InverseOf(value);
}

void MassProperties::SetInertia(float value)
{
    inertia = value;
    inverseInertia = InverseOf(value);
}

void MassProperties::Save(Core::File& file) const
{
    file.WriteFloat(mass);
    file.WriteFloat(inverseMass);
    file.WriteFloat(inertia);
    file.WriteFloat(inverseInertia);
    file << centreOfMass;
}

bool MassProperties::Load(Core::File& file)
{
    // Everything is read into locals first and assigned only after the failure check; the order is
    // that of Save.
    float values[4] = {};
    for (float& value : values)
        file.ReadFloat(value);
    Math::Vector2D centre;
    if (!centre.Load(file) || file.HasFailed())
        return false;
    mass = values[0];
    inverseMass = values[1];
    inertia = values[2];
    inverseInertia = values[3];
    centreOfMass = centre;
    return true;
}

}  // namespace Physics2D
