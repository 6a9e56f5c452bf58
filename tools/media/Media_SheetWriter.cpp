/*
 * Paints two sheets as grids of coloured cells and writes each as a PNG; on the test sheet each
 * frame also carries its number. Grid, colours and file names come from the layout headers, so
 * code that reads a sheet back can use the same constants. Only the labelled sheet needs a font,
 * and it gives up before drawing when the font does not load.
 */
#include "tools/media/Media_SheetWriter.h"

#include "tools/media/Media_Image.h"
#include "tools/media/Media_SolidSheetLayout.h"
#include "tools/media/Media_TestSheetLayout.h"
#include "tools/media/Media_TrueType.h"

#include <filesystem>

namespace Media {

namespace {

constexpr float LabelPixelHeight = 30.0f;
constexpr Rgba LabelColour{0, 0, 0, 255};

// Draws the number centred on (centreX, baseline-centred centreY).
void DrawLabel(Image& image, const TrueType& font, int number, int centreX, int centreY)
{
    const std::string digits = std::to_string(number);
    int width = 0;
    // Centring needs the whole width before the first glyph is placed: two digits that advance 17
    // pixels each start 17 left of centreX.
    for (char digit : digits)
        width += font.Render(digit).advance;
    int penX = centreX - width / 2;
    // With an ascent of 24 and a descent of 6 the baseline lies 9 below centreY, so the span from
    // 24 above it to 6 below it has its middle on centreY.
    const int baseline = centreY + (font.Ascent() - font.Descent()) / 2;
    for (char digit : digits) {
        const GlyphBitmap glyph = font.Render(digit);
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                image.Blend(penX + glyph.left + x, baseline + glyph.top + y, LabelColour,
                            glyph.coverage[std::size_t(y) * std::size_t(glyph.width) + std::size_t(x)]);
        penX += glyph.advance;
    }
}

// Writes outputFolder/fileName, making the folder. False, with the reason, on failure.
bool WriteSheet(const Image& image, const std::string& outputFolder, const char* fileName, std::string& error)
{
    // An existing folder is no error, and one that cannot be made shows up as a failed write
    // below, so this code is not looked at.
    std::error_code ignored;
    std::filesystem::create_directories(outputFolder, ignored);
    const std::string path = outputFolder + "/" + fileName;
    if (!image.WritePng(path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool WriteTestSheet(const std::string& labelFontFile, const std::string& outputFolder, std::string& error)
{
    using namespace TestSheet;
    TrueType font;
    if (!font.Load(labelFontFile, LabelPixelHeight)) {
        error = "cannot read the TrueType font " + labelFontFile;
        return false;
    }
    Image image(Columns * CellPixels, Rows * CellPixels, Rgba{0, 0, 0, 255});
    for (int frame = 0; frame < FrameCount; ++frame) {
        const CellColour c = Colours[frame];
        const int left = (frame % Columns) * CellPixels;
        const int top = (frame / Columns) * CellPixels;
        image.FillRect(left, top, CellPixels, CellPixels, Rgba{c.r, c.g, c.b, 255});
        DrawLabel(image, font, frame, left + CellPixels / 2, top + CellPixels / 2);
    }
    return WriteSheet(image, outputFolder, FileName, error);
}

bool WriteSolidSheet(const std::string& outputFolder, std::string& error)
{
    using namespace SolidSheet;
    Image image(Columns * CellPixels, Rows * CellPixels, Rgba{0, 0, 0, 255});
    for (int frame = 0; frame < FrameCount; ++frame) {
        const CellColour c = Colours[frame];
        // With 3 columns and 20-pixel cells, frame 4 falls in column 1 of row 1, at (20, 20).
        image.FillRect((frame % Columns) * CellPixels, (frame / Columns) * CellPixels, CellPixels, CellPixels,
                       Rgba{c.r, c.g, c.b, 255});
    }
    return WriteSheet(image, outputFolder, FileName, error);
}

}  // namespace Media
