#pragma once

// The eight effects built in code (no effect is read from a file). Each builder makes a new effect of one
// technique with one pass, its restore list built; every one tests depth without writing it.

#include "core/Core_Ptr.h"

namespace Renderer {

class Effect;
class ParticleEffect;

// Bounding boxes and camera frusta: depth, blending, culling off. Transparent.
Core::Ptr<Effect> CreateBoundsEffect();
// Text and GUI images: modulated, linear, repeating texture on unit 0, blended, alpha-tested, unlit, unculled.
Core::Ptr<Effect> CreateBlendedTextureEffect();
// Text with nearest filtering and edge clamping; otherwise as the blended texture effect, culling untouched.
Core::Ptr<Effect> CreateNearestTextureEffect();
// Viewport backgrounds: the texture replaces the fragment colour; no blending.
Core::Ptr<Effect> CreateBackgroundEffect();
// Sprites: current colour, modulated, linear, edge-clamped texture; blended, alpha-tested. Transparent.
Core::Ptr<Effect> CreateSpriteEffect();
// Particles: as sprites but repeating, with per-draw blend factors (blendingState is the pass's blending).
Core::Ptr<ParticleEffect> CreateParticleEffect();
// Lines and points: current colour, unlit, blended, alpha-tested, untextured.
Core::Ptr<Effect> CreateLineEffect();
Core::Ptr<Effect> CreatePointEffect();

}  // namespace Renderer
