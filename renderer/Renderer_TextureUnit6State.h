/*
 * Ties the shared texturing settings to unit 6: GetUnit names it, and Apply and Capture use its
 * renderer calls.
 */
#pragma once

#include "renderer/Renderer_TexturingState.h"

namespace Renderer {

// The settings of texture unit 6.
class TextureUnit6State : public TexturingState {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    TextureUnit6State* Clone() const override;
    int32_t GetUnit() const override { return 6; }
};

}  // namespace Renderer
