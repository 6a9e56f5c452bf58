/*
 * Passes unit 3's settings to and from the renderer through its calls for that unit; Clone returns
 * a new heap copy.
 */
#include "renderer/Renderer_TextureUnit3State.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void TextureUnit3State::Apply(IRenderer& renderer) const
{
    renderer.SetTextureUnit3State(*this);
}

void TextureUnit3State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit3State(*this);
}

TextureUnit3State* TextureUnit3State::Clone() const
{
    return new TextureUnit3State(*this);
}

}  // namespace Renderer
