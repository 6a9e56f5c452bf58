#pragma once

// A GUI image quad: a screen object that hands its filter mode to its effect right before it is drawn, so a shared
// ImageEffect filters each image as that image asks.

#include "engine/Engine_TextRenderContext.h"

#include <cstdint>

namespace GUI {

class ImageRenderContext : public Engine::TextRenderContext {
public:
    ImageRenderContext();
    ~ImageRenderContext() override;

    // Filter mode back to 0 (nearest), then the base reset.
    void Reset() override;
    // Writes the filter mode into the effect when it is an ImageEffect.
    void PreDraw() override;

    void SetFilterMode(int32_t mode) { filterMode = mode; }
    [[nodiscard]] int32_t GetFilterMode() const { return filterMode; }

private:
    int32_t filterMode = 0;
};

}  // namespace GUI
