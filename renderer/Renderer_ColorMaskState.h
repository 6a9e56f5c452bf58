/*
 * Holds one write switch for each colour channel as a State; by default all are on, so draws write
 * the full colour.
 */
#pragma once

#include "renderer/Renderer_State.h"

namespace Renderer {

// Which colour channels draws may write.
class ColorMaskState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    ColorMaskState* Clone() const override;

    bool red = true;
    bool green = true;
    bool blue = true;
    bool alpha = true;
};

}  // namespace Renderer
