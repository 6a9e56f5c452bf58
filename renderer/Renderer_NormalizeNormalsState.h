#pragma once

#include "renderer/Renderer_State.h"

namespace Renderer {

// Rescales normals to unit length after transformation.
class NormalizeNormalsState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    NormalizeNormalsState* Clone() const override;

    bool enabled = false;
};

}  // namespace Renderer
