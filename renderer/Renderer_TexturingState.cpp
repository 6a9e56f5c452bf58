/*
 * Resets the settings one by one; resetting the whole object would also clear generateCoordinates
 * and oneDimensional.
 */
#include "renderer/Renderer_TexturingState.h"

namespace Renderer {

void TexturingState::SetDefaults()
{
    environmentMode = TextureEnvironmentDecal;
    filter = TextureFilterNearest;
    wrapS = TextureWrapRepeat;
    wrapT = TextureWrapRepeat;
    enabled = false;
    baseLevelOnly = false;
}

}  // namespace Renderer
