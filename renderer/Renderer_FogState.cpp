#include "renderer/Renderer_FogState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void FogState::Apply(IRenderer& renderer) const
{
    renderer.SetFogState(*this);
}

void FogState::Capture(IRenderer& renderer)
{
    renderer.GetFogState(*this);
}

void FogState::SetDefaults()
{
    // The colour is not a default: it stays as it was.
    const Math::Color kept = color;
    *this = FogState();
    color = kept;
}

FogState* FogState::Clone() const
{
    return new FogState(*this);
}

}  // namespace Renderer
