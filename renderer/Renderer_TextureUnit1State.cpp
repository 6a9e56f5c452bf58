/*
 * Passes unit 1's settings to and from the renderer through its calls for that unit; Clone returns
 * a new heap copy.
 */
#include "renderer/Renderer_TextureUnit1State.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void TextureUnit1State::Apply(IRenderer& renderer) const
{
    renderer.SetTextureUnit1State(*this);
}

void TextureUnit1State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit1State(*this);
}

TextureUnit1State* TextureUnit1State::Clone() const
{
    return new TextureUnit1State(*this);
}

}  // namespace Renderer
