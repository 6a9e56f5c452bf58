#pragma once

#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_State.h"

#include <cstdint>

namespace Renderer {

// Stencil test and operations.
class StencilBufferState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    StencilBufferState* Clone() const override;

    int32_t comparison = ComparisonAlways;     // a Comparison... code
    int32_t failOperation = StencilKeep;       // a Stencil... code: the stencil test fails
    int32_t depthFailOperation = StencilKeep;  // stencil passes, depth fails
    int32_t depthPassOperation = StencilKeep;  // both pass
    int32_t reference = 0;
    uint32_t mask = 0xFFFFFFFFu;       // applied to reference and stored value before comparing
    uint32_t writeMask = 0xFFFFFFFFu;  // bits the operations may change
    bool enabled = false;
};

}  // namespace Renderer
