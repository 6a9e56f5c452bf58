/*
 * Passes unit 7's settings to and from the renderer through its calls for that unit; Clone returns
 * a new heap copy.
 */
#include "renderer/Renderer_TextureUnit7State.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void TextureUnit7State::Apply(IRenderer& renderer) const
{
    renderer.SetTextureUnit7State(*this);
}

void TextureUnit7State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit7State(*this);
}

TextureUnit7State* TextureUnit7State::Clone() const
{
    return new TextureUnit7State(*this);
}

}  // namespace Renderer
