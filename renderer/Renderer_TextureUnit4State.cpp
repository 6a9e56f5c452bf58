/*
 * Passes unit 4's settings to and from the renderer through its calls for that unit; Clone returns
 * a new heap copy.
 */
#include "renderer/Renderer_TextureUnit4State.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

void TextureUnit4State::Apply(IRenderer& renderer) const
{
    renderer.SetTextureUnit4State(*this);
}

void TextureUnit4State::Capture(IRenderer& renderer)
{
    renderer.GetTextureUnit4State(*this);
}

TextureUnit4State* TextureUnit4State::Clone() const
{
    return new TextureUnit4State(*this);
}

}  // namespace Renderer
