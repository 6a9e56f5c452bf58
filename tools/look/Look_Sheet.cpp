/*
 * Draws checked shots into one tall cairo image and writes it as a PNG. WriteSheet loads the
 * typefaces, puts failing rows first, works out the page's size, then draws headings and rows
 * downwards. Row sets a label and three cells, each either a picture passed through Fit and Paint
 * or a block of words from EmptyCell. The pictures arrive already read in the Checked rows; only
 * the difference picture is made here, from the comparison.
 */
#include "tools/look/Look_Sheet.h"

#include "tools/media/Media_Paint.h"
#include "tools/media/Media_Surface.h"
#include "tools/media/Media_Typefaces.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>

namespace Look {

namespace {

// Pixels of the sheet.
constexpr int CellWidth = 512;
constexpr int CellHeight = 384;
constexpr int Gap = 12;
constexpr int LabelHeight = 46;
constexpr int HeadingHeight = 40;
constexpr int Columns = 3;
// A sheet taller than cairo's surfaces allow is cut short; the rows left out are named at its end.
constexpr int MaxSheetHeight = 32000;

// The picture scaled by whole steps to fit a cell, or as it is when it fits.
Picture Fit(const Picture& picture)
{
    // The smallest whole factor that brings both sides within the cell: 1024 by 768 fails at 1 and
    // fits at 2, as exactly 512 by 384.
    int factor = 1;
    while (picture.width / factor > CellWidth || picture.height / factor > CellHeight)
        ++factor;
    if (factor == 1)
        return picture;
    Picture reduced = Reduce(picture, factor);
    // When Reduce gives nothing, the empty Picture makes Paint return early and the cell keeps the
    // page's background.
    return reduced.width > 0 ? reduced : Picture();
}

void Paint(cairo_t* cr, const Picture& picture, double x, double y)
{
    if (picture.width <= 0)
        return;
    Media::Surface surface = Media::MakeSurface(picture.width, picture.height);
    if (surface == nullptr)
        return;
    // cairo must finish pending drawing before the pixels are written directly, and be told of the
    // change by cairo_surface_mark_dirty afterwards, or it may use stale contents.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int row = 0; row < picture.height; ++row) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(data + std::size_t(row) * std::size_t(stride));
        for (int column = 0; column < picture.width; ++column) {
            const Rgb& p = picture.At(column, row);
            // One 32-bit word per pixel, full alpha on top, then red, green and blue: 16, 32, 48
            // becomes 0xFF102030.
            pixels[column] = 0xFF000000u | std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    cairo_set_source_surface(cr, surface.get(), x, y);
    cairo_paint(cr);
}

void EmptyCell(cairo_t* cr, const Media::Typefaces& type, double x, double y, const char* words)
{
    Media::SetColour(cr, Media::Palette::Chocolate);
    cairo_rectangle(cr, x, y, CellWidth, CellHeight);
    cairo_fill(cr);
    Media::TextStyle style;
    style.face = Media::Face::Sans;
    style.size = 20;
    style.fill = Media::Palette::Blush;
    Media::DrawText(cr, type, words, x + CellWidth / 2.0, y + CellHeight / 2.0, style);
}

// Words set from their left end on the baseline y.
void LeftText(cairo_t* cr, const Media::Typefaces& type, Media::Face face, double size, const Media::Colour& colour,
              const std::string& words, double x, double y)
{
    cairo_save(cr);
    cairo_set_font_face(cr, type.Get(face));
    cairo_set_font_size(cr, size);
    Media::SetColour(cr, colour);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, words.c_str());
    cairo_restore(cr);
}

void Label(cairo_t* cr, const Media::Typefaces& type, const Checked& row, double y)
{
    LeftText(cr, type, Media::Face::SansBold, 18, Media::Palette::Cream, row.entry.name, Gap, y + 20);
    LeftText(cr, type, Media::Face::Sans, 15, row.Passes() ? Media::Palette::MintLight : Media::Palette::Pink,
             row.outcome, Gap, y + 40);
}

void Row(cairo_t* cr, const Media::Typefaces& type, const Checked& row, double y)
{
    Label(cr, type, row, y);
    y += LabelHeight;
    // Left edges of the columns: 12, 536 and 1060.
    const double left[Columns] = {Gap, 2 * Gap + CellWidth, 3 * Gap + 2 * CellWidth};
    if (row.readable && row.entry.hasReference)
        Paint(cr, Fit(row.reference), left[0], y);
    else
        EmptyCell(cr, type, left[0], y, row.readable ? "no reference" : "unreadable");
    if (row.readable && !row.entry.shot.empty())
        Paint(cr, Fit(row.shot), left[1], y);
    else
        EmptyCell(cr, type, left[1], y, row.readable ? "no shot" : "unreadable");
    // Check compares only after reading both a shot and a reference, so a row lacking either keeps
    // its default comparison.
    if (row.comparison.comparable)
        Paint(cr, Fit(DrawDifferences(row.shot, row.comparison)), left[2], y);
    else
        EmptyCell(cr, type, left[2], y, "nothing to compare");
}

}  // namespace

bool WriteSheet(const std::vector<Checked>& rows, const std::string& trueTypeFolder, const std::string& path,
                std::string& error)
{
    Media::Typefaces type;
    if (!type.Load(trueTypeFolder, error))
        return false;
    // Pointers spare copying the pictures; they hold because rows does not change during the call.
    std::vector<const Checked*> order;
    for (const Checked& row : rows)
        order.push_back(&row);
    // Failing rows move to the front; a stable sort keeps the caller's order within the failing
    // and the passing rows.
    std::stable_sort(order.begin(), order.end(),
                     [](const Checked* a, const Checked* b) { return !a->Passes() && b->Passes(); });
    const int rowHeight = LabelHeight + CellHeight + Gap;
    // A row takes 442 pixels, so 31948 / 442 allows 72 rows. The closing line's LabelHeight is not
    // in this sum: it fits in the 124 pixels left over, which needs working out again when a size
    // above changes.
    const int fitting = std::max(1, (MaxSheetHeight - HeadingHeight - Gap) / rowHeight);
    const int shown = std::min(int(order.size()), fitting);
    const int width = Columns * (CellWidth + Gap) + Gap;
    const int height = HeadingHeight + shown * rowHeight + Gap + (shown < int(order.size()) ? LabelHeight : 0);
    Media::Surface page = Media::MakeSurface(width, height);
    if (page == nullptr) {
        error = "cannot make the contact sheet's surface";
        return false;
    }
    cairo_t* cr = cairo_create(page.get());
    Media::SetColour(cr, Media::Palette::ChocolateDark);
    cairo_paint(cr);
    Media::TextStyle heading;
    heading.size = 20;
    heading.fill = Media::Palette::Custard;
    const char* headings[Columns] = {"reference", "new shot", "differences"};
    for (int column = 0; column < Columns; ++column)
        Media::DrawText(cr, type, headings[column], Gap + column * (CellWidth + Gap) + CellWidth / 2.0,
                        HeadingHeight / 2.0, heading);
    for (int i = 0; i < shown; ++i)
        Row(cr, type, *order[std::size_t(i)], HeadingHeight + double(i) * rowHeight);
    // With 80 rows, 72 are drawn and this line says 8 are left out.
    if (shown < int(order.size())) {
        const std::string rest = std::to_string(order.size() - std::size_t(shown)) + " more shots left out";
        Media::DrawText(cr, type, rest.c_str(), width / 2.0, height - LabelHeight / 2.0, heading);
    }
    // A cairo context keeps its first error and ignores later drawing, so one look at the end
    // covers the whole page; it must come before the context is destroyed.
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!drawn) {
        error = "cannot draw the contact sheet";
        return false;
    }
    return Media::WritePng(page.get(), path, error);
}

}  // namespace Look
