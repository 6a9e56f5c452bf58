#pragma once

// Where a stored image's texels can be seen: one bit per texel for alpha above 0, rows in storage order, each row
// padded to whole 64-bit words. Queries ask for the bounding box of the visible texels
// inside a box, which sprites drawn from sheet cells repeat every frame for a handful of cells, so answers are
// kept for the boxes asked most recently.

#include "renderer/Renderer_ITexture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Renderer {

class AlphaCoverage {
public:
    // Empty: knows nothing, and Find fails.
    AlphaCoverage() = default;
    // From width × height RGBA texels, rows in storage order; empty when the sizes do not fit the bytes.
    AlphaCoverage(const uint8_t* rgba, std::size_t bytes, int32_t width, int32_t height);

    [[nodiscard]] bool IsEmpty() const { return width == 0; }
    // The smallest box holding every texel of within (clipped to the image) whose alpha is above 0; an empty box
    // when there is none. False when the coverage is empty.
    [[nodiscard]] bool FindVisibleBox(const TexelBox& within, TexelBox& visible) const;

private:
    [[nodiscard]] TexelBox Scan(const TexelBox& box) const;
    [[nodiscard]] bool RowVisible(int32_t row, int32_t x0, int32_t x1, int32_t& first, int32_t& last) const;

    int32_t width = 0;
    int32_t height = 0;
    std::size_t wordsPerRow = 0;
    std::vector<uint64_t> visibleBits;
    // Recent answers: a few cells of a sheet are asked for again and again.
    struct Answer {
        TexelBox within;
        TexelBox visible;
    };
    static constexpr std::size_t KeptAnswers = 64;
    mutable std::vector<Answer> answers;
    mutable std::size_t nextAnswer = 0;  // the slot the next new answer replaces once all are in use
};

// Whether every texel's alpha is 255.
[[nodiscard]] bool AllOpaque(const uint8_t* rgba, std::size_t bytes);

// What a stored level shows: opaque, or where its texels can be seen (empty for an opaque level).
struct StoredAlpha {
    bool opaque = false;
    AlphaCoverage coverage;
};
[[nodiscard]] StoredAlpha MeasureAlpha(const uint8_t* rgba, std::size_t bytes, int32_t width, int32_t height);

}  // namespace Renderer
