/*
 * Draws every sheet of the list, shrunk where needed, into a grid of tiles on one page and saves
 * the page as a PNG. The page's size follows from the number of sheets and the tile constants.
 * Each tile gets its checkerboard first, then the sheet centred over it, then two lines of text.
 * The file is written only after the whole page has been drawn without error.
 */
#include "tools/media/Media_ContactSheet.h"

#include "tools/media/Media_Paint.h"
#include "tools/media/Media_SheetBaker.h"

#include <cairo.h>

#include <algorithm>
#include <string>

namespace Media {

namespace {

constexpr int Columns = 7;
constexpr double TileWidth = 300.0;
constexpr double PictureHeight = 230.0;
constexpr double LabelHeight = 42.0;
constexpr double Gap = 14.0;
constexpr double Checker = 10.0;

void Checkerboard(cairo_t* cr, double x, double y, double w, double h)
{
    // The clip trims squares that would run over the tile's edge. The restore lifts it again, or
    // later tiles would be cut to this one.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    SetColour(cr, Hex(0xe6e6e6));
    cairo_paint(cr);
    SetColour(cr, Hex(0xc8c8c8));
    for (int row = 0; row * Checker < h; ++row) {
        // Odd rows start one square to the right, which staggers the darker squares.
        for (int col = row % 2; col * Checker < w; col += 2)
            cairo_rectangle(cr, x + col * Checker, y + row * Checker, Checker, Checker);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

bool WriteContactSheet(const std::vector<SheetPlan>& sheets, const Typefaces& type, const std::string& path,
                       std::string& error)
{
    // Rounds up: 8 sheets take (8 + 6) / 7 = 2 rows. An empty list takes 0 rows and leaves a page
    // 14 pixels high.
    const int rows = int((sheets.size() + Columns - 1) / Columns);
    const int width = int(Gap + Columns * (TileWidth + Gap));
    const int height = int(Gap + rows * (PictureHeight + LabelHeight + Gap));
    Surface page = MakeSurface(width, height);
    if (page == nullptr) {
        error = "cannot make the contact sheet's surface";
        return false;
    }
    cairo_t* cr = cairo_create(page.get());
    SetColour(cr, Palette::ChocolateDark);
    cairo_paint(cr);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const SheetPlan& sheet = sheets[i];
        const double x = Gap + double(i % Columns) * (TileWidth + Gap);
        const double y = Gap + double(i / Columns) * (PictureHeight + LabelHeight + Gap);
        Checkerboard(cr, x, y, TileWidth, PictureHeight);
        Surface picture = RenderSheet(sheet, type);
        if (picture == nullptr) {
            cairo_destroy(cr);
            error = "cannot draw the sheet " + sheet.name;
            return false;
        }
        // The cap of 1 keeps small sheets at their own size, while one of 600 by 230 is halved to
        // fit the width.
        const double scale = std::min({TileWidth / sheet.Width(), PictureHeight / sheet.Height(), 1.0});
        cairo_save(cr);
        cairo_translate(cr, x + (TileWidth - sheet.Width() * scale) / 2,
                        y + (PictureHeight - sheet.Height() * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, picture.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        TextStyle name;
        name.size = 17;
        name.fill = Palette::Cream;
        name.maxWidth = TileWidth - 8;
        DrawText(cr, type, sheet.name.c_str(), x + TileWidth / 2, y + PictureHeight + 13, name);
        const std::string cut = std::to_string(sheet.columns) + " x " + std::to_string(sheet.rows) + " cells of " +
                                std::to_string(sheet.frameWidth) + " x " + std::to_string(sheet.frameHeight) + ", " +
                                std::to_string(sheet.frameCount) + (sheet.frameCount == 1 ? " frame" : " frames");
        TextStyle detail;
        detail.face = Face::Sans;
        detail.size = 13;
        detail.fill = Palette::Blush;
        detail.maxWidth = TileWidth - 8;
        DrawText(cr, type, cut.c_str(), x + TileWidth / 2, y + PictureHeight + 32, detail);
    }
    // Cairo keeps a context's first error, so one check here covers the drawing done through it
    // above.
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!drawn) {
        error = "cannot draw the contact sheet";
        return false;
    }
    return WritePng(page.get(), path, error);
}

}  // namespace Media
