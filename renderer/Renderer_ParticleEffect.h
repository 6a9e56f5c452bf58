#pragma once

#include "core/Core_Ptr.h"
#include "renderer/Renderer_AlphaBlendingState.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_RenderCodes.h"

#include <cstdint>

namespace Renderer {

// An effect whose blend factors change per draw: the render queue writes a particle item's codes into
// blendSource and blendDestination and calls UpdateStates, which puts them into the blending state that sits
// in the effect's pass; applying the pass then blends with them.
class ParticleEffect : public Effect {
public:
    ParticleEffect() = default;
    // The effect's copy, with the codes; the blending state is found again in the copied pass when needed.
    ParticleEffect(const ParticleEffect& other);
    ~ParticleEffect() override;

    ParticleEffect* Clone() const override;
    // Writes the two codes into the blending state. Without one (a clone), the alpha-blending state of
    // technique 0, pass 0 becomes the blending state; without that, nothing changes.
    void UpdateStates() override;

    Core::Ptr<AlphaBlendingState> blendingState;  // the same object as in the pass
    int32_t blendSource = BlendSourceAlpha;
    int32_t blendDestination = BlendOneMinusSourceAlpha;

private:
    Core::Ptr<AlphaBlendingState> FindBlendingState() const;
};

}  // namespace Renderer
