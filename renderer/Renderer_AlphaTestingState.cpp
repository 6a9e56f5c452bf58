/*
 * Moves the alpha test settings between this object and a renderer, which does the actual work.
 */
#include "renderer/Renderer_AlphaTestingState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void AlphaTestingState::Apply(IRenderer& renderer) const
{
    renderer.SetAlphaTestingState(*this);
}

void AlphaTestingState::Capture(IRenderer& renderer)
{
    renderer.GetAlphaTestingState(*this);
}

// Goes back to the class's initialisers, with the test off.
void AlphaTestingState::SetDefaults()
{
    *this = AlphaTestingState();
}

AlphaTestingState* AlphaTestingState::Clone() const
{
    return new AlphaTestingState(*this);
}

}  // namespace Renderer
