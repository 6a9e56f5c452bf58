/*
 * Hands the whole object to a renderer to set or read the point size; defaults come from assigning
 * a freshly constructed object.
 */
#include "renderer/Renderer_PointState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void PointState::Apply(IRenderer& renderer) const
{
    renderer.SetPointState(*this);
}

void PointState::Capture(IRenderer& renderer)
{
    renderer.GetPointState(*this);
}

void PointState::SetDefaults()
{
    *this = PointState();
}

PointState* PointState::Clone() const
{
    return new PointState(*this);
}

}  // namespace Renderer
