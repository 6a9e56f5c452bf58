/*
 * Hands the whole object to a renderer to set or read the line width; defaults come from assigning
 * a freshly constructed object.
 */
#include "renderer/Renderer_LineState.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void LineState::Apply(IRenderer& renderer) const
{
    renderer.SetLineState(*this);
}

void LineState::Capture(IRenderer& renderer)
{
    renderer.GetLineState(*this);
}

void LineState::SetDefaults()
{
    *this = LineState();
}

LineState* LineState::Clone() const
{
    return new LineState(*this);
}

}  // namespace Renderer
