/*
 * Moves one rigid body through time and keeps its pose, matrices and two solvers in agreement. In
 * a step, forces are summed into force and torque, Integrate turns them into velocity and then
 * velocity into position, and the matrices are rebuilt before a callback runs. The body's fields
 * and the solvers' states hold the same quantities twice, so each setter also writes the solver's
 * copy. The derivative functions are static and reach the body through the pointer the solver
 * carries, which is why construction, loading and destruction all maintain that link.
 */
#include "physics/Physics_RigidBody.h"

#include "physics/Physics_ConstantForce.h"
#include "physics/Physics_ODESolverEuler.h"
#include "physics/Physics_ODESolverHeun.h"
#include "physics/Physics_ODESolverRungeKuttaN4.h"
#include "physics/Physics_Settings.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ObjectRef.h"
#include "math/Math_Scalar.h"

#include <cmath>

namespace Physics2D {

namespace {

constexpr std::size_t StateSize = 3;  // (x, y, angle) and (vx, vy, angular velocity)

// KindNone is not singled out here and would produce an Euler solver, so a caller that wants no
// solver must test for it first.
Core::Ptr<ODESolver> MakeIntegrator(std::int32_t kind, DerivativeFunction function, const std::vector<float>& start,
                                    RigidBody* body)
{
    if (kind == RigidBody::KindHeun)
        return new ODESolverHeun(function, start, body);
    if (kind == RigidBody::KindRungeKutta)
        return new ODESolverRungeKuttaN4(function, start, body);
    return new ODESolverEuler(function, start, body);
}

// The threshold itself also becomes 0: with an epsilon of 1e-10, both 1e-10 and -5e-11 give 0. A
// NaN fails the comparison and passes through unchanged.
float SnapTiny(float value)
{
    return std::fabs(value) <= Settings::epsilon ? 0.0f : value;
}

}  // namespace

CORE_REGISTER_CLASS(RigidBody, "Physics2D::RigidBody");

RigidBody::RigidBody()
{
    forces.SetBody(this);
}

RigidBody::RigidBody(const MassProperties& properties, std::int32_t kind, BodyCallback onUpdate,
                     BodyCallback onCorrection, void* owner)
    : massProperties(properties), integratorKind(kind), updateCallback(onUpdate), correctionCallback(onCorrection),
      data(owner)
{
    forces.SetBody(this);
    if (kind != KindNone)
        BuildIntegrators(kind);
}

RigidBody::RigidBody(const RigidBody& source, void* owner)
    : Core::Object(), massProperties(source.massProperties), integratorKind(source.integratorKind),
      velocity(source.velocity), angularVelocity(source.angularVelocity), position(source.position),
      orientation(source.orientation), updateCallback(source.updateCallback),
      correctionCallback(source.correctionCallback), data(owner)
{
    forces.SetBody(this);
    // The kind field keeps its copied value 3 even though the copy has solvers, so test the solver
    // pointers rather than the kind to learn whether a body is integrated.
    BuildIntegrators(integratorKind == KindNone ? 0 : integratorKind);
    // Empty slots are skipped, so a force's index in the copy may differ from its index in the
    // source.
    for (std::size_t i = 0; i < source.forces.GetSlotCount(); ++i) {
        const Force* original = source.forces.GetForce(i);
        if (original != nullptr)
            AddForce(Core::Ptr<Force>(original->Clone()));
    }
}

RigidBody::~RigidBody()
{
    ReleaseIntegrators();
}

void RigidBody::ReleaseIntegrators()
{
    // An integrator held elsewhere must not keep pointing at this body.
    for (Core::Ptr<ODESolver>* integrator : {&velocityIntegrator, &positionIntegrator}) {
        // The solver is reference counted and may outlive this body; one that has since been
        // linked to another body keeps that link.
        if (*integrator && (*integrator)->GetBody() == this)
            (*integrator)->SetBody(nullptr);
        integrator->Reset();
    }
}

void RigidBody::BuildIntegrators(std::int32_t kind)
{
    // The order of the three values is a contract shared with the derivative functions, the
    // seeding methods and Integrate: x, y, then the angular part.
    velocityIntegrator = MakeIntegrator(kind, &AccelerationDerivative, {velocity.x, velocity.y, angularVelocity}, this);
    positionIntegrator = MakeIntegrator(kind, &VelocityDerivative, {position.x, position.y, orientation}, this);
}

// Integrate reads velocity back from the solver's state, so a value written to the body alone
// would be lost at the next step. The solver is null for a body of kind 3.
void RigidBody::SeedVelocityState()
{
    if (!velocityIntegrator)
        return;
    std::vector<float>& state = velocityIntegrator->GetState();
    state[0] = velocity.x;
    state[1] = velocity.y;
    state[2] = angularVelocity;
}

// Does for the pose what SeedVelocityState does for the speeds; without it the body would jump
// back to its old pose at the next step.
void RigidBody::SeedPositionState()
{
    if (!positionIntegrator)
        return;
    std::vector<float>& state = positionIntegrator->GetState();
    state[0] = position.x;
    state[1] = position.y;
    state[2] = orientation;
}

void RigidBody::SetVelocity(const Math::Vector2D& value)
{
    velocity = value;
    SeedVelocityState();
}

float RigidBody::GetAngularVelocity() const
{
    return angularVelocity * Math::RadiansToDegrees;
}

void RigidBody::SetAngularVelocity(float degreesPerSecond)
{
    // Stored in radians: 180 degrees per second becomes about 3.14159.
    angularVelocity = degreesPerSecond * Math::DegreesToRadians;
    SeedVelocityState();
}

void RigidBody::SetPosition(const Math::Vector2D& value)
{
    position = value;
    SeedPositionState();
    RebuildTransforms();
}

float RigidBody::GetOrientation() const
{
    return orientation * Math::RadiansToDegrees;
}

void RigidBody::SetOrientation(float degrees)
{
    orientation = degrees * Math::DegreesToRadians;
    SeedPositionState();
    RebuildTransforms();
}

// Takes radians, unlike SetOrientation. The solver is seeded before the callback runs, so a
// callback that sets the position again has the last word.
void RigidBody::ApplyCorrection(const Math::Vector2D& offset, float radians)
{
    position += offset;
    orientation += radians;
    SeedPositionState();
    UpdateTransforms(true);
}

std::int32_t RigidBody::AddForce(const Core::Ptr<Force>& newForce)
{
    if (!newForce)
        return -1;
    if (newForce->GetTimeToLive() < 0.0f)
        newForce->SetTimeToLive(0.0f);
    return static_cast<std::int32_t>(forces.AddForce(newForce));
}

std::int32_t RigidBody::Push(const Math::Vector2D& vector, float seconds)
{
    ConstantForce* free = nullptr;
    for (const Core::Ptr<ConstantForce>& push : pushes) {
        // A count of 1 means the list is the only holder. A push still sitting in a force slot has
        // a higher count and must not be restarted, since that would change a force in use.
        if (push->GetReferenceCount() == 1) {
            free = push.Get();
            break;
        }
    }
    if (free == nullptr) {
        pushes.emplace_back(new ConstantForce());
        // The raw pointer stays valid when the vector grows, because only the counted pointers
        // move and not the forces they hold.
        free = pushes.back().Get();
    }
    // The restart has to come before AddForce, which reads the time to live and raises a negative
    // one to 0.
    free->Restart(vector, seconds);
    return AddForce(Core::Ptr<Force>(free));
}

bool RigidBody::RemoveForce(std::int32_t index)
{
    // The sign is tested before the cast; otherwise the -1 that AddForce returns for no force
    // would turn into 4294967295.
    return index >= 0 && forces.RemoveForce(static_cast<std::uint32_t>(index));
}

bool RigidBody::RemoveAllForces()
{
    return forces.RemoveAllForces();
}

void RigidBody::AccumulateForces(float step)
{
    // Both totals are cleared first so that nothing from the previous step enters this sum, and
    // the scale is applied once, after all forces are in.
    force = Math::Vector2D();
    torque = 0.0f;
    forces.SumForces(step, force, torque);
    force.x *= Settings::scale;
    force.y *= Settings::scale;
    torque *= Settings::scale;
}

void RigidBody::ClearForceAndTorque()
{
    force = Math::Vector2D();
    torque = 0.0f;
}

void RigidBody::RebuildTransforms()
{
    // The orientation passes through degrees on its way into the rotation, as stored games expect.
    rotationMatrix = Math::Rotation3x3(orientation * Math::RadiansToDegrees);
    // The two outer translations and the rotation about c combine to the mapping below. With no
    // rotation, c (1, 0) and p (5, 5), the local point (2, 0) lands on (6, 5), and c itself lands
    // on p.
    const Math::Vector2D& c = massProperties.GetCenterOfMass();
    // A local point q maps to p + R (q - c).
    matrix = Math::Translation3x3(position.x - c.x, position.y - c.y) * Math::Translation3x3(c.x, c.y) *
             rotationMatrix * Math::Translation3x3(-c.x, -c.y);
    Math::Invert3x3(matrix, inverseMatrix);  // a singular matrix keeps the previous inverse
    worldCenterOfMass = matrix * c;
}

// The matrices are rebuilt before the callback so that it sees them matching the new pose.
void RigidBody::UpdateTransforms(bool correction)
{
    RebuildTransforms();
    if (!correction && updateCallback != nullptr)
        updateCallback(this, data);
    else if (correctionCallback != nullptr)
        correctionCallback(this, data);
}

// Time and state are ignored and the force stays fixed during a step, so a multi-stage solver gets
// the same slope at each stage. With no body the derivative is left as it was.
void RigidBody::AccelerationDerivative(float, std::vector<float>&, std::vector<float>& derivative, RigidBody* body)
{
    if (body == nullptr)
        return;
    const float inverseMass = body->massProperties.GetInverseMass();
    float ax = inverseMass * body->force.x;
    float ay = inverseMass * body->force.y;
    float angular = body->massProperties.GetInverseInertia() * body->torque;
    // The solver's accelerations are added as they are, without mass or scale, so the slot must
    // already hold accelerations.
    if (const float* extra = body->constraintAcceleration) {
        ax += extra[0];
        ay += extra[1];
        angular += extra[2];
    }
    derivative[0] = ax;
    derivative[1] = ay;
    derivative[2] = angular;
}

// Reads the body's velocity and not the velocity solver's state, so it sees the snapped and
// clamped values that Integrate has just stored.
void RigidBody::VelocityDerivative(float, std::vector<float>&, std::vector<float>& derivative, RigidBody* body)
{
    if (body == nullptr)
        return;
    derivative[0] = body->velocity.x;
    derivative[1] = body->velocity.y;
    derivative[2] = body->angularVelocity;
}

// Velocity goes first so that position advances with the new speed: from rest, with acceleration
// 10 and step 0.1, velocity becomes 1 and position moves 0.1 in the same step. A body without
// solvers only has its transforms updated.
void RigidBody::Integrate(float step)
{
    if (velocityIntegrator) {
        velocityIntegrator->Step(step);
        std::vector<float>& state = velocityIntegrator->GetState();
        // Tiny speeds become 0 in the body only; the integrator carries on from its own value.
        velocity = Math::Vector2D(SnapTiny(state[0]), SnapTiny(state[1]));
        angularVelocity = SnapTiny(state[2]);
        const float limit = Settings::scale * Settings::maximumAngularSpeed;
        if (angularVelocity < -limit || angularVelocity > limit) {
            angularVelocity = angularVelocity < -limit ? -limit : limit;
            // Unlike the snap to 0, the clamp is written back, so the solver does not keep
            // accumulating speed beyond the limit.
            state[2] = angularVelocity;
        }
    }
    if (positionIntegrator) {
        positionIntegrator->Step(step);
        const std::vector<float>& state = positionIntegrator->GetState();
        position = Math::Vector2D(state[0], state[1]);
        orientation = state[2];
    }
    UpdateTransforms(false);
}

// Load reads these fields in exactly this order, so a change here needs the same change there.
// Either solver may be null, as with kind 3.
void RigidBody::Save(Core::File& file)
{
    massProperties.Save(file);
    forces.Save(file);
    file << force;
    file.WriteFloat(torque);
    file << velocity;
    file.WriteFloat(angularVelocity);
    file << position;
    file.WriteFloat(orientation);
    rotationMatrix.Save(file);
    matrix.Save(file);
    inverseMatrix.Save(file);
    file << worldCenterOfMass;
    file.WriteFloat(Settings::maximumAngularSpeed);
    file.WriteInt32(integratorKind);
    file.WriteObject(velocityIntegrator.Get());
    file.WriteObject(positionIntegrator.Get());
}

bool RigidBody::Load(Core::File& file)
{
    if (!massProperties.Load(file) || !forces.Load(file))
        return false;
    file >> force;
    file.ReadFloat(torque);
    file >> velocity;
    file.ReadFloat(angularVelocity);
    file >> position;
    file.ReadFloat(orientation);
    rotationMatrix.Load(file);
    matrix.Load(file);
    inverseMatrix.Load(file);
    file >> worldCenterOfMass;
    // The speed limit and the solvers are read into locals so that a rejected record leaves the
    // current ones in place.
    float maximumAngularSpeed = 0.0f;
    file.ReadFloat(maximumAngularSpeed);
    file.ReadInt32(integratorKind);
    Core::Ptr<ODESolver> newVelocity;
    Core::Ptr<ODESolver> newPosition;
    // The plain reads above do not test their results; HasFailed covers them here in one check.
    if (!Core::ReadOwnedRefPtr(file, newVelocity) || !Core::ReadOwnedRefPtr(file, newPosition) || file.HasFailed() ||
        !std::isfinite(maximumAngularSpeed))
        return false;
    // Three values are required because the seeding methods and Integrate index 0 to 2 without a
    // size check.
    for (const Core::Ptr<ODESolver>& integrator : {newVelocity, newPosition}) {
        if (integrator && (integrator->GetBody() != nullptr || integrator->GetState().size() != StateSize))
            return false;
    }
    // Two null solvers are accepted. One solver in both roles would be stepped twice and would
    // keep only the function set last.
    if (newVelocity && newVelocity == newPosition)
        return false;

    // The old solvers are let go only after the new ones have passed every check.
    ReleaseIntegrators();
    velocityIntegrator = newVelocity;
    positionIntegrator = newPosition;
    if (velocityIntegrator) {
        velocityIntegrator->SetFunction(&AccelerationDerivative);
        velocityIntegrator->SetBody(this);
    }
    if (positionIntegrator) {
        positionIntegrator->SetFunction(&VelocityDerivative);
        positionIntegrator->SetBody(this);
    }
    // Forces and their container come back linked to this body with the local points they were saved with.
    forces.SetBody(this);
    for (std::size_t i = 0; i < forces.GetSlotCount(); ++i) {
        if (Force* loaded = forces.GetForce(i))
            loaded->SetBody(this);
    }
    // Set last, because it affects every body in the process and must not change for a rejected
    // record.
    Settings::maximumAngularSpeed = maximumAngularSpeed;
    return true;
}

const char* RigidBody::GetTypeName() const
{
    return "Physics2D::RigidBody";
}

std::size_t RigidBody::GetSize() const
{
    return sizeof(RigidBody);
}

}  // namespace Physics2D
