#pragma once

#include "core/Core_Object.h"
#include "math/Math_Vector2D.h"

namespace Physics2D {

class RigidBody;

// A force attached to one body that yields a force vector and a torque once per step, for a lifetime.
//
// Record (52 bytes, written first by every kind): position, vector, local point, arm (x, y each), time,
// time to live, evaluated force (x, y), evaluated torque. The body link is not part of it.
class Force : public Core::Object {
public:
    static constexpr unsigned RecordBytes = 52;

    Force() = default;
    // A time to live of 0 or less never expires.
    Force(const Math::Vector2D& position, const Math::Vector2D& vector, float timeToLive);

    // Attaches the force to body and fixes its local point from its current world position (the position
    // itself without a body).
    void Initialize(RigidBody* body);
    // Links a force read from a stream to its body without moving the local point it was saved with, or
    // unlinks it (null).
    void SetBody(RigidBody* newBody) { body = newBody; }

    // Advances the time, follows the body and evaluates. False once the force has expired; it still
    // contributes in that step.
    bool Update(float step);
    virtual void Evaluate(float step) = 0;

    Force* Clone() const override = 0;

    void SetPosition(const Math::Vector2D& value) { position = value; }
    [[nodiscard]] const Math::Vector2D& GetPosition() const { return position; }
    [[nodiscard]] const Math::Vector2D& GetVector() const { return vector; }
    [[nodiscard]] RigidBody* GetBody() const { return body; }
    [[nodiscard]] float GetTime() const { return time; }
    void SetTimeToLive(float value) { timeToLive = value; }
    [[nodiscard]] float GetTimeToLive() const { return timeToLive; }
    [[nodiscard]] const Math::Vector2D& GetEvaluatedForce() const { return evaluatedForce; }
    [[nodiscard]] float GetEvaluatedTorque() const { return evaluatedTorque; }

    // A weak handle with the metatable of the concrete force ("ConstantForce" ...).
    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;

protected:
    // What a clone shares with its source: position, vector, time and time to live; no body.
    void CopyInto(Force& clone) const;

    Math::Vector2D position;
    Math::Vector2D vector;
    RigidBody* body = nullptr;  // not counted: the body's container unlinks its forces as it drops them
    Math::Vector2D localPoint;
    Math::Vector2D arm;
    float time = 0.0f;
    float timeToLive = 0.0f;
    Math::Vector2D evaluatedForce;
    float evaluatedTorque = 0.0f;
};

}  // namespace Physics2D
