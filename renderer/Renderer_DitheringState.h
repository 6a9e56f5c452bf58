/*
 * Carries one flag as a State, so that code can apply, capture, reset or copy it through the base.
 */
#pragma once

#include "renderer/Renderer_State.h"

namespace Renderer {

// Colour dithering switch.
class DitheringState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    DitheringState* Clone() const override;

    bool enabled = true;
};

}  // namespace Renderer
