/*
 * Holds the culled face and the culling switch as a State; unlike blending and the alpha test,
 * culling starts enabled.
 */
#pragma once

#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_State.h"

#include <cstdint>

namespace Renderer {

// Face culling.
class CullingState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    CullingState* Clone() const override;

    int32_t face = CullBack;  // 0 back, any other front
    bool enabled = true;
};

}  // namespace Renderer
