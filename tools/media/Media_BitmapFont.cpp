#include "tools/media/Media_BitmapFont.h"

#include "tools/media/Media_Image.h"
#include "tools/media/Media_TrueType.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Media {

namespace {

constexpr int FirstCharacter = 32;
constexpr int Delete = 127;
constexpr int GlyphCount = 96;
constexpr int PageColumns = 10;
constexpr int PageRows = (GlyphCount + PageColumns - 1) / PageColumns;
constexpr int OriginPixels = 1;  // room for ink that starts exactly at the pen
constexpr int CellMarginPixels = 1;
constexpr int FullCoverage = 255;
constexpr int HalfCoverage = 128;
// White letters in an outline of the drawings' ink colour. The clear texels carry the outline's colour, so linear
// filtering at the edges fades the outline out instead of lightening it.
constexpr Rgba Letter{255, 255, 255, 255};
constexpr Rgba Edge{0x2b, 0x16, 0x0d, 255};

class Bytes {
public:
    void I32(int32_t value)
    {
        const uint32_t bits = uint32_t(value);
        for (int shift = 0; shift < 32; shift += 8)
            data.push_back(char(uint8_t(bits >> shift)));
    }
    void U16(uint16_t value)
    {
        data.push_back(char(uint8_t(value)));
        data.push_back(char(uint8_t(value >> 8)));
    }
    void F32(float value)
    {
        int32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        I32(bits);
    }
    std::vector<char> data;
};

int PowerOfTwoAtLeast(int value)
{
    int side = 1;
    while (side < value)
        side *= 2;
    return side;
}

// A glyph's letter and outline coverage over one box, in whole pixels from the pen and the baseline as the
// glyph's own (y down).
struct InkedGlyph {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> letter;   // width × height, rows top first
    std::vector<uint8_t> outline;  // the letter grown by the outline's radius, at least the letter
};

// The letter's coverage grown by `radius` pixels: each pixel takes the strongest coverage within the radius, the
// disc's rim counting by how much of the pixel it crosses.
std::vector<uint8_t> Grow(const std::vector<uint8_t>& coverage, int width, int height, float radius)
{
    const int reach = int(std::ceil(radius));
    std::vector<uint8_t> grown(coverage.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int strongest = 0;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = x + dx;
                    const int sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                        continue;
                    const float rim = std::clamp(radius + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
                    // Doubled, so a thin stroke's partly covered pixels still grow a solid edge.
                    const float solid =
                        std::min(2.0f * float(coverage[std::size_t(sy * width + sx)]), float(FullCoverage));
                    const int reached = int(std::lround(rim * solid));
                    strongest = std::max(strongest, reached);
                }
            }
            grown[std::size_t(y * width + x)] = uint8_t(strongest);
        }
    }
    return grown;
}

// Each pixel wholly in or out: at least half covered counts as covered.
void Harden(std::vector<uint8_t>& coverage)
{
    for (uint8_t& value : coverage)
        value = value >= HalfCoverage ? FullCoverage : 0;
}

// The glyph with room for its outline on every side, grown into it and cut to the ink. Every letter moves right by
// the outline, so none reaches left of its pen, and its advance grows by half the outline: neighbouring outlines
// touch a little, and a line stays nearly as long as without them (the stage titles end near the screen's edge).
InkedGlyph Ink(const GlyphBitmap& glyph, float outlineRadius, bool hardEdges)
{
    InkedGlyph inked;
    const int margin = int(std::ceil(outlineRadius)) + 1;
    const int shift = int(std::ceil(outlineRadius));
    inked.advance = glyph.advance + int(std::lround(outlineRadius * 0.5f));
    if (glyph.width == 0 || glyph.height == 0)
        return inked;
    const int w = glyph.width + 2 * margin;
    const int h = glyph.height + 2 * margin;
    std::vector<uint8_t> letter(std::size_t(w) * std::size_t(h), 0);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            letter[std::size_t((y + margin) * w + x + margin)] = glyph.coverage[std::size_t(y * glyph.width + x)];
    if (hardEdges)
        Harden(letter);
    std::vector<uint8_t> outline = outlineRadius > 0.0f ? Grow(letter, w, h, outlineRadius) : letter;
    if (hardEdges)
        Harden(outline);
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (outline[std::size_t(y * w + x)] == 0)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0)
        return inked;
    inked.left = glyph.left - margin + shift + minX;
    inked.top = glyph.top - margin + minY;
    inked.width = maxX - minX + 1;
    inked.height = maxY - minY + 1;
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            inked.letter.push_back(letter[std::size_t(y * w + x)]);
            inked.outline.push_back(std::max(outline[std::size_t(y * w + x)], letter[std::size_t(y * w + x)]));
        }
    }
    return inked;
}

