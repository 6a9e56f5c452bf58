// Render states without a renderer: SetDefaults, Clone, and passes and techniques built from them.

#include "tests/renderer/StateKinds.h"

#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_Technique.h"

#include <gtest/gtest.h>

#include <set>
#include <typeindex>
#include <typeinfo>

namespace {

using namespace Renderer;
template <class T>
using Ptr = Core::Ptr<T>;

TEST(RenderStates, CloneGivesAnUnreferencedObjectOfExactlyTheSameClass)
{
    // The set drops duplicates, so its size at the end counts the distinct classes: two list
    // entries of one class would leave it below 26.
    std::set<std::type_index> classes;
    for (const Ptr<State>& state : RendererTest::AllStateKinds()) {
        classes.insert(RendererTest::DynamicType(*state));
        Ptr<State> clone(state->Clone());
        EXPECT_NE(clone.Get(), state.Get());
        EXPECT_EQ(RendererTest::DynamicType(*clone), RendererTest::DynamicType(*state));
        // The list already holds the source, so a count copied along with the other members would
        // read at least 2 here and the clone would never be freed.
        EXPECT_EQ(clone->GetReferenceCount(), 1);  // only the reference taken here
    }
    EXPECT_EQ(classes.size(), 26u);  // 25 renderer kinds and the current colour, all distinct
}

TEST(RenderStates, FogCloneKeepsItsColourThroughSetDefaults)
{
    // Each field gets a value other than the default checked below, so a field that SetDefaults
    // skips shows up. The colour is the one it has to skip.
    FogState fog;
    fog.mode = FogExponential;
    fog.color = Math::Color(0.25f, 0.5f, 0.75f, 1.0f);
    fog.start = 5.0f;
    fog.end = 7.0f;
    fog.density = 0.5f;
    fog.enabled = true;
    Ptr<FogState> clone(fog.Clone());
    EXPECT_EQ(clone->color, fog.color);
    clone->SetDefaults();
    EXPECT_EQ(clone->color, Math::Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(clone->mode, FogLinear);
    EXPECT_EQ(clone->start, 0.0f);
    EXPECT_EQ(clone->end, 100.0f);
    EXPECT_EQ(clone->density, 0.0f);
    EXPECT_FALSE(clone->enabled);
}

TEST(RenderStates, TextureUnitSetDefaultsLeavesGenerationAndDimensionFlags)
{
    // The two wraps start from different values, neither of them repeat, and both must come back
    // as repeat. The two flags start as true because a reset to false would then be noticed.
    TextureUnit5State unit;
    unit.environmentMode = TextureEnvironmentReplace;
    unit.filter = TextureFilterLinear;
    unit.wrapS = TextureWrapClampToBorder;
    unit.wrapT = TextureWrapClamp;
    unit.enabled = true;
    unit.generateCoordinates = true;
    unit.oneDimensional = true;
    unit.SetDefaults();
    EXPECT_EQ(unit.environmentMode, TextureEnvironmentDecal);
    EXPECT_EQ(unit.filter, TextureFilterNearest);
    EXPECT_EQ(unit.wrapS, TextureWrapRepeat);
    EXPECT_EQ(unit.wrapT, TextureWrapRepeat);
    EXPECT_FALSE(unit.enabled);
    EXPECT_TRUE(unit.generateCoordinates);
    EXPECT_TRUE(unit.oneDimensional);
}

TEST(RenderStates, MaterialDefaultsHaveABlackDiffuseColour)
{
    // None of these values equals a default checked below, so a pass means that SetDefaults wrote
    // all five fields.
    Material material(Math::Color(1, 1, 1, 1), Math::Color(0.8f, 0.8f, 0.8f, 1), Math::Color(1, 1, 1, 1),
                      Math::Color(1, 1, 1, 1), 50.0f);
    material.SetDefaults();
    EXPECT_EQ(material.ambient, Math::Color(0.2f, 0.2f, 0.2f, 1.0f));
    // OpenGL itself starts with a diffuse colour of 0.8 grey. The default here is black, so the
    // two must not be taken for the same state.
    EXPECT_EQ(material.diffuse, Math::Color(0, 0, 0, 1));
    EXPECT_EQ(material.specular, Math::Color(0, 0, 0, 1));
    EXPECT_EQ(material.emission, Math::Color(0, 0, 0, 1));
    EXPECT_EQ(material.shininess, 0.0f);
}

// --- Passes ---

TEST(Pass, AddingAStateOfAClassAlreadyHeldReplacesItInPlace)
{
    Ptr<Pass> pass(new Pass());
    EXPECT_EQ(pass->AddState(new AlphaBlendingState()), 0);
    // The local pointer keeps the first depth state alive after the pass drops it, so its
    // reference count can still be read.
    Ptr<State> firstDepth(new DepthBufferState());
    EXPECT_EQ(pass->AddState(firstDepth), 1);
    EXPECT_EQ(pass->AddState(new TextureUnit0State()), 2);

    Ptr<State> secondDepth(new DepthBufferState());
    // The result is the index of the slot that was reused, 1 and not 3. The count stays at 3 and
    // the states on either side keep their places.
    EXPECT_EQ(pass->AddState(secondDepth), 1);
    EXPECT_EQ(pass->GetStateCount(), 3);
    EXPECT_EQ(pass->GetState(1), secondDepth);
    EXPECT_EQ(firstDepth->GetReferenceCount(), 1);  // the pass let go of it

    // Unit 1 is another kind than unit 0, even with the same base class.
    EXPECT_EQ(pass->AddState(new TextureUnit1State()), 3);
    EXPECT_EQ(pass->GetStateCount(), 4);
}

TEST(Pass, OutOfRangeIndicesAndNullStatesAreRefused)
{
    Pass pass;
    EXPECT_EQ(pass.AddState(nullptr), -1);
    EXPECT_EQ(pass.GetStateCount(), 0);
    pass.AddState(new LineState());
    // With one state held, only index 0 is valid. Index 1 is the first past the end and must give
    // null, as a negative one does.
    EXPECT_EQ(pass.GetState(-1), nullptr);
    EXPECT_EQ(pass.GetState(1), nullptr);
    EXPECT_NE(pass.GetState(0), nullptr);
}

TEST(Pass, CloneIsDeep)
{
    Pass pass;
    Ptr<AlphaBlendingState> blending(new AlphaBlendingState());
    pass.AddState(new LineState());
    pass.AddState(blending);
    Ptr<Pass> clone(pass.Clone());
    ASSERT_EQ(clone->GetStateCount(), 2);
    EXPECT_EQ(RendererTest::DynamicType(*clone->GetState(0)), std::type_index(typeid(LineState)));
    EXPECT_NE(clone->GetState(1), blending);
    // The cast is unchecked and relies on the clone keeping the order of adding: line state at 0,
    // blending state at 1. If the clone shared its states, BlendOne would show up in the original,
    // which must still have the default source.
    static_cast<AlphaBlendingState&>(*clone->GetState(1)).source = BlendOne;
    EXPECT_EQ(blending->source, BlendSourceAlpha);
}

// --- Techniques ---

Ptr<Pass> BlendDepthUnit0Pass(bool blending)
{
    // Blending goes in first and so is state 0. CloneOwnsItsPassesAndStates casts state 0 to
    // AlphaBlendingState without a check, so the order of these calls matters.
    Ptr<Pass> pass(new Pass());
    Ptr<AlphaBlendingState> blend(new AlphaBlendingState());
    blend->enabled = blending;
    pass->AddState(blend);
    pass->AddState(new DepthBufferState());
    pass->AddState(new TextureUnit0State());
    return pass;
}

TEST(Technique, RestoreListHoldsOneDefaultedStatePerClass)
{
    Technique technique;
    technique.AddPass(BlendDepthUnit0Pass(true));
    // The passes hold 3 and 4 states, seven in all but of four classes, so the restore list must
    // have 4 entries. The second pass stays in a local pointer because a state is added to it
    // later.
    Ptr<Pass> second = BlendDepthUnit0Pass(true);
    second->AddState(new TextureUnit1State());
    technique.AddPass(second);
    technique.BuildRestoreStates();

    ASSERT_EQ(technique.GetRestoreStateCount(), 4);
    std::set<std::type_index> classes;
    for (int32_t i = 0; i < technique.GetRestoreStateCount(); ++i) {
        const Ptr<State> state = technique.GetRestoreState(i);
        classes.insert(RendererTest::DynamicType(*state));
        // Clones, not the pass's own objects.
        for (int32_t p = 0; p < technique.GetPassCount(); ++p)
            for (int32_t s = 0; s < technique.GetPass(p)->GetStateCount(); ++s)
                EXPECT_NE(technique.GetPass(p)->GetState(s), state);
        // Both passes enable blending, so a false here can come only from defaults set on the
        // clone.
        if (auto* blend = dynamic_cast<AlphaBlendingState*>(state.Get())) {
            EXPECT_FALSE(blend->enabled);  // defaulted, whatever the pass said
        }
    }
    EXPECT_EQ(classes.size(), 4u);

    // A second build adds nothing for classes already present; a new class is added.
    const Ptr<State> kept = technique.GetRestoreState(0);
    technique.BuildRestoreStates();
    EXPECT_EQ(technique.GetRestoreStateCount(), 4);
    bool stillThere = false;
    // The search covers every index, so a second build may reorder the list but may not replace an
    // object that is already in it.
    for (int32_t i = 0; i < technique.GetRestoreStateCount(); ++i)
        stillThere = stillThere || technique.GetRestoreState(i) == kept;
    EXPECT_TRUE(stillThere);
    // The technique holds this very pass and not a copy, so a state added through the local
    // pointer is seen by the next build: 4 + 1 = 5.
    second->AddState(new FogState());
    technique.BuildRestoreStates();
    EXPECT_EQ(technique.GetRestoreStateCount(), 5);
}

TEST(Technique, WithoutPassesTheRestoreListStaysEmpty)
{
    Technique technique;
    technique.BuildRestoreStates();
    EXPECT_EQ(technique.GetRestoreStateCount(), 0);
    EXPECT_EQ(technique.GetPass(0), nullptr);
    EXPECT_EQ(technique.GetPass(-1), nullptr);
    EXPECT_EQ(technique.GetRestoreState(0), nullptr);
    // A null pass is dropped and takes up no index.
    technique.AddPass(nullptr);
    EXPECT_EQ(technique.GetPassCount(), 0);
}

TEST(Technique, CloneOwnsItsPassesAndStates)
{
    Technique technique;
    technique.AddPass(BlendDepthUnit0Pass(true));
    technique.BuildRestoreStates();
    Ptr<Technique> clone(technique.Clone());
    // The counts are asserted first because the code below dereferences pass 0 and each restore
    // state of both techniques.
    ASSERT_EQ(clone->GetPassCount(), 1);
    ASSERT_EQ(clone->GetRestoreStateCount(), technique.GetRestoreStateCount());
    EXPECT_NE(clone->GetPass(0), technique.GetPass(0));
    for (int32_t i = 0; i < clone->GetRestoreStateCount(); ++i) {
        EXPECT_NE(clone->GetRestoreState(i), technique.GetRestoreState(i));
        EXPECT_EQ(RendererTest::DynamicType(*clone->GetRestoreState(i)),
                  RendererTest::DynamicType(*technique.GetRestoreState(i)));
    }
    // State 0 is the blending state, as BlendDepthUnit0Pass adds it first. Switching it off in the
    // clone must leave the original's switched on, which fails if the passes or their states are
    // shared.
    auto& clonedBlend = static_cast<AlphaBlendingState&>(*clone->GetPass(0)->GetState(0));
    clonedBlend.enabled = false;
    EXPECT_TRUE(static_cast<AlphaBlendingState&>(*technique.GetPass(0)->GetState(0)).enabled);
}

}  // namespace
