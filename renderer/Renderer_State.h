#pragma once

#include "core/Core_Object.h"

namespace Renderer {

class IRenderer;

// A small value object holding one group of fixed-function settings. Apply hands it to the renderer's setter
// of its kind, Capture fills it from the matching getter; Capture followed later by Apply of the same object
// puts that kind back as it was (how techniques save and restore).
//
// Two states are of the same kind exactly when their run-time classes are the same: passes keep one state
// per class and techniques restore one state per class.
class State : public Core::Object {
public:
    State() = default;
    State(const State&) = default;
    State& operator=(const State&) = default;
    ~State() override;

    virtual void Apply(IRenderer& renderer) const;
    virtual void Capture(IRenderer& renderer);
    // Resets the values to the class defaults.
    virtual void SetDefaults();
    // A new state of the same class with the same values and no reference.
    State* Clone() const override;
};

}  // namespace Renderer
