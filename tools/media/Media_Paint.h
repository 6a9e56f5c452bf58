#pragma once

// The one style of the game's drawings: its palette and the strokes every picture is made of (a dark outline
// round soft-shaded shapes, a gloss where light falls, words set in DejaVu), on cairo with anti-aliasing.
// Coordinates are the painter's: pixels, y down.

#include "tools/media/Media_SheetArt.h"
#include "tools/media/Media_Typefaces.h"

typedef struct _cairo cairo_t;

namespace Media {

struct Colour {
    double r = 0.0, g = 0.0, b = 0.0, a = 1.0;

    // The colour with its alpha multiplied by `alpha`.
    [[nodiscard]] constexpr Colour Alpha(double alpha) const { return {r, g, b, a * alpha}; }
    // Towards white (amount > 0) or black (amount < 0), by the fraction |amount|.
    [[nodiscard]] Colour Shade(double amount) const;
    // Between this colour and another, by t from 0 to 1.
    [[nodiscard]] Colour Mix(const Colour& other, double t) const;
};

constexpr Colour Hex(unsigned rgb, double alpha = 1.0)
{
    return {double((rgb >> 16) & 0xFF) / 255.0, double((rgb >> 8) & 0xFF) / 255.0, double(rgb & 0xFF) / 255.0, alpha};
}

namespace Palette {
constexpr Colour Ink = Hex(0x2b160d);  // every outline
constexpr Colour ChocolateDark = Hex(0x4a2616);
constexpr Colour Chocolate = Hex(0x6e3b22);
constexpr Colour ChocolateLight = Hex(0x9a5a34);
constexpr Colour Milk = Hex(0xc48a5c);
constexpr Colour Cream = Hex(0xfff3dc);
constexpr Colour Vanilla = Hex(0xfbe3b0);
constexpr Colour Custard = Hex(0xf7c95a);
constexpr Colour Caramel = Hex(0xb8651f);
constexpr Colour Strawberry = Hex(0xe8436a);
constexpr Colour Pink = Hex(0xff8fbf);
constexpr Colour Blush = Hex(0xffc6dc);
constexpr Colour Mint = Hex(0x6fd8b4);
constexpr Colour MintLight = Hex(0xc4f2df);
constexpr Colour Sky = Hex(0xaee2ff);
constexpr Colour SkyDeep = Hex(0x7cc3f0);
constexpr Colour Lemon = Hex(0xffe36b);
constexpr Colour Gold = Hex(0xf2b634);
constexpr Colour Grape = Hex(0x8a5cc9);
constexpr Colour Lilac = Hex(0xc9a8f0);
constexpr Colour Cherry = Hex(0xc8203c);
constexpr Colour White = Hex(0xffffff);
constexpr Colour Black = Hex(0x000000);
constexpr Colour Grey = Hex(0x9a8c86);
}  // namespace Palette

constexpr double Outline = 3.0;  // pixels, the outline of a figure at its drawn size
constexpr double Pi = 3.14159265358979323846;

void SetColour(cairo_t* cr, const Colour& colour);

// Paths (each starts a new sub-path).
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A star of `points` points between the two radii, its first point at `turn` radians from straight up.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0.0);
// A band of icing along y from x0 to x1: flat at `y`, with rounded drips hanging up to `depth` below it, placed
// by `seed`; closed along y - thickness.
void Icing(cairo_t* cr, double x0, double x1, double y, double thickness, double depth, unsigned seed);

// Sources.
void LinearSource(cairo_t* cr, double x0, double y0, double x1, double y1, const Colour& from, const Colour& to);
void RadialSource(cairo_t* cr, double cx, double cy, double radius, const Colour& inner, const Colour& outer);

// Fills the current path with the current source and outlines it outside with `width` of ink, so that unions of
// overlapping shapes get one outline round them. Clears the path.
void FillOutlined(cairo_t* cr, double width = Outline, const Colour& ink = Palette::Ink);
// The same with a plain colour, or a gradient from top to bottom of the path.
void FillOutlined(cairo_t* cr, const Colour& fill, double width = Outline, const Colour& ink = Palette::Ink);
void FillOutlinedVertical(cairo_t* cr, const Colour& top, const Colour& bottom, double width = Outline,
                          const Colour& ink = Palette::Ink);

// A soft white highlight.
void Gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.45);
// A soft shadow on the ground.
void GroundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.25);
// A four-pointed twinkle.
void Sparkle(cairo_t* cr, double cx, double cy, double radius, const Colour& colour = Palette::White);

// An eye looking towards (lookX, lookY) (-1..1 each), or closed as a smiling arc.
void Eye(cairo_t* cr, double cx, double cy, double rx, double ry, double lookX, double lookY);
void ClosedEye(cairo_t* cr, double cx, double cy, double halfWidth, double width = 2.5);

// Words: centred on (cx, cy) by their ink box, filled, with an outline of `outline` pixels outside the letters
// when it is above 0. Size is the em in pixels; a `maxWidth` above 0 shrinks the size to fit it, and a `maxHeight`
// above 0 shrinks it until the ink box is no taller.
struct TextStyle {
    Face face = Face::SansBold;
    double size = 24.0;
    Colour fill = Palette::Cream;
    double outline = 0.0;
    Colour ink = Palette::Ink;
    double maxWidth = 0.0;
    double maxHeight = 0.0;
    double spacing = 0.0;  // extra pixels between letters
};
// Returns the width the words took.
double DrawText(cairo_t* cr, const Typefaces& type, const char* text, double cx, double cy, const TextStyle& style);
// The words centred in the box, their size shrunk where they would not fit it, outline included.
void DrawTextInBox(cairo_t* cr, const Typefaces& type, const char* text, const Box& box, TextStyle style);

// The game's button: a rounded candy bar with its label, lit when highlighted, inside the box.
void Button(cairo_t* cr, const Typefaces& type, double x, double y, double w, double h, const char* label,
            bool highlighted, const Colour& base = Palette::Chocolate);
// The game's panel: a cream card in a chocolate frame, with a header ribbon when `title` is not empty. The frame's
// width grows with the panel unless given.
void Panel(cairo_t* cr, const Typefaces& type, double x, double y, double w, double h, const char* title,
           const Colour& ribbon = Palette::Strawberry, double frameWidth = 0.0);

// A small deterministic random number in [0, 1) from a seed and an index.
[[nodiscard]] double Noise(unsigned seed, unsigned index);

}  // namespace Media
