#pragma once

#include "math/Math_Color.h"
#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_State.h"

#include <cstdint>

namespace Renderer {

// Fixed-function fog.
class FogState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    FogState* Clone() const override;

    int32_t mode = FogLinear;                   // 0 linear, 1 exponential, any other squared exponential
    Math::Color color{1.0f, 1.0f, 1.0f, 1.0f};  // kept by SetDefaults
    float start = 0.0f;                         // eye distance, linear mode
    float end = 100.0f;                         // eye distance, linear mode
    float density = 0.0f;                       // exponential modes
    bool enabled = false;
};

}  // namespace Renderer
