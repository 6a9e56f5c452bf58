/*
 * Loads a font file, fixes its scale and line metrics for one pixel height, then rasterises single
 * characters on request. Load must succeed before Render, which uses the stored font and scale and
 * changes neither.
 */
#include "tools/media/Media_TrueType.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace Media {

bool TrueType::Load(const std::string& path, float pixelHeight)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // stb_truetype keeps a pointer into these bytes instead of copying them, so data must stay
    // unchanged while info is in use.
    data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (data.empty() || offset < 0 || stbtt_InitFont(&info, data.data(), offset) == 0)
        return false;
    scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int rawAscent = 0, rawDescent = 0, rawGap = 0;
    stbtt_GetFontVMetrics(&info, &rawAscent, &rawDescent, &rawGap);
    // Font units have y up, so the descent is negative and is flipped. At scale 0.01, ascent 1850
    // and descent -450 round up to 19 and 5, leaving room for partly covered rows.
    ascent = int(std::ceil(float(rawAscent) * scale));
    descent = int(std::ceil(-float(rawDescent) * scale));
    lineHeight = int(std::lround(float(rawAscent - rawDescent + rawGap) * scale));
    return true;
}

GlyphBitmap TrueType::Render(int codepoint) const
{
    GlyphBitmap glyph;
    int advanceWidth = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, codepoint, &advanceWidth, &bearing);
    glyph.advance = int(std::lround(float(advanceWidth) * scale));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
    glyph.left = x0;
    glyph.top = y0;
    // A blank character such as a space has an empty box: it gets no coverage but keeps its
    // advance.
    glyph.width = x1 > x0 ? x1 - x0 : 0;
    glyph.height = y1 > y0 ? y1 - y0 : 0;
    glyph.coverage.assign(std::size_t(glyph.width) * std::size_t(glyph.height), 0);
    if (glyph.width > 0 && glyph.height > 0)
        stbtt_MakeCodepointBitmap(&info, glyph.coverage.data(), glyph.width, glyph.height, glyph.width, scale, scale,
                                  codepoint);
    return glyph;
}

}  // namespace Media
