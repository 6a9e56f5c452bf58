#pragma once

#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_State.h"

#include <cstdint>

namespace Renderer {

// Depth test and depth writes.
class DepthBufferState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    DepthBufferState* Clone() const override;

    int32_t comparison = ComparisonLess;  // a Comparison... code
    bool test = true;
    bool write = true;
};

}  // namespace Renderer
