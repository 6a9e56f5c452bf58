#pragma once

namespace Physics2D {

class RigidBody;

// The process-wide values every engine, body, force, joint and the solver read. There is one set for the
// whole process: the engine's passes write the step, the engine's setters and a loaded engine write the
// rest, and a loaded body or joint record overwrites the values it carries. Single-threaded, like the
// passes that use them.
struct Settings {
    static constexpr float DefaultPlusInfinity = 3.4028235e38f;  // FLT_MAX: every clamp compares finite numbers
    static constexpr float DefaultMaximumStep = 0.02f;           // seconds; a longer frame is cut to this
    static constexpr float DefaultScale = 1.0f;
    static constexpr float DefaultEpsilon = 1e-10f;                  // speeds at most this small snap to 0
    static constexpr float DefaultMaximumAngularSpeed = 6.2831855f;  // radians per second before the scale

    static float plusInfinity;
    static float simulationStep;         // seconds, the step of the current pass
    static float simulationInverseStep;  // 1 / step; 0 when the frame time was 0
    static float maximumSimulationStep;
    static float scale;  // game velocity units to simulation units; forces and torques are multiplied by it
    static float epsilon;
    static float maximumAngularSpeed;  // radians per second; the limit is scale times this
    // The body that stands in for the world: the last constructed or loaded engine's static body.
    static RigidBody* staticBody;
    // Set from the start to the end of the position-level pass; contacts choose their target by it.
    static bool positionPass;

    static float MinusInfinity() { return -plusInfinity; }

    // The values a process starts with (the static body reference is left alone). Independent worlds, such
    // as tests run one after another, start from here.
    static void ResetToDefaults();
};

}  // namespace Physics2D
