#pragma once

#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_State.h"

#include <cstdint>

namespace Renderer {

// The settings of one texture unit; TextureUnit0State ... TextureUnit7State differ only in the unit they name
// (and are different kinds). The codes are the renderer's texture-unit codes.
class TexturingState : public State {
public:
    // Resets the four codes and the enabled flag; coordinate generation and the one-dimensional flag describe
    // the unit's texture rather than a setting, so they stay.
    void SetDefaults() override;
    TexturingState* Clone() const override = 0;
    // The texture unit this state sets, 0 to 7.
    [[nodiscard]] virtual int32_t GetUnit() const = 0;

    int32_t environmentMode = TextureEnvironmentDecal;  // 0 replace, 1 decal, 2 modulate, any other blend
    int32_t filter = TextureFilterNearest;              // 0 nearest, 1 linear, any other nearest without mipmaps
    int32_t wrapS = TextureWrapRepeat;                  // 0 repeat, 1 clamp, 2 clamp to edge, 3 clamp to border
    int32_t wrapT = TextureWrapRepeat;
    bool enabled = false;
    bool generateCoordinates = false;  // eye-linear for 2D units, object-linear on the renderer's plane for 1D
    bool oneDimensional = false;
    // Minify from the base level alone, even on a mipmapped texture. Where the texture can only be magnified the
    // minification filter never applies, so this changes no pixel, only what the sampler has to work out.
    bool baseLevelOnly = false;
};

}  // namespace Renderer
