/*
 * Forwards the dithering switch to and from a renderer: the object passes itself to the renderer's
 * matching setter or getter, which does the copying.
 */
#include "renderer/Renderer_DitheringState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void DitheringState::Apply(IRenderer& renderer) const
{
    renderer.SetDitheringState(*this);
}

void DitheringState::Capture(IRenderer& renderer)
{
    renderer.GetDitheringState(*this);
}

void DitheringState::SetDefaults()
{
    *this = DitheringState();
}

DitheringState* DitheringState::Clone() const
{
    return new DitheringState(*this);
}

}  // namespace Renderer
