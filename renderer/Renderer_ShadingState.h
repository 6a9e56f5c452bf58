/*
 * Carries one shading code as a render state, smooth unless set otherwise; Apply hands it to a
 * renderer and Capture overwrites it.
 */
#pragma once

#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_State.h"

#include <cstdint>

namespace Renderer {

// Shading model.
class ShadingState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    ShadingState* Clone() const override;

    int32_t mode = ShadingSmooth;  // 1 smooth, any other flat
};

}  // namespace Renderer
