/*
 * Keeps a filter mode per image and writes it at draw time, so a mode left in the effect by
 * another image does not carry over.
 */
#include "gui/Gui_ImageRenderContext.h"

#include "gui/Gui_ImageEffect.h"

namespace GUI {

ImageRenderContext::ImageRenderContext() = default;
ImageRenderContext::~ImageRenderContext() = default;

void ImageRenderContext::Reset()
{
    filterMode = 0;
    TextRenderContext::Reset();
}

void ImageRenderContext::PreDraw()
{
    const Core::Ptr<Renderer::Effect> effect = GetEffect();
    // A null effect or one of another type gives null here and is left alone.
    if (auto* image = dynamic_cast<ImageEffect*>(effect.Get())) {
        image->SetFilterMode(filterMode);
        image->ApplyFilter();
    }
}

}  // namespace GUI
