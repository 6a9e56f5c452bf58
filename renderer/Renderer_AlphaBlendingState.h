#pragma once

#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_State.h"

#include <cstdint>

namespace Renderer {

// Blending of fragments into the colour buffer.
class AlphaBlendingState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    AlphaBlendingState* Clone() const override;

    int32_t source = BlendSourceAlpha;               // a Blend... code
    int32_t destination = BlendOneMinusSourceAlpha;  // a Blend... code
    bool enabled = false;
};

}  // namespace Renderer
