/*
 * Passes unit 2's settings to and from the renderer through its calls for that unit; Clone returns
 * a new heap copy.
 */
#include "renderer/Renderer_TextureUnit2State.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void TextureUnit2State::Apply(IRenderer& renderer) const
{
    renderer.SetTextureUnit2State(*this);
}

void TextureUnit2State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit2State(*this);
}

TextureUnit2State* TextureUnit2State::Clone() const
{
    return new TextureUnit2State(*this);
}

}  // namespace Renderer
