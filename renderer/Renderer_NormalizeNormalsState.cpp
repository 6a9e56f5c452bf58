/*
 * Passes the normalisation switch to and from a renderer as a whole object; SetDefaults assigns a
 * fresh object, which turns the switch off again.
 */
#include "renderer/Renderer_NormalizeNormalsState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void NormalizeNormalsState::Apply(IRenderer& renderer) const
{
    renderer.SetNormalizeNormalsState(*this);
}

void NormalizeNormalsState::Capture(IRenderer& renderer)
{
    renderer.GetNormalizeNormalsState(*this);
}

void NormalizeNormalsState::SetDefaults()
{
    *this = NormalizeNormalsState();
}

NormalizeNormalsState* NormalizeNormalsState::Clone() const
{
    return new NormalizeNormalsState(*this);
}

}  // namespace Renderer
