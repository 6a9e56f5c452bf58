/*
 * Passes the whole blending state to the renderer or has the renderer fill it in.
 */
#include "renderer/Renderer_AlphaBlendingState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void AlphaBlendingState::Apply(IRenderer& renderer) const
{
    renderer.SetAlphaBlendingState(*this);
}

void AlphaBlendingState::Capture(IRenderer& renderer)
{
    renderer.GetAlphaBlendingState(*this);
}

// A fresh object brings back the class's initialisers, with blending off.
void AlphaBlendingState::SetDefaults()
{
    *this = AlphaBlendingState();
}

AlphaBlendingState* AlphaBlendingState::Clone() const
{
    return new AlphaBlendingState(*this);
}

}  // namespace Renderer
