#pragma once

// A TrueType font file rasterised at one pixel height with stb_truetype.

#include <cstdint>
#include <string>
#include <vector>

#include <stb/stb_truetype.h>

namespace Media {

// One character's coverage bitmap and its placement, in whole pixels, y down from the baseline.
struct GlyphBitmap {
    int advance = 0;  // pen advance
    int left = 0;     // left edge of the bitmap from the pen
    int top = 0;      // top edge of the bitmap from the baseline (negative above it)
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width × height, rows top first
};

class TrueType {
public:
    // False when the file cannot be read or is not a font.
    [[nodiscard]] bool Load(const std::string& path, float pixelHeight);

    [[nodiscard]] GlyphBitmap Render(int codepoint) const;
    // Whole pixels above and below the baseline, and the distance between lines.
    [[nodiscard]] int Ascent() const { return ascent; }
    [[nodiscard]] int Descent() const { return descent; }
    [[nodiscard]] int LineHeight() const { return lineHeight; }

private:
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 0.0f;
    int ascent = 0;
    int descent = 0;
    int lineHeight = 0;
};

}  // namespace Media
