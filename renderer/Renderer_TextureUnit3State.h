/*
 * Ties the shared texturing settings to unit 3: GetUnit names it, and Apply and Capture use its
 * renderer calls.
 */
#pragma once

#include "renderer/Renderer_TexturingState.h"

namespace Renderer {

// The settings of texture unit 3.
class TextureUnit3State : public TexturingState {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    TextureUnit3State* Clone() const override;
    int32_t GetUnit() const override { return 3; }
};

}  // namespace Renderer
