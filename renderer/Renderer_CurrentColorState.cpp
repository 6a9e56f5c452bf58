/*
 * Moves a single colour to and from the renderer, passing the value itself where the other states
 * pass the whole object.
 */
#include "renderer/Renderer_CurrentColorState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void CurrentColorState::Apply(IRenderer& renderer) const
{
    renderer.SetColor(color);
}

void CurrentColorState::Capture(IRenderer& renderer)
{
    color = renderer.GetColor();
}

// Resets the colour to opaque white.
void CurrentColorState::SetDefaults()
{
    *this = CurrentColorState();
}

CurrentColorState* CurrentColorState::Clone() const
{
    return new CurrentColorState(*this);
}

}  // namespace Renderer
