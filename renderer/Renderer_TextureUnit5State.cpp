/*
 * Passes unit 5's settings to and from the renderer through its calls for that unit; Clone returns
 * a new heap copy.
 */
#include "renderer/Renderer_TextureUnit5State.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void TextureUnit5State::Apply(IRenderer& renderer) const
{
    renderer.SetTextureUnit5State(*this);
}

void TextureUnit5State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit5State(*this);
}

TextureUnit5State* TextureUnit5State::Clone() const
{
    return new TextureUnit5State(*this);
}

}  // namespace Renderer
