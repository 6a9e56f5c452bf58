#pragma once

#include "core/Core_Object.h"

#include <vector>

namespace Physics2D {

class RigidBody;

// Writes the derivative of state at time into derivative (same length). In the later stages of Heun and
// Runge-Kutta the same vector is passed as state and as derivative, so a function reads every state value
// it needs before it writes.
using DerivativeFunction = void (*)(float time, std::vector<float>& state, std::vector<float>& derivative,
                                    RigidBody* body);

// Advances a small state vector of floats by one step of a derivative function. A body owns two: one for
// (vx, vy, angular velocity), one for (x, y, orientation). Products and sums are formed in double and
// stored as float.
//
// Record: state, result (each uint32 count then the floats), float time, then the kind's own vectors.
class ODESolver : public Core::Object {
public:
    ODESolver() = default;
    ODESolver(DerivativeFunction function, const std::vector<float>& initialState, RigidBody* body);

    // One step of h seconds: the state holds the new values and the time has grown by h. Without a
    // derivative function (an integrator read from a stream and never bound) nothing changes.
    virtual void Step(float h) = 0;

    void SetFunction(DerivativeFunction newFunction) { function = newFunction; }
    void SetBody(RigidBody* newBody) { body = newBody; }
    [[nodiscard]] RigidBody* GetBody() const { return body; }
    [[nodiscard]] std::vector<float>& GetState() { return state; }
    [[nodiscard]] const std::vector<float>& GetState() const { return state; }
    [[nodiscard]] const std::vector<float>& GetResult() const { return result; }
    [[nodiscard]] float GetTime() const { return time; }

    void Save(Core::File& file) override;
    // Every vector of the record must have the state's length (the steps index them together).
    bool Load(Core::File& file) override;

protected:
    static void WriteVector(Core::File& file, const std::vector<float>& values);
    // Reads a count and that many floats into out; false when the count exceeds what the stream holds.
    static bool ReadVector(Core::File& file, std::vector<float>& out);
    // The kind's own vectors after the base record.
    virtual std::vector<float>* GetOwnVectors(std::size_t& count) = 0;
    // derivative (t, state, out).
    void Evaluate(float t, std::vector<float>& in, std::vector<float>& out) { function(t, in, out, body); }
    // result := state; time += h.
    void Finish(float h);

    DerivativeFunction function = nullptr;
    std::vector<float> state;
    std::vector<float> result;
    float time = 0.0f;
    RigidBody* body = nullptr;  // not counted: the owning body
};

}  // namespace Physics2D
