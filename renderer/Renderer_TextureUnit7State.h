/*
 * Ties the shared texturing settings to unit 7: GetUnit names it, and Apply and Capture use its
 * renderer calls.
 */
#pragma once

#include "renderer/Renderer_TexturingState.h"

namespace Renderer {

// The settings of texture unit 7.
class TextureUnit7State : public TexturingState {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    TextureUnit7State* Clone() const override;
    int32_t GetUnit() const override { return 7; }
};

}  // namespace Renderer
