#pragma once

#include "renderer/Renderer_State.h"

#include <cstdint>

namespace Renderer {

// Scissor rectangle in window pixels, origin bottom left.
class ScissorState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    ScissorState* Clone() const override;

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 640;
    int32_t height = 480;
    bool enabled = false;
};

}  // namespace Renderer
