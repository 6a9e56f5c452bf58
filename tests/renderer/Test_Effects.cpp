// Effects and the predefined effects, without a renderer: composition, slots, clones, particle blend codes.

#include "tests/renderer/StateKinds.h"

#include "renderer/Renderer_AlphaBlendingState.h"
#include "renderer/Renderer_AlphaTestingState.h"
#include "renderer/Renderer_CullingState.h"
#include "renderer/Renderer_CurrentColorState.h"
#include "renderer/Renderer_DepthBufferState.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_LightingState.h"
#include "renderer/Renderer_ParticleEffect.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_PredefinedEffects.h"
#include "renderer/Renderer_Technique.h"
#include "renderer/Renderer_TextureUnit0State.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>
#include <vector>

namespace {

using namespace Renderer;
template <class T>
using Ptr = Core::Ptr<T>;

// A texture with no image, enough to be held in slots.
class EmptyTexture : public ITexture {
public:
    int32_t GetWidth() const override { return 0; }
    int32_t GetHeight() const override { return 0; }
    int32_t GetFormat() const override { return TextureFormatRGBA8; }
    int32_t GetType() const override { return TextureType2D; }
    // Zero is never the name of a generated GL texture, so these objects can be made and destroyed
    // without an OpenGL context.
    uint32_t GetHandle() const override { return 0; }
    void Reload() override {}
    void Unload() override {}
    bool IsMipmapped() const override { return false; }
    const Core::String& GetFileName() const override { return name; }

private:
    // Kept as a member because GetFileName returns a reference, which must stay valid after the
    // call.
    Core::String name;
};

// Goes through technique 0 and gives null when the effect has none. The tests dereference the
// result at once, so they pass only effects that were built with a technique and a pass.
Ptr<Pass> FirstPass(const Effect& effect)
{
    const Ptr<Technique> technique = effect.GetTechnique(0);
    return technique ? technique->GetPass(0) : nullptr;
}

// Finds the first state whose dynamic type is exactly T; a class derived from T would not match.
// Gives null when the pass has no such state. The result is a raw pointer that adds no reference,
// so the caller must keep the effect alive while using it.
template <class T>
T* StateOf(const Pass& pass)
{
    // The exact type comparison is what makes the static_cast below valid.
    for (int32_t i = 0; i < pass.GetStateCount(); ++i)
        if (RendererTest::DynamicType(*pass.GetState(i)) == typeid(T))
            return static_cast<T*>(pass.GetState(i).Get());
    return nullptr;
}

TEST(Effect, ANewEffectIsOpaqueWithoutTechniquesOrTextures)
{
    // Lives on the stack, and no Ptr is ever made to it, so no reference count can try to delete
    // it.
    Effect effect;
    EXPECT_FALSE(effect.transparent);
    EXPECT_EQ(effect.GetTechniqueCount(), 0);
    // Index 0 is already past the end of an empty list and must give null.
    EXPECT_EQ(effect.GetTechnique(0), nullptr);
    for (int32_t slot = 0; slot < Effect::TextureSlotCount; ++slot)
        EXPECT_EQ(effect.GetTexture(slot), nullptr);
}

TEST(Effect, SlotsAndTechniqueIndicesOutsideTheirRangeAreIgnored)
{
    Ptr<ITexture> texture(new EmptyTexture());
    Effect effect;
    // The two nearest wrong slots: one below the first, and the count itself, which is one past
    // the last.
    effect.SetTexture(-1, texture.Get());
    effect.SetTexture(Effect::TextureSlotCount, texture.Get());
    // The one reference is the local Ptr's own; a slot that had taken the texture would make it 2.
    EXPECT_EQ(texture->GetReferenceCount(), 1);
    EXPECT_EQ(effect.GetTexture(-1), nullptr);
    EXPECT_EQ(effect.GetTexture(Effect::TextureSlotCount), nullptr);

    // Slot 31 is in range, so it keeps the texture, and setting null empties it again.
    effect.SetTexture(31, texture.Get());
    EXPECT_EQ(effect.GetTexture(31), texture);
    effect.SetTexture(31, nullptr);
    EXPECT_EQ(effect.GetTexture(31), nullptr);

    // The test keeps no Ptr to the technique, so the effect is its only holder. With one
    // technique, 0 is the only index that gives anything.
    effect.AddTechnique(new Technique());
    EXPECT_NE(effect.GetTechnique(0), nullptr);
    EXPECT_EQ(effect.GetTechnique(1), nullptr);
    EXPECT_EQ(effect.GetTechnique(-1), nullptr);
}

TEST(Effect, CloneSharesTexturesButOwnsItsTechniques)
{
    Ptr<ITexture> texture(new EmptyTexture());
    Ptr<Effect> effect = CreateSpriteEffect();
    effect->SetTexture(1, texture.Get());
    // Read after the slot was filled, so the local Ptr and the source's slot are already counted
    // and the clone may add exactly one.
    const int32_t before = texture->GetReferenceCount();

    Ptr<Effect> clone(effect->Clone());
    EXPECT_EQ(texture->GetReferenceCount(), before + 1);
    EXPECT_EQ(clone->GetTexture(1), texture);
    EXPECT_TRUE(clone->transparent);
    // Asserted, not just expected, because the lines below go through technique 0 of the clone.
    ASSERT_EQ(clone->GetTechniqueCount(), 1);
    EXPECT_NE(clone->GetTechnique(0), effect->GetTechnique(0));

    // The sprite effect starts with depth writes off. Turning them on in the clone must not show
    // in the source, which proves that the state objects themselves are copied and not only the
    // technique around them.
    StateOf<DepthBufferState>(*FirstPass(*clone))->write = true;
    EXPECT_FALSE(StateOf<DepthBufferState>(*FirstPass(*effect))->write);

    // Drops the only reference to the clone, whose destruction must give back the texture
    // reference it took.
    clone.Reset();
    EXPECT_EQ(texture->GetReferenceCount(), before);
}

// --- The predefined effects ---

struct PredefinedCase {
    // Printed by PrintTo and SCOPED_TRACE, so a failure names its row.
    const char* name;
    // A plain function pointer returning exactly Ptr<Effect>; a builder with another return type
    // needs a wrapper such as BuildParticle.
    Ptr<Effect> (*build)();
    bool transparent;
    // Holds type_index because a type_info can be neither copied nor stored in a vector.
    std::vector<std::type_index> states;    // classes in pass order
    // Rows without Unit0 leave these at 0, and the test then never reads them. The one wrap value
    // is compared with both wrapS and wrapT.
    int32_t environmentMode, filter, wrap;  // texture unit 0, when the effect has one
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of PredefinedCase. Without it the raw bytes of the struct would be printed.
void PrintTo(const PredefinedCase& c, std::ostream* out)
{
    *out << c.name;
}

// CreateParticleEffect returns a Ptr<ParticleEffect>, and a pointer to such a function does not
// convert to the type of PredefinedCase::build, although the Ptr itself converts. The conversion
// happens in the return here.
Ptr<Effect> BuildParticle()
{
    return CreateParticleEffect();
}

// Short names for the rows below. Color here stands for a state class; colour values in this file
// are written Math::Color.
const std::type_index Color = typeid(CurrentColorState), Unit0 = typeid(TextureUnit0State),
                      Depth = typeid(DepthBufferState), Blend = typeid(AlphaBlendingState),
                      AlphaTest = typeid(AlphaTestingState), Lighting = typeid(LightingState),
                      Culling = typeid(CullingState);

class PredefinedEffect : public ::testing::TestWithParam<PredefinedCase> {};

// Runs once for each row. It first fixes the shape, which is one technique with one pass and the
// listed classes in order, and then checks the field values that the predefined effects have in
// common.
TEST_P(PredefinedEffect, HoldsItsStatesInOrderWithTheCommonValues)
{
    const PredefinedCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Ptr<Effect> effect = c.build();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transparent, c.transparent);
    ASSERT_EQ(effect->GetTechniqueCount(), 1);
    const Ptr<Technique> technique = effect->GetTechnique(0);
    ASSERT_EQ(technique->GetPassCount(), 1);
    const Pass& pass = *technique->GetPass(0);
    // Must stop the test on a mismatch: the loop below indexes c.states by the pass's count, so a
    // longer pass would read past the end of the vector.
    ASSERT_EQ(pass.GetStateCount(), static_cast<int32_t>(c.states.size()));
    for (int32_t i = 0; i < pass.GetStateCount(); ++i)
        EXPECT_EQ(RendererTest::DynamicType(*pass.GetState(i)), c.states[static_cast<std::size_t>(i)]) << i;
    // Every class of the pass once in the restore list.
    EXPECT_EQ(technique->GetRestoreStateCount(), pass.GetStateCount());

