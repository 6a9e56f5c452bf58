/*
 * Moves the lighting settings between this object and the renderer by passing the object itself.
 */
#include "renderer/Renderer_LightingState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void LightingState::Apply(IRenderer& renderer) const
{
    renderer.SetLightingState(*this);
}

void LightingState::Capture(IRenderer& renderer)
{
    renderer.GetLightingState(*this);
}

void LightingState::SetDefaults()
{
    *this = LightingState();
}

// The copy is allocated with new, so the caller must delete it.
LightingState* LightingState::Clone() const
{
    return new LightingState(*this);
}

}  // namespace Renderer
