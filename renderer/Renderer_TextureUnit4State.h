/*
 * Ties the shared texturing settings to unit 4: GetUnit names it, and Apply and Capture use its
 * renderer calls.
 */
#pragma once

#include "renderer/Renderer_TexturingState.h"

namespace Renderer {

// The settings of texture unit 4.
class TextureUnit4State : public TexturingState {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    TextureUnit4State* Clone() const override;
    int32_t GetUnit() const override { return 4; }
};

}  // namespace Renderer