    // Every row lists Depth, so this state is required. The others are checked only where the pass
    // has them; one that was missing by mistake has already failed the class comparison above.
    const DepthBufferState* depth = StateOf<DepthBufferState>(pass);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->comparison, ComparisonLess);
    EXPECT_TRUE(depth->test);
    EXPECT_FALSE(depth->write);
    if (const AlphaBlendingState* blend = StateOf<AlphaBlendingState>(pass)) {
        EXPECT_EQ(blend->source, BlendSourceAlpha);
        EXPECT_EQ(blend->destination, BlendOneMinusSourceAlpha);
        EXPECT_TRUE(blend->enabled);
    }
    // Not equal to 0 means that only fragments with alpha exactly 0 are dropped.
    if (const AlphaTestingState* alpha = StateOf<AlphaTestingState>(pass)) {
        EXPECT_EQ(alpha->comparison, ComparisonNotEqual);
        EXPECT_EQ(alpha->reference, 0.0f);
        EXPECT_TRUE(alpha->enabled);
    }
    if (const LightingState* lighting = StateOf<LightingState>(pass)) {
        EXPECT_FALSE(lighting->enabled);
        EXPECT_TRUE(lighting->localViewer);
        EXPECT_EQ(lighting->ambient, Math::Color(0.2f, 0.2f, 0.2f, 1.0f));
    }
    if (const CullingState* culling = StateOf<CullingState>(pass)) {
        EXPECT_FALSE(culling->enabled);
        EXPECT_EQ(culling->face, CullBack);
    }
    if (const CurrentColorState* color = StateOf<CurrentColorState>(pass)) {
        EXPECT_EQ(color->color, Math::Color(1, 1, 1, 1));
    }
    if (const TextureUnit0State* unit = StateOf<TextureUnit0State>(pass)) {
        EXPECT_EQ(unit->environmentMode, c.environmentMode);
        EXPECT_EQ(unit->filter, c.filter);
        EXPECT_EQ(unit->wrapS, c.wrap);
        EXPECT_EQ(unit->wrapT, c.wrap);
        EXPECT_TRUE(unit->enabled);
        EXPECT_FALSE(unit->oneDimensional);
        EXPECT_FALSE(unit->generateCoordinates);
    }
}

