// Predefined effects drawing through the real renderer, pixels read back.

#include "tests/renderer/RendererTestSupport.h"
#include "tests/renderer/SolidTexture.h"

#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_ParticleEffect.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_PredefinedEffects.h"
#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_Technique.h"

#include <gtest/gtest.h>

namespace {

using namespace Renderer;
using RendererTest::IsNear;
using RendererTest::ReadPixel;
template <class T>
using Ptr = Core::Ptr<T>;

// A window-filling quad, counter-clockwise, at depth 0 (identity matrices).
const float QuadVertices[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
const float QuadTexCoords[] = {0, 0, 1, 0, 1, 1, 0, 1};

class EffectsDraw : public RendererTest::RendererFixture {
protected:
    // Clears to grey 0.25, then draws the quad in the colour with the effect bracketed by its technique's
    // save and restore, as the render queue does.
    void DrawQuad(Effect& effect, const Math::Color& color)
    {
        renderer->ClearBuffers(Math::Color(0.25f, 0.25f, 0.25f, 1.0f), 1.0f, 0);
        effect.UpdateStates();
        const Ptr<Technique> technique = effect.GetTechnique(0);
        ASSERT_NE(technique, nullptr);
        technique->SaveStates();
        technique->GetPass(0)->Apply();
        renderer->SetColor(color);
        renderer->SetVertexArray(QuadVertices);
        renderer->SetTexCoordArray(0, QuadTexCoords);
        renderer->SetPrimitiveType(PrimitiveTriangleFan);
        renderer->Draw(4);
        renderer->SetVertexArray(nullptr);
        renderer->SetTexCoordArray(0, nullptr);
        technique->RestoreStates();
    }

    RendererTest::Pixel Centre() const
    {
        return ReadPixel(RendererTest::WindowWidth / 2, RendererTest::WindowHeight / 2);
    }
};

TEST_F(EffectsDraw, ParticleEffectBlendsWithTheCodesOfTheItem)
{
    Ptr<ParticleEffect> effect = CreateParticleEffect();
    const Math::Color halfGrey(0.5f, 0.5f, 0.5f, 0.5f);

    DrawQuad(*effect, halfGrey);  // 0.5 * 0.5 + 0.25 * 0.5
    EXPECT_TRUE(IsNear(Centre(), 96, 96, 96)) << Centre();

    effect->blendDestination = BlendOne;
    DrawQuad(*effect, halfGrey);  // 0.5 * 0.5 + 0.25: additive
    EXPECT_TRUE(IsNear(Centre(), 128, 128, 128)) << Centre();

    // The technique's restore put blending back: a plain draw afterwards is not blended.
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
}

TEST_F(EffectsDraw, AlphaZeroFragmentsAreDiscarded)
{
    Ptr<Effect> effect = CreateLineEffect();
    DrawQuad(*effect, Math::Color(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(IsNear(Centre(), 64, 64, 64)) << Centre();
}

TEST_F(EffectsDraw, BackgroundShowsTheTextureWhateverTheColourAndSpritesModulate)
{
    Ptr<ITexture> red(new RendererTest::SolidTexture(255, 0, 0));
    renderer->SetTexture(0, red.Get());

    Ptr<Effect> background = CreateBackgroundEffect();
    DrawQuad(*background, Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(IsNear(Centre(), 255, 0, 0)) << Centre();

    Ptr<Effect> sprite = CreateSpriteEffect();
    DrawQuad(*sprite, Math::Color(0.0f, 1.0f, 0.0f, 1.0f));  // red times green
    EXPECT_TRUE(IsNear(Centre(), 0, 0, 0)) << Centre();

    DrawQuad(*sprite, Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(IsNear(Centre(), 255, 0, 0)) << Centre();
    renderer->SetTexture(0, nullptr);
}

}  // namespace
