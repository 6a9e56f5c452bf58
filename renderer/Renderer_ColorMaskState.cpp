/*
 * Hands the four channel switches to the renderer as one state, or reads them back together.
 */
#include "renderer/Renderer_ColorMaskState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void ColorMaskState::Apply(IRenderer& renderer) const
{
    renderer.SetColorMaskState(*this);
}

void ColorMaskState::Capture(IRenderer& renderer)
{
    renderer.GetColorMaskState(*this);
}

// A fresh object turns all four channels on.
void ColorMaskState::SetDefaults()
{
    *this = ColorMaskState();
}

ColorMaskState* ColorMaskState::Clone() const
{
    return new ColorMaskState(*this);
}

}  // namespace Renderer
