/*
 * Holds a point size as a render state: Apply sends it, Capture overwrites it, and Clone returns a
 * new object.
 */
#pragma once

#include "renderer/Renderer_State.h"

namespace Renderer {

// Rasterised point size.
class PointState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    PointState* Clone() const override;

    float size = 1.0f;  // pixels
};

}  // namespace Renderer
