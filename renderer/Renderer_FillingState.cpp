/*
 * Forwards the polygon fill mode to and from a renderer, which does the copying, and resets it by
 * assigning a freshly built state.
 */
#include "renderer/Renderer_FillingState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void FillingState::Apply(IRenderer& renderer) const
{
    renderer.SetFillingState(*this);
}

void FillingState::Capture(IRenderer& renderer)
{
    renderer.GetFillingState(*this);
}

void FillingState::SetDefaults()
{
    *this = FillingState();
}

FillingState* FillingState::Clone() const
{
    return new FillingState(*this);
}

}  // namespace Renderer
