/*
 * Holds the storage for the process-wide simulation values and puts them back to their defaults.
 */
#include "physics/Physics_Settings.h"

namespace Physics2D {

// These initial values are repeated in ResetToDefaults; change both together, or a reset world
// will differ from a fresh process.
float Settings::plusInfinity = Settings::DefaultPlusInfinity;
float Settings::simulationStep = 0.0f;
float Settings::simulationInverseStep = 0.0f;
float Settings::maximumSimulationStep = Settings::DefaultMaximumStep;
float Settings::scale = Settings::DefaultScale;
float Settings::epsilon = Settings::DefaultEpsilon;
float Settings::maximumAngularSpeed = Settings::DefaultMaximumAngularSpeed;
RigidBody* Settings::staticBody = nullptr;
bool Settings::positionPass = false;

void Settings::ResetToDefaults()
{
    plusInfinity = DefaultPlusInfinity;
    // Step and inverse stay 0 until a pass writes them.
    simulationStep = 0.0f;
    simulationInverseStep = 0.0f;
    maximumSimulationStep = DefaultMaximumStep;
    scale = DefaultScale;
    epsilon = DefaultEpsilon;
    maximumAngularSpeed = DefaultMaximumAngularSpeed;
    positionPass = false;
}

}  // namespace Physics2D
