/*
 * Moves stencil settings to and from the renderer: the state hands itself to the setter or getter
 * of its kind.
 */
#include "renderer/Renderer_StencilBufferState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void StencilBufferState::Apply(IRenderer& renderer) const
{
    renderer.SetStencilBufferState(*this);
}

void StencilBufferState::Capture(IRenderer& renderer)
{
    renderer.GetStencilBufferState(*this);
}

// Assigning a fresh object takes the defaults from the member initialisers, so a new field needs
// no line here.
void StencilBufferState::SetDefaults()
{
    *this = StencilBufferState();
}

StencilBufferState* StencilBufferState::Clone() const
{
    return new StencilBufferState(*this);
}

}  // namespace Renderer
