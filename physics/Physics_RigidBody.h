#pragma once

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "math/Math_Matrix3x3.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_Forces.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_ODESolver.h"

#include <cstdint>
#include <vector>

namespace Physics2D {

class ConstantForce;
class RigidBody;

// Told of every transform change: (body, owner data). The result is not used.
using BodyCallback = void (*)(RigidBody* body, void* data);

// One simulated body: mass properties, forces, two integrators (velocity, then position) and the kinematic
// state, with its transforms kept current for the joints, contacts and the solver. Orientation is stored in
// radians and angular velocity in radians per second; the degree interfaces say so.
//
// Integrator kinds: 1 Heun, 2 fourth-order Runge-Kutta, 3 none (the body keeps whatever velocity, position
// and orientation it is given and is never integrated), any other value Euler.
class RigidBody : public Core::Object {
public:
    static constexpr std::int32_t KindHeun = 1;
    static constexpr std::int32_t KindRungeKutta = 2;
    static constexpr std::int32_t KindNone = 3;

    RigidBody();
    RigidBody(const MassProperties& massProperties, std::int32_t integratorKind, BodyCallback updateCallback,
              BodyCallback correctionCallback, void* data);
    // A copy of source's mass, callbacks, kinematic state and forces (cloned) for a new owner. Kind 3 gets
    // Euler integrators.
    RigidBody(const RigidBody& source, void* data);
    ~RigidBody() override;

    [[nodiscard]] const MassProperties& GetMassProperties() const { return massProperties; }
    // Copies the numbers as they are (inverses not recomputed); the transforms are not rebuilt.
    void SetMassProperties(const MassProperties& value) { massProperties = value; }

    [[nodiscard]] const Math::Vector2D& GetVelocity() const { return velocity; }
    void SetVelocity(const Math::Vector2D& value);
    // Degrees per second.
    [[nodiscard]] float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    [[nodiscard]] float GetAngularVelocityRadians() const { return angularVelocity; }

    [[nodiscard]] const Math::Vector2D& GetPosition() const { return position; }
    // Re-seeds the position integrator and rebuilds the transforms, without a callback.
    void SetPosition(const Math::Vector2D& value);
    // Degrees.
    [[nodiscard]] float GetOrientation() const;
    void SetOrientation(float degrees);
    [[nodiscard]] float GetOrientationRadians() const { return orientation; }

    // Moves the body by a position-level correction, keeps the integrator on the corrected pose and calls
    // the correction callback.
    void ApplyCorrection(const Math::Vector2D& offset, float radians);

    [[nodiscard]] const Math::Matrix3x3& GetRotationMatrix() const { return rotationMatrix; }
    [[nodiscard]] const Math::Matrix3x3& GetMatrix() const { return matrix; }
    [[nodiscard]] const Math::Matrix3x3& GetInverseMatrix() const { return inverseMatrix; }
    [[nodiscard]] const Math::Vector2D& GetWorldCenterOfMass() const { return worldCenterOfMass; }
    [[nodiscard]] const Math::Vector2D& GetForce() const { return force; }
    [[nodiscard]] float GetTorque() const { return torque; }
    [[nodiscard]] std::int32_t GetIntegratorKind() const { return integratorKind; }
    [[nodiscard]] ODESolver* GetVelocityIntegrator() const { return velocityIntegrator.Get(); }
    [[nodiscard]] ODESolver* GetPositionIntegrator() const { return positionIntegrator.Get(); }

    // A time to live below 0 becomes 0 first. No force: -1.
    std::int32_t AddForce(const Core::Ptr<Force>& force);
    bool RemoveForce(std::int32_t index);
    bool RemoveAllForces();
    // Exactly AddForce(new ConstantForce(vector, seconds)): the same slot, lifetime and record. The force is one
    // the body keeps for its pushes and takes again once no slot holds it, so a push every step allocates
    // nothing once the body has pushes enough for the steps' overlap.
    std::int32_t Push(const Math::Vector2D& vector, float seconds);
    [[nodiscard]] Forces& GetForces() { return forces; }
    [[nodiscard]] const Forces& GetForces() const { return forces; }

    void SetUpdateCallback(BodyCallback callback) { updateCallback = callback; }
    void SetCorrectionCallback(BodyCallback callback) { correctionCallback = callback; }
    void SetData(void* value) { data = value; }
    [[nodiscard]] void* GetData() const { return data; }

    // Three floats (ax, ay, angular): this body's slot in the solver's results during one pass, else null.
    void SetConstraintAcceleration(float* slot) { constraintAcceleration = slot; }
    [[nodiscard]] float* GetConstraintAcceleration() const { return constraintAcceleration; }

    // Sums this step's forces, times the scale.
    void AccumulateForces(float step);
    // No force and no torque (the position pass moves bodies by constraints alone).
    void ClearForceAndTorque();
    // Rebuilds the rotation, the matrix, its inverse and the world centre of mass, then calls the update
    // callback (not a correction) or the correction callback.
    void UpdateTransforms(bool correction);
    virtual void Integrate(float step);

    // A weak handle with the metatable "RigidBody".
    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) override;
    // Also sets the process-wide maximum angular speed from the record and links the loaded forces and
    // integrators to this body. Rejects integrators whose state is not three values, one integrator in both
    // roles or one that already belongs to a body.
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

private:
    friend class PhysicsEngine;

    static void AccelerationDerivative(float time, std::vector<float>& state, std::vector<float>& derivative,
                                       RigidBody* body);
    static void VelocityDerivative(float time, std::vector<float>& state, std::vector<float>& derivative,
                                   RigidBody* body);

    void BuildIntegrators(std::int32_t kind);
    void RebuildTransforms();
    void SeedPositionState();
    void SeedVelocityState();
    void ReleaseIntegrators();

    Core::Ptr<ODESolver> velocityIntegrator;
    Core::Ptr<ODESolver> positionIntegrator;
    MassProperties massProperties;
    std::int32_t integratorKind = 0;
    Forces forces;
    // The pushes' forces; one held by this list alone is free (not saved, not copied).
    std::vector<Core::Ptr<ConstantForce>> pushes;
    Math::Vector2D force;  // already times the scale
    float torque = 0.0f;   // already times the scale
    float* constraintAcceleration = nullptr;
    Math::Vector2D velocity;
    float angularVelocity = 0.0f;  // radians per second
    Math::Vector2D position;
    float orientation = 0.0f;  // radians
    Math::Matrix3x3 rotationMatrix;
    Math::Matrix3x3 matrix;         // local to world
    Math::Matrix3x3 inverseMatrix;  // world to local
    Math::Vector2D worldCenterOfMass;
    BodyCallback updateCallback = nullptr;
    BodyCallback correctionCallback = nullptr;
    void* data = nullptr;  // the owner; never dereferenced here
    // The engine's pass bookkeeping (not saved): the gathering that last listed this body as a pass body
    // and as a contact body.
    std::uint32_t passMark = 0;
    std::uint32_t contactMark = 0;
};

}  // namespace Physics2D
