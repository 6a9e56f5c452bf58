#include "tools/media/Media_BitmapFont.h"

#include "tools/media/Media_Image.h"
#include "tools/media/Media_TrueType.h"

#include <algorithm>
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
// White ink, so linear filtering at the edges blends towards white, never towards a dark fringe.
constexpr Rgba Ink{255, 255, 255, 255};
constexpr Rgba Clear{255, 255, 255, 0};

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

// The ink's left edge from the pen; ink left of the pen is moved onto it, so the measured box holds all the ink.
int InkLeft(const GlyphBitmap& glyph)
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
    std::vector<GlyphBitmap> glyphs;
    int widest = 0;
    for (int i = 0; i < GlyphCount; ++i) {
        // DEL has no picture: it gets the space's, not the font's box for a missing glyph.
        const int code = FirstCharacter + i;
        glyphs.push_back(font.Render(code == Delete ? ' ' : code));
        widest = std::max(widest, InkLeft(glyphs.back()) + glyphs.back().width);
    }
    const int baseline = font.Descent() + CellMarginPixels;  // from the cell's bottom
    const int cell = std::max(font.Ascent() + baseline + CellMarginPixels, OriginPixels + widest + CellMarginPixels);
    const int page = PowerOfTwoAtLeast(cell * PageColumns);
    static_assert(PageRows <= PageColumns, "the page is square");

    Image image(page, page, Clear);
    Bytes fbf;
    const std::u16string display(recipe.displayName, recipe.displayName + std::strlen(recipe.displayName));
    fbf.I32(int32_t(display.size()));
    for (char16_t unit : display)
        fbf.U16(uint16_t(unit));
    for (int32_t value : {int32_t(recipe.pixelHeight), baseline, 0, cell, 0, 0, font.LineHeight(), 0})
        fbf.I32(value);

    for (int i = 0; i < GlyphCount; ++i) {
        const GlyphBitmap& g = glyphs[std::size_t(i)];
        const bool space = FirstCharacter + i == ' ' || FirstCharacter + i == Delete;
        const int inkLeft = InkLeft(g);
        const int cellLeft = (i % PageColumns) * cell;
        const int cellTop = (i / PageColumns) * cell;
        const int baselineRow = cell - baseline;
        if (baselineRow + g.top < 0 || baselineRow + g.top + g.height > cell) {
            error = std::string("a glyph of ") + recipe.name + " does not fit its cell";
            return false;
        }
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                image.Blend(cellLeft + OriginPixels + inkLeft + x, cellTop + baselineRow + g.top + y, Ink,
                            g.coverage[std::size_t(y) * std::size_t(g.width) + std::size_t(x)]);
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
