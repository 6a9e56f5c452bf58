/*
 * Ties the shared texturing settings to unit 0: GetUnit names it, and Apply and Capture use its
 * renderer calls.
 */
#pragma once

#include "renderer/Renderer_TexturingState.h"

namespace Renderer {

// The settings of texture unit 0.
class TextureUnit0State : public TexturingState {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    TextureUnit0State* Clone() const override;
    int32_t GetUnit() const override { return 0; }
};

}  // namespace Renderer
