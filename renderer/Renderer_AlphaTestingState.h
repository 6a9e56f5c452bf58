/*
 * Holds the alpha test's settings as a State that can be applied to a renderer, captured from it,
 * reset and copied.
 */
#pragma once

#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_State.h"

#include <cstdint>

namespace Renderer {

// Alpha test.
class AlphaTestingState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    AlphaTestingState* Clone() const override;

    // With this default, enabling the test alone discards no fragment.
    int32_t comparison = ComparisonAlways;  // a Comparison... code
    float reference = 0.0f;                 // alpha, 0 to 1
    bool enabled = false;
};

}  // namespace Renderer
