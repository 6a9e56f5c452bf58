#pragma once

#include "math/Math_Color.h"
#include "renderer/Renderer_State.h"

namespace Renderer {

// The current vertex colour (applied through SetColor, read through GetColor).
class CurrentColorState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    CurrentColorState* Clone() const override;

    Math::Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace Renderer
