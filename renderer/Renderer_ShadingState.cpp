/*
 * Hands the whole object to a renderer to set or read the shading mode; defaults come from
 * assigning a freshly constructed object.
 */
#include "renderer/Renderer_ShadingState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void ShadingState::Apply(IRenderer& renderer) const
{
    renderer.SetShadingState(*this);
}

void ShadingState::Capture(IRenderer& renderer)
{
    renderer.GetShadingState(*this);
}

void ShadingState::SetDefaults()
{
    *this = ShadingState();
}

ShadingState* ShadingState::Clone() const
{
    return new ShadingState(*this);
}

}  // namespace Renderer