// The order inside each class list matters: line and point set Lighting right after Color, while
// the textured rows that have it set it after AlphaTest. No name generator is given, so the tests
// are numbered by row, the sprite being 4, and a row inserted in the middle renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(
    Renderer, PredefinedEffect,
    ::testing::Values(
        PredefinedCase{"bounds", CreateBoundsEffect, true, {Depth, Blend, Culling}, 0, 0, 0},
        PredefinedCase{"blended texture",
                       CreateBlendedTextureEffect,
                       false,
                       {Unit0, Depth, Blend, AlphaTest, Lighting, Culling},
                       TextureEnvironmentModulate,
                       TextureFilterLinear,
                       TextureWrapRepeat},
        PredefinedCase{"nearest texture",
                       CreateNearestTextureEffect,
                       false,
                       {Unit0, Depth, Blend, AlphaTest, Lighting},
                       TextureEnvironmentModulate,
                       TextureFilterNearest,
                       TextureWrapClampToEdge},
        PredefinedCase{"background",
                       CreateBackgroundEffect,
                       false,
                       {Unit0, Depth},
                       TextureEnvironmentReplace,
                       TextureFilterLinear,
                       TextureWrapRepeat},
        PredefinedCase{"sprite",
                       CreateSpriteEffect,
                       true,
                       {Color, Unit0, Depth, Blend, AlphaTest, Lighting, Culling},
                       TextureEnvironmentModulate,
                       TextureFilterLinear,
                       TextureWrapClampToEdge},
        PredefinedCase{"particle",
                       BuildParticle,
                       true,
                       {Color, Unit0, Depth, Blend, AlphaTest, Lighting, Culling},
                       TextureEnvironmentModulate,
                       TextureFilterLinear,
                       TextureWrapRepeat},
        PredefinedCase{"line", CreateLineEffect, false, {Color, Lighting, Depth, Blend, AlphaTest}, 0, 0, 0},
        PredefinedCase{"point", CreatePointEffect, false, {Color, Lighting, Depth, Blend, AlphaTest}, 0, 0, 0}));

