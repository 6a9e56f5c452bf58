/*
 * Keeps a force's point of application fixed to its body and produces the values for one step.
 * Initialize stores the point in body coordinates; Update carries it back to the world, refreshes
 * the arm from the centre of mass, then calls Evaluate, which may rely on both.
 */
#include "physics/Physics_Force.h"

#include "physics/Physics_RigidBody.h"

#include "core/Core_File.h"

namespace Physics2D {

Force::Force(const Math::Vector2D& positionValue, const Math::Vector2D& vectorValue, float lifetime)
    : position(positionValue), vector(vectorValue), timeToLive(lifetime)
{}

void Force::Initialize(RigidBody* newBody)
{
    body = newBody;
    localPoint = body != nullptr ? body->GetInverseMatrix() * position : position;
}

bool Force::Update(float step)
{
    time += step;
    if (body != nullptr) {
        position = body->GetMatrix() * localPoint;
        arm = position - body->GetWorldCenterOfMass();
    }
    Evaluate(step);
    // With a lifetime of 1 and steps of 0.5, the second call reaches time 1 and returns false.
    return timeToLive <= 0.0f || time < timeToLive;
}

void Force::CopyInto(Force& clone) const
{
    clone.position = position;
    clone.vector = vector;
    clone.time = time;
    clone.timeToLive = timeToLive;
}

void Force::Save(Core::File& file)
{
    file << position << vector << localPoint << arm;
    file.WriteFloat(time);
    file.WriteFloat(timeToLive);
    file << evaluatedForce;
    file.WriteFloat(evaluatedTorque);
}

bool Force::Load(Core::File& file)
{
    file >> position >> vector >> localPoint >> arm;
    file.ReadFloat(time);
    file.ReadFloat(timeToLive);
    file >> evaluatedForce;
    file.ReadFloat(evaluatedTorque);
    return !file.HasFailed();
}

}  // namespace Physics2D
