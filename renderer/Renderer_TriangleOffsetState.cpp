/*
 * Hands the depth offset to the renderer and reads it back into the same object; SetDefaults takes
 * its values from the header's field initialisers.
 */
#include "renderer/Renderer_TriangleOffsetState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void TriangleOffsetState::Apply(IRenderer& renderer) const
{
    renderer.SetTriangleOffsetState(*this);
}

void TriangleOffsetState::Capture(IRenderer& renderer)
{
    renderer.GetTriangleOffsetState(*this);
}

void TriangleOffsetState::SetDefaults()
{
    *this = TriangleOffsetState();
}

TriangleOffsetState* TriangleOffsetState::Clone() const
{
    return new TriangleOffsetState(*this);
}

}  // namespace Renderer
