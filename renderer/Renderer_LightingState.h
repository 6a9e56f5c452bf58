#pragma once

#include "math/Math_Color.h"
#include "renderer/Renderer_State.h"

namespace Renderer {

// Fixed-function lighting switch and the light model.
class LightingState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    LightingState* Clone() const override;

    Math::Color ambient{0.2f, 0.2f, 0.2f, 1.0f};  // scene ambient colour
    bool localViewer = true;                      // specular angles from the eye position, not the -z direction
    bool enabled = false;
};

}  // namespace Renderer
