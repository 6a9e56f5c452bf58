/*
 * Keeps an effect's blend codes and copies them into the blending state of its first pass on
 * request, looking that state up once and then remembering it.
 */
#include "renderer/Renderer_ParticleEffect.h"

#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_Technique.h"

namespace Renderer {

// blendingState is left out, so the copy starts without one and does not write into the original's
// state.
ParticleEffect::ParticleEffect(const ParticleEffect& other)
    : Effect(other), blendSource(other.blendSource), blendDestination(other.blendDestination)
{}

ParticleEffect::~ParticleEffect() = default;

ParticleEffect* ParticleEffect::Clone() const
{
    return new ParticleEffect(*this);
}

void ParticleEffect::UpdateStates()
{
    if (!blendingState)
        blendingState = FindBlendingState();
    if (!blendingState)
        return;
    blendingState->source = blendSource;
    blendingState->destination = blendDestination;
}

Core::Ptr<AlphaBlendingState> ParticleEffect::FindBlendingState() const
{
    const Core::Ptr<Technique> technique = GetTechnique(0);
    const Core::Ptr<Pass> pass = technique ? technique->GetPass(0) : nullptr;
    if (!pass)
        return nullptr;
    // The first match wins, and the cast also accepts a class derived from AlphaBlendingState.
    for (int32_t i = 0; i < pass->GetStateCount(); ++i) {
        auto* blending = dynamic_cast<AlphaBlendingState*>(pass->GetState(i).Get());
        if (blending != nullptr)
            return blending;
    }
    return nullptr;
}

}  // namespace Renderer