// The letter laid over its outline, as straight (not premultiplied) colour.
Rgba Composite(uint8_t letter, uint8_t outline)
{
    const float front = float(letter) / FullCoverage;
    const float back = float(outline) / FullCoverage * (1.0f - front);
    const float alpha = front + back;
    if (alpha <= 0.0f)
        return Rgba{Edge.r, Edge.g, Edge.b, 0};
    const auto channel = [&](uint8_t over, uint8_t under) {
        return uint8_t(std::lround((float(over) * front + float(under) * back) / alpha));
    };
    return Rgba{channel(Letter.r, Edge.r), channel(Letter.g, Edge.g), channel(Letter.b, Edge.b),
                uint8_t(std::lround(alpha * FullCoverage))};
}

// The ink's left edge from the pen; ink left of the pen is moved onto it, so the measured box holds all the ink.
int InkLeft(const InkedGlyph& glyph)
{
    return std::max(glyph.left, 0);
}

bool WriteFile(const std::string& path, const std::vector<char>& data)
{
    std::ofstream file(path, std::ios::binary);
    file.write(data.data(), std::streamsize(data.size()));
    return bool(file);
}

}  // namespace

bool BakeFont(const FontRecipe& recipe, const std::string& trueTypeFolder, const std::string& outputFolder,
              std::string& error)
{
    TrueType font;
    const std::string source = trueTypeFolder + "/" + recipe.trueTypeFile;
    if (!font.Load(source, recipe.pixelHeight)) {
        error = "cannot read the TrueType font " + source;
        return false;
    }
    std::vector<InkedGlyph> glyphs;
    int widest = 0;
    int above = font.Ascent();
    int below = font.Descent();
    for (int i = 0; i < GlyphCount; ++i) {
        // DEL has no picture: it gets the space's, not the font's box for a missing glyph.
        const int code = FirstCharacter + i;
        glyphs.push_back(Ink(font.Render(code == Delete ? ' ' : code), recipe.outlinePixels, recipe.hardEdges));
        const InkedGlyph& g = glyphs.back();
        widest = std::max(widest, InkLeft(g) + g.width);
        if (g.height > 0) {
            above = std::max(above, -g.top);
            below = std::max(below, g.top + g.height);
        }
    }
    const int baseline = below + CellMarginPixels;  // from the cell's bottom
    const int cell = std::max(above + baseline + CellMarginPixels, OriginPixels + widest + CellMarginPixels);
    const int page = PowerOfTwoAtLeast(cell * PageColumns);
    static_assert(PageRows <= PageColumns, "the page is square");

    Image image(page, page, Composite(0, 0));
    Bytes fbf;
    const std::u16string display(recipe.displayName, recipe.displayName + std::strlen(recipe.displayName));
    fbf.I32(int32_t(display.size()));
    for (char16_t unit : display)
        fbf.U16(uint16_t(unit));
    for (int32_t value : {int32_t(recipe.pixelHeight), baseline, 0, cell, 0, 0, font.LineHeight(), 0})
        fbf.I32(value);

    for (int i = 0; i < GlyphCount; ++i) {
        const InkedGlyph& g = glyphs[std::size_t(i)];
        const bool space = FirstCharacter + i == ' ' || FirstCharacter + i == Delete;
        const int inkLeft = InkLeft(g);
        const int cellLeft = (i % PageColumns) * cell;
        const int cellTop = (i / PageColumns) * cell;
        const int baselineRow = cell - baseline;
        if (baselineRow + g.top < 0 || baselineRow + g.top + g.height > cell) {
            error = std::string("a glyph of ") + recipe.name + " does not fit its cell";
            return false;
        }
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                const std::size_t at = std::size_t(y) * std::size_t(g.width) + std::size_t(x);
                image.Set(cellLeft + OriginPixels + inkLeft + x, cellTop + baselineRow + g.top + y,
                          Composite(g.letter[at], g.outline[at]));
            }
        }
        fbf.U16(uint16_t(FirstCharacter + i));
        fbf.I32(space ? 0 : inkLeft + g.width);
        fbf.I32(g.advance);
        fbf.I32(space ? 0 : g.height);
        fbf.I32(0);
        fbf.I32(0);
        fbf.F32(float(OriginPixels));
        fbf.I32(0);
        fbf.I32(space ? 0 : g.top);
    }

    const std::string folder = outputFolder + "/" + recipe.name;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string base = folder + "/" + recipe.name;
    if (!WriteFile(base + ".fbf", fbf.data) || !image.WritePng(base + ".png")) {
        error = "cannot write " + base;
        return false;
    }
    return true;
}

}  // namespace Media
