/*
 * Ties the shared texturing settings to unit 5: GetUnit names it, and Apply and Capture use its
 * renderer calls.
 */
#pragma once

#include "renderer/Renderer_TexturingState.h"

namespace Renderer {

// The settings of texture unit 5.
class TextureUnit5State : public TexturingState {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    TextureUnit5State* Clone() const override;
    int32_t GetUnit() const override { return 5; }
};

}  // namespace Renderer
