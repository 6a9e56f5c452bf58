/*
 * Hands the rectangle and its switch to a renderer together, or reads them back; defaults come
 * from assigning a freshly constructed object.
 */
#include "renderer/Renderer_ScissorState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void ScissorState::Apply(IRenderer& renderer) const
{
    renderer.SetScissorState(*this);
}

void ScissorState::Capture(IRenderer& renderer)
{
    renderer.GetScissorState(*this);
}

void ScissorState::SetDefaults()
{
    *this = ScissorState();
}

ScissorState* ScissorState::Clone() const
{
    return new ScissorState(*this);
}

}  // namespace Renderer
