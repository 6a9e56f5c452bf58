/*
 * Assembles ready-made effects from small state builders. Each Create function lists fresh states,
 * and Build puts them into one pass, the pass into one technique and the technique into a new
 * effect, so no two effects share a state object. A pass applies just the states it holds; a class
 * missing from a list is left as it stands when the pass is applied. The transparent flag is
 * passed separately and does not follow from the blending state.
 */
#include "renderer/Renderer_PredefinedEffects.h"

#include "renderer/Renderer_AlphaBlendingState.h"
#include "renderer/Renderer_AlphaTestingState.h"
#include "renderer/Renderer_CullingState.h"
#include "renderer/Renderer_CurrentColorState.h"
#include "renderer/Renderer_DepthBufferState.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_LightingState.h"
#include "renderer/Renderer_ParticleEffect.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_Technique.h"
#include "renderer/Renderer_TextureUnit0State.h"

#include <cstdint>
#include <initializer_list>

namespace Renderer {

namespace {

// The states shared by the predefined effects, each a new object with the values all of them use.

Core::Ptr<State> DepthTestNoWrite()
{
    // With the less comparison a fragment at exactly the stored depth fails. Since nothing is
    // written, these surfaces do not hide what is drawn after them.
    Core::Ptr<DepthBufferState> state(new DepthBufferState());
    state->comparison = ComparisonLess;
    state->test = true;
    state->write = false;
    return state;
}

// Returns the concrete type, unlike the other state builders, because the particle effect keeps
// the pointer to change the factors later. With alpha 0.25 the result is 0.25 of the source plus
// 0.75 of what is already there.
Core::Ptr<AlphaBlendingState> AlphaBlending()
{
    Core::Ptr<AlphaBlendingState> state(new AlphaBlendingState());
    state->source = BlendSourceAlpha;
    state->destination = BlendOneMinusSourceAlpha;
    state->enabled = true;
    return state;
}

// Fragments of alpha exactly 0 are discarded.
Core::Ptr<State> DiscardTransparent()
{
    // An alpha of 0.01 still passes; the test is for inequality with 0, not for a threshold.
    Core::Ptr<AlphaTestingState> state(new AlphaTestingState());
    state->comparison = ComparisonNotEqual;
    state->reference = 0.0f;
    state->enabled = true;
    return state;
}

Core::Ptr<State> LightingOff()
{
    // With lighting off, the current colour rather than the material colours the vertices.
    Core::Ptr<LightingState> state(new LightingState());
    state->enabled = false;
    return state;
}

Core::Ptr<State> CullingOff()
{
    Core::Ptr<CullingState> state(new CullingState());
    // The face has no effect while culling is disabled.
    state->face = CullBack;
    state->enabled = false;
    return state;
}

Core::Ptr<State> WhiteColor()
{
    // White is the neutral factor for a modulating texture: a texel of 0.5 times 1 stays 0.5.
    // Without this state, the colour left by an earlier draw would tint the result.
    Core::Ptr<CurrentColorState> state(new CurrentColorState());
    state->color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    return state;
}

// Unit 0 enabled, two-dimensional, without coordinate generation.
Core::Ptr<State> TextureUnit0(int32_t environmentMode, int32_t filter, int32_t wrap)
{
    // The same wrap code serves both axes, while the environment mode and filter are the caller's
    // choice.
    Core::Ptr<TextureUnit0State> state(new TextureUnit0State());
    state->environmentMode = environmentMode;
    state->filter = filter;
    state->wrapS = wrap;
    state->wrapT = wrap;
    state->enabled = true;
    state->generateCoordinates = false;
    state->oneDimensional = false;
    return state;
}

// One technique of one pass holding the states in order, its restore list built.
template <class EffectClass>
Core::Ptr<EffectClass> Build(bool transparent, std::initializer_list<Core::Ptr<State>> states)
{
    Core::Ptr<EffectClass> effect(new EffectClass());
    Core::Ptr<Technique> technique(new Technique());
    Core::Ptr<Pass> pass(new Pass());
    // AddState replaces a state of the same class, so a list naming one class twice would keep
    // only the later state, in the earlier one's place.
    for (const Core::Ptr<State>& state : states)
        pass->AddState(state);
    technique->AddPass(pass);
    // Runs after the pass is filled and added, so the technique already holds its states when the
    // restore list is built.
    technique->BuildRestoreStates();
    effect->AddTechnique(technique);
    effect->transparent = transparent;
    return effect;
}

}  // namespace

Core::Ptr<Effect> CreateBoundsEffect()
{
    return Build<Effect>(true, {DepthTestNoWrite(), AlphaBlending(), CullingOff()});
}

Core::Ptr<Effect> CreateBlendedTextureEffect()
{
    return Build<Effect>(false,
                         {TextureUnit0(TextureEnvironmentModulate, TextureFilterLinear, TextureWrapRepeat),
                          DepthTestNoWrite(), AlphaBlending(), DiscardTransparent(), LightingOff(), CullingOff()});
}

Core::Ptr<Effect> CreateNearestTextureEffect()
{
    // Culling is absent from this list, so applying the pass keeps whatever culling is in force.
    return Build<Effect>(false, {TextureUnit0(TextureEnvironmentModulate, TextureFilterNearest, TextureWrapClampToEdge),
                                 DepthTestNoWrite(), AlphaBlending(), DiscardTransparent(), LightingOff()});
}

Core::Ptr<Effect> CreateBackgroundEffect()
{
    return Build<Effect>(
        false, {TextureUnit0(TextureEnvironmentReplace, TextureFilterLinear, TextureWrapRepeat), DepthTestNoWrite()});
}

Core::Ptr<Effect> CreateSpriteEffect()
{
    // Clamping to the edge keeps linear filtering from mixing in texels of the opposite border.
    return Build<Effect>(
        true, {WhiteColor(), TextureUnit0(TextureEnvironmentModulate, TextureFilterLinear, TextureWrapClampToEdge),
               DepthTestNoWrite(), AlphaBlending(), DiscardTransparent(), LightingOff(), CullingOff()});
}

Core::Ptr<ParticleEffect> CreateParticleEffect()
{
    // One object goes both into the pass and into blendingState. Writing new factors through the
    // effect therefore changes what the pass applies; a second AlphaBlending call here would break
    // that link.
    Core::Ptr<AlphaBlendingState> blending = AlphaBlending();
    Core::Ptr<ParticleEffect> effect = Build<ParticleEffect>(
        true, {WhiteColor(), TextureUnit0(TextureEnvironmentModulate, TextureFilterLinear, TextureWrapRepeat),
               DepthTestNoWrite(), blending, DiscardTransparent(), LightingOff(), CullingOff()});
    effect->blendingState = blending;
    return effect;
}

Core::Ptr<Effect> CreateLineEffect()
{
    return Build<Effect>(false,
                         {WhiteColor(), LightingOff(), DepthTestNoWrite(), AlphaBlending(), DiscardTransparent()});
}

Core::Ptr<Effect> CreatePointEffect()
{
    return Build<Effect>(false,
                         {WhiteColor(), LightingOff(), DepthTestNoWrite(), AlphaBlending(), DiscardTransparent()});
}

}  // namespace Renderer
