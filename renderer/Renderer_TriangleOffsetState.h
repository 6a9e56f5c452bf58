#pragma once

#include "renderer/Renderer_State.h"

namespace Renderer {

// Depth offset of filled polygons.
class TriangleOffsetState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    TriangleOffsetState* Clone() const override;

    float factor = 0.0f;  // slope-scaled part
    float units = 0.0f;   // constant part, in depth-resolution units
    bool enabled = false;
};

}  // namespace Renderer
