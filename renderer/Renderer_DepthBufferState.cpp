/*
 * Passes the depth comparison, test and write settings to a renderer together, or captures them
 * together.
 */
#include "renderer/Renderer_DepthBufferState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void DepthBufferState::Apply(IRenderer& renderer) const
{
    renderer.SetDepthBufferState(*this);
}

void DepthBufferState::Capture(IRenderer& renderer)
{
    renderer.GetDepthBufferState(*this);
}

// Testing and writing both come back on, with the less comparison.
void DepthBufferState::SetDefaults()
{
    *this = DepthBufferState();
}

DepthBufferState* DepthBufferState::Clone() const
{
    return new DepthBufferState(*this);
}

}  // namespace Renderer