// Line and point list the same classes in the same order, so a shared pass or state would go
// unnoticed until one effect was changed and the other changed with it.
TEST(PredefinedEffects, EveryCallBuildsNewObjects)
{
    Ptr<Effect> line = CreateLineEffect();
    Ptr<Effect> point = CreatePointEffect();
    EXPECT_NE(line, point);
    EXPECT_NE(FirstPass(*line), FirstPass(*point));
    EXPECT_NE(FirstPass(*line)->GetState(0), FirstPass(*point)->GetState(0));
    Ptr<Effect> secondLine = CreateLineEffect();
    // State 3 of a line effect is its blending state; two calls of the same builder must not share
    // it either.
    EXPECT_NE(FirstPass(*line)->GetState(3), FirstPass(*secondLine)->GetState(3));
}

// --- Particle effect ---

TEST(ParticleEffect, UpdateStatesWritesTheCodesIntoThePassBlendingState)
{
    Ptr<ParticleEffect> effect = CreateParticleEffect();
    AlphaBlendingState* inPass = StateOf<AlphaBlendingState>(*FirstPass(*effect));
    ASSERT_NE(inPass, nullptr);
    // A freshly built particle effect already points at the state inside its own pass.
    EXPECT_EQ(effect->blendingState.Get(), inPass);
    EXPECT_EQ(effect->blendSource, BlendSourceAlpha);
    EXPECT_EQ(effect->blendDestination, BlendOneMinusSourceAlpha);

    // The codes are plain fields of the effect. UpdateStates carries them into the state that the
    // pass applies, so it has to run after they are set and before the pass is used.
    effect->blendSource = BlendSourceAlpha;
    effect->blendDestination = BlendOne;
    effect->UpdateStates();
    EXPECT_EQ(inPass->source, BlendSourceAlpha);
    EXPECT_EQ(inPass->destination, BlendOne);
}

// Cloning copies the two codes but not the pointer to the blending state.
TEST(ParticleEffect, ACloneBlendsThroughItsOwnPass)
{
    Ptr<ParticleEffect> effect = CreateParticleEffect();
    effect->blendDestination = BlendOne;
    Ptr<ParticleEffect> clone(effect->Clone());
    EXPECT_EQ(clone->blendSource, BlendSourceAlpha);
    EXPECT_EQ(clone->blendDestination, BlendOne);
    // A copied pointer would still lead into the source's pass. The clone starts with null and has
    // its own state after its first UpdateStates.
    EXPECT_EQ(clone->blendingState, nullptr);

    clone->blendSource = BlendDestinationColor;
    clone->UpdateStates();
    AlphaBlendingState* cloneBlend = StateOf<AlphaBlendingState>(*FirstPass(*clone));
    EXPECT_EQ(clone->blendingState.Get(), cloneBlend);
    EXPECT_EQ(cloneBlend->source, BlendDestinationColor);
    // UpdateStates never ran on the source after BlendOne was set, so this value can reach the
    // clone's pass only through the copied field.
    EXPECT_EQ(cloneBlend->destination, BlendOne);
    EXPECT_EQ(effect->blendingState->source, BlendSourceAlpha);  // the source effect is untouched

    // Without any blending state there is nothing to write and nothing breaks.
    ParticleEffect bare;
    bare.UpdateStates();
    EXPECT_EQ(bare.blendingState, nullptr);
}

// Drawing code calls UpdateStates without knowing the effect's class, as DrawQuad in
// Test_EffectsDraw.cpp does, so on a plain effect it must leave the builder's values alone.
TEST(Effect, UpdateStatesOfAPlainEffectChangesNothing)
{
    Ptr<Effect> effect = CreateSpriteEffect();
    effect->UpdateStates();
    const AlphaBlendingState* blend = StateOf<AlphaBlendingState>(*FirstPass(*effect));
    EXPECT_EQ(blend->source, BlendSourceAlpha);
    EXPECT_EQ(blend->destination, BlendOneMinusSourceAlpha);
}

}  // namespace
