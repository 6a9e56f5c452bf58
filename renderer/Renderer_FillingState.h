#pragma once

#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_State.h"

#include <cstdint>

namespace Renderer {

// Polygon fill mode of both faces.
class FillingState : public State {
public:
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    FillingState* Clone() const override;

    int32_t mode = FillingFill;  // 0 points, 1 lines, any other filled
};

}  // namespace Renderer
