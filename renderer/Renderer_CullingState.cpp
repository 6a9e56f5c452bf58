/*
 * Sends the culling settings to a renderer or reads the renderer's settings into this object.
 */
#include "renderer/Renderer_CullingState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void CullingState::Apply(IRenderer& renderer) const
{
    renderer.SetCullingState(*this);
}

void CullingState::Capture(IRenderer& renderer)
{
    renderer.GetCullingState(*this);
}

// A fresh object culls back faces again.
void CullingState::SetDefaults()
{
    *this = CullingState();
}

CullingState* CullingState::Clone() const
{
    return new CullingState(*this);
}

}  // namespace Renderer
