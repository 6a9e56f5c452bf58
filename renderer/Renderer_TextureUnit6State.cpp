/*
 * Passes unit 6's settings to and from the renderer through its calls for that unit; Clone returns
 * a new heap copy.
 */
#include "renderer/Renderer_TextureUnit6State.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void TextureUnit6State::Apply(IRenderer& renderer) const
{
    renderer.SetTextureUnit6State(*this);
}

void TextureUnit6State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit6State(*this);
}

TextureUnit6State* TextureUnit6State::Clone() const
{
    return new TextureUnit6State(*this);
}

}  // namespace Renderer
