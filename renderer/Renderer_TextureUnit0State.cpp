/*
 * Passes unit 0's settings to and from the renderer through its calls for that unit; Clone returns
 * a new heap copy.
 */
#include "renderer/Renderer_TextureUnit0State.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void TextureUnit0State::Apply(IRenderer& renderer) const
{
    renderer.SetTextureUnit0State(*this);
}

void TextureUnit0State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit0State(*this);
}

TextureUnit0State* TextureUnit0State::Clone() const
{
    return new TextureUnit0State(*this);
}

}  // namespace Renderer
