/*
 * Holds a line width as a render state: Apply sends it, Capture overwrites it, and Clone returns a
 * new object.
 */
#pragma once

#include "renderer/Renderer_State.h"

namespace Renderer {

// Rasterised line width.
class LineState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    LineState* Clone() const override;

    float width = 1.0f;  // pixels
};

}  // namespace Renderer
