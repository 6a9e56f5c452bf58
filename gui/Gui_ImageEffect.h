#pragma once

// The render effect of every GUI quad: texture unit 0 modulated and clamped to its edges, a depth test that writes
// nothing, blending by source alpha, fragments of alpha 0 discarded, lighting off. Its filter mode (0 nearest,
// 1 linear) reaches the texture unit's filtering through ApplyFilter.

#include "core/Core_Ptr.h"
#include "renderer/Renderer_Effect.h"

#include <cstdint>

namespace Renderer {
class TextureUnit0State;
}

namespace GUI {

class ImageEffect : public Renderer::Effect {
public:
    static constexpr int32_t FilterNearest = 0;
    static constexpr int32_t FilterLinear = 1;

    explicit ImageEffect(int32_t filterMode = FilterNearest);
    ~ImageEffect() override;

    // Copies the filter mode into the texture unit's filtering.
    void UpdateStates() override { ApplyFilter(); }
    void ApplyFilter();

    void SetFilterMode(int32_t mode) { filterMode = mode; }
    [[nodiscard]] int32_t GetFilterMode() const { return filterMode; }
    [[nodiscard]] int32_t GetAppliedFilter() const;

private:
    int32_t filterMode = FilterNearest;
    Core::Ptr<Renderer::TextureUnit0State> textureUnit;
};

}  // namespace GUI
