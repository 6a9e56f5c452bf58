/*
 * Builds one technique with one pass from five render states, and afterwards changes only the
 * texture filter. The texture unit stays a member because the pass uses that same object, so
 * writing to it alters the finished effect. Setting the filter mode only stores it; until
 * ApplyFilter runs, directly or through UpdateStates, the applied filter may differ.
 */
#include "gui/Gui_ImageEffect.h"

#include "renderer/Renderer_AlphaBlendingState.h"
#include "renderer/Renderer_AlphaTestingState.h"
#include "renderer/Renderer_DepthBufferState.h"
#include "renderer/Renderer_LightingState.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_Technique.h"
#include "renderer/Renderer_TextureUnit0State.h"

namespace GUI {

ImageEffect::ImageEffect(int32_t mode) : filterMode(mode), textureUnit(new Renderer::TextureUnit0State())
{
    textureUnit->enabled = true;
    textureUnit->oneDimensional = false;
    textureUnit->environmentMode = Renderer::TextureEnvironmentModulate;
    textureUnit->wrapS = Renderer::TextureWrapClampToEdge;
    textureUnit->wrapT = Renderer::TextureWrapClampToEdge;
    textureUnit->generateCoordinates = false;

    Core::Ptr<Renderer::DepthBufferState> depth(new Renderer::DepthBufferState());
    depth->comparison = Renderer::ComparisonLess;
    depth->test = true;
    // Quads are hidden by nearer depth already in the buffer but leave none themselves, so
    // overlapping quads depend on drawing order.
    depth->write = false;
    Core::Ptr<Renderer::AlphaBlendingState> blending(new Renderer::AlphaBlendingState());
    // At alpha 0.25 a pixel becomes a quarter of the quad's colour and three quarters of what was
    // there.
    blending->source = Renderer::BlendSourceAlpha;
    blending->destination = Renderer::BlendOneMinusSourceAlpha;
    blending->enabled = true;
    Core::Ptr<Renderer::AlphaTestingState> alphaTest(new Renderer::AlphaTestingState());
    alphaTest->comparison = Renderer::ComparisonNotEqual;
    alphaTest->reference = 0.0f;
    alphaTest->enabled = true;
    Core::Ptr<Renderer::LightingState> lighting(new Renderer::LightingState());
    lighting->enabled = false;
    lighting->localViewer = true;
    lighting->ambient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);

    Core::Ptr<Renderer::Pass> pass(new Renderer::Pass());
    pass->AddState(textureUnit);
    pass->AddState(depth);
    pass->AddState(blending);
    pass->AddState(alphaTest);
    pass->AddState(lighting);
    Core::Ptr<Renderer::Technique> technique(new Renderer::Technique());
    technique->AddPass(pass);
    technique->BuildRestoreStates();
    AddTechnique(technique);
    // Makes the constructor's mode effective before the first UpdateStates.
    ApplyFilter();
}

ImageEffect::~ImageEffect() = default;

void ImageEffect::ApplyFilter()
{
    // A mode other than FilterLinear, such as 2, falls back to nearest.
    textureUnit->filter = filterMode == FilterLinear ? Renderer::TextureFilterLinear : Renderer::TextureFilterNearest;
}

int32_t ImageEffect::GetAppliedFilter() const
{
    return textureUnit->filter;
}

}  // namespace GUI
