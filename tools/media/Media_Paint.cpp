/*
 * Draws shapes, lettering and widgets on a cairo context. The path builders, such as RoundedRect
 * and Star, add an outline to the current path without painting it; the fill functions then paint
 * that path and use it up. Colour travels the same way, as the context's current source: a
 * gradient or plain colour is set first and FillOutlined paints with it. Button and Panel stack
 * these pieces from back to front. Irregular details come from Noise, a pure function, so a
 * drawing repeats exactly.
 */
#include "tools/media/Media_Paint.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Media {

// Positive amounts move towards white and negative ones towards black, by up to 1. The target
// takes this colour's alpha, so the opacity does not change.
Colour Colour::Shade(double amount) const
{
    const Colour target = amount >= 0.0 ? Palette::White : Palette::Black;
    return Mix(target.Alpha(a), std::abs(amount));
}

// Linear in each channel, with t not clamped: 0 gives this colour, 1 the other, and 0.2 towards
// 0.6 at t = 0.25 gives 0.3.
Colour Colour::Mix(const Colour& other, double t) const
{
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

void SetColour(cairo_t* cr, const Colour& colour)
{
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    // Capped at half the shorter side, so an oversized radius gives a pill shape instead of
    // crossing arcs.
    const double r = std::min({radius, w * 0.5, h * 0.5});
    // Starting a new subpath keeps cairo from drawing a line from the previous point to the first
    // arc. The straight sides need no calls, because cairo joins each arc to the one before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -Pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, Pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, Pi / 2, Pi);
    cairo_arc(cr, x + r, y + r, r, Pi, 3 * Pi / 2);
    cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A scale of zero cannot be inverted and would put the context into an error state, hence the
    // minimum.
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
    // Restoring drops the scale but keeps the path, so an outline stroked later has the same width
    // all round.
    cairo_restore(cr);
    cairo_close_path(cr);
}

// Corners alternate between the outer and inner radius, Pi / points apart: 36 degrees for five
// points. With turn 0 the first tip points straight up, and the angle, in radians, runs clockwise.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double angle = turn + Pi * double(i) / double(points);
        const double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::sin(angle), cy - r * std::cos(angle));
    }
    cairo_close_path(cr);
}

// A straight band from y - thickness down to y, whose lower edge carries drips. The path is left
// for the caller to fill.
void Icing(cairo_t* cr, double x0, double x1, double y, double thickness, double depth, unsigned seed)
{
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0, y - thickness);
    cairo_line_to(cr, x1, y - thickness);
    cairo_line_to(cr, x1, y);
    // Drips from right to left, each a rounded tongue of its own width and length.
    double x = x1;
    unsigned i = 0;
    while (x > x0) {
        // Widths run from 14 to 36 units, and the last drip is cut to what is left so that it does
        // not pass x0.
        const double w = std::min(x - x0, 14.0 + 22.0 * Noise(seed, i));
        // A second seed makes the length independent of the width. It is a quarter of depth up to
        // all of it, and the rounded tip hangs half * 0.7 lower still, about 7 units for the
        // widest drip.
        const double drip = depth * (0.25 + 0.75 * Noise(seed + 7, i));
        const double mid = x - w * 0.5;
        const double half = w * 0.28;
        cairo_line_to(cr, mid + half, y);
        cairo_curve_to(cr, mid + half, y + drip, mid + half * 0.2, y + drip + half, mid, y + drip + half * 0.7);
        cairo_curve_to(cr, mid - half * 0.2, y + drip + half, mid - half, y + drip, mid - half, y);
        cairo_line_to(cr, x - w, y);
        x -= w;
        ++i;
    }
    cairo_line_to(cr, x0, y);
    cairo_close_path(cr);
}

void LinearSource(cairo_t* cr, double x0, double y0, double x1, double y1, const Colour& from, const Colour& to)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, from.r, from.g, from.b, from.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, to.r, to.g, to.b, to.a);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern, so this gives up only the local one.
    cairo_pattern_destroy(pattern);
}

void RadialSource(cairo_t* cr, double cx, double cy, double radius, const Colour& inner, const Colour& outer)
{
    cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(radius, 0.01));
    cairo_pattern_add_color_stop_rgba(pattern, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void FillOutlined(cairo_t* cr, double width, const Colour& ink)
{
    // The current source is borrowed from the context and would be lost when the ink is set, so a
    // reference keeps it alive for the fill.
    cairo_pattern_t* fill = cairo_pattern_reference(cairo_get_source(cr));
    if (width > 0.0) {
        // A stroke is centred on the path. It is drawn at twice the width and the fill then covers
        // its inner half, leaving an outline of the given width outside the shape.
        cairo_set_line_width(cr, width * 2.0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColour(cr, ink);
        cairo_stroke_preserve(cr);
    }
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

void FillOutlined(cairo_t* cr, const Colour& fill, double width, const Colour& ink)
{
    SetColour(cr, fill);
    FillOutlined(cr, width, ink);
}

void FillOutlinedVertical(cairo_t* cr, const Colour& top, const Colour& bottom, double width, const Colour& ink)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The gradient runs over the height of the current path, so the shape must be in place before
    // this call.
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    LinearSource(cr, 0, y0, 0, y1, top, bottom);
    FillOutlined(cr, width, ink);
}

// Gradient and circle are both drawn in a space scaled to the ellipse, so the white fades to
// nothing exactly at its edge. No path may be pending: the arc would be joined to it and the fill
// would paint both.
void Gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    RadialSource(cr, 0, 0, 1, Palette::White.Alpha(alpha), Palette::White.Alpha(0));
    cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Built like Gloss, with ink in place of white, and with the same need for an empty path.
void GroundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    RadialSource(cr, 0, 0, 1, Palette::Ink.Alpha(alpha), Palette::Ink.Alpha(0));
    cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Four tips joined by curves whose control points lie at 0.12 of the radius from the centre on
// each axis, which pulls the sides inwards. Any path in progress is dropped.
void Sparkle(cairo_t* cr, double cx, double cy, double radius, const Colour& colour)
{
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - radius);
    cairo_curve_to(cr, cx + radius * 0.12, cy - radius * 0.12, cx + radius * 0.12, cy - radius * 0.12, cx + radius, cy);
    cairo_curve_to(cr, cx + radius * 0.12, cy + radius * 0.12, cx + radius * 0.12, cy + radius * 0.12, cx, cy + radius);
    cairo_curve_to(cr, cx - radius * 0.12, cy + radius * 0.12, cx - radius * 0.12, cy + radius * 0.12, cx - radius, cy);
    cairo_curve_to(cr, cx - radius * 0.12, cy - radius * 0.12, cx - radius * 0.12, cy - radius * 0.12, cx, cy - radius);
    cairo_close_path(cr);
    SetColour(cr, colour);
    cairo_fill(cr);
}

void Eye(cairo_t* cr, double cx, double cy, double rx, double ry, double lookX, double lookY)
{
    Ellipse(cr, cx, cy, rx, ry);
    FillOutlined(cr, Palette::White, std::max(1.5, rx * 0.22));
    // A look of 1 to one side moves the pupil by 0.35 rx. Its own radius is 0.62 rx, so it reaches
    // 0.97 rx and stays inside the white; straight up or down it reaches 0.92 ry.
    const double px = cx + lookX * rx * 0.35;
    const double py = cy + lookY * ry * 0.3;
    Ellipse(cr, px, py, rx * 0.62, ry * 0.62);
    SetColour(cr, Palette::Ink);
    cairo_fill(cr);
    // The highlight is placed from the pupil's centre, so it follows the look.
    Ellipse(cr, px - rx * 0.2, py - ry * 0.28, rx * 0.22, ry * 0.2);
    SetColour(cr, Palette::White);
    cairo_fill(cr);
}

void ClosedEye(cairo_t* cr, double cx, double cy, double halfWidth, double width)
{
    cairo_new_path(cr);
    cairo_move_to(cr, cx - halfWidth, cy);
    // Both control points lie 0.7 halfWidth below the ends, so the lid sags by three quarters of
    // that, about 0.53 halfWidth.
    cairo_curve_to(cr, cx - halfWidth * 0.5, cy + halfWidth * 0.7, cx + halfWidth * 0.5, cy + halfWidth * 0.7,
                   cx + halfWidth, cy);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
}

// Measures the text, shrinks it to the style's limits, gathers its letters into one path and
// paints that centred on the point. Returns the final advance width, without the outline. A limit
// of 0 or less means no limit, and text is never enlarged to fill one.
double DrawText(cairo_t* cr, const Typefaces& type, const char* text, double cx, double cy, const TextStyle& style)
{
    cairo_save(cr);
    cairo_set_font_face(cr, type.Get(style.face));
    double size = style.size;
    cairo_set_font_size(cr, size);
    const std::size_t letters = std::strlen(text);
    const auto measure = [&](cairo_text_extents_t& extents) {
        cairo_text_extents(cr, text, &extents);
        // Spacing goes between letters, so there is one gap fewer than letters. The test for empty
        // text keeps the unsigned subtraction from wrapping.
        return extents.x_advance + style.spacing * double(letters > 0 ? letters - 1 : 0);
    };
    cairo_text_extents_t extents;
    double width = measure(extents);
    if (style.maxWidth > 0.0 && width > style.maxWidth) {
        size *= style.maxWidth / width;
        cairo_set_font_size(cr, size);
        width = measure(extents);
    }
    // The height is checked on the extents taken after the width step, so the second reduction
    // builds on the first.
    if (style.maxHeight > 0.0 && extents.height > style.maxHeight) {
        size *= style.maxHeight / extents.height;
        cairo_set_font_size(cr, size);
        width = measure(extents);
    }
    // Centre the ink box vertically and the advance horizontally.
    const double baseline = cy - (extents.y_bearing + extents.height * 0.5);
    cairo_new_path(cr);
    double pen = cx - width * 0.5;
    // Letters are taken one byte at a time to apply the spacing, so the text has to be ASCII; a
    // longer UTF-8 character would be split.
    char letter[2] = {0, 0};
    for (std::size_t i = 0; i < letters; ++i) {
        letter[0] = text[i];
        cairo_move_to(cr, pen, baseline);
        cairo_text_path(cr, letter);
        cairo_text_extents_t one;
        cairo_text_extents(cr, letter, &one);
        pen += one.x_advance + style.spacing;
    }
    SetColour(cr, style.fill);
    // Painting the letters as one path puts down every outline before any fill, so no letter's
    // outline covers its neighbour.
    FillOutlined(cr, style.outline, style.ink);
    cairo_restore(cr);
    return width;
}

void DrawTextInBox(cairo_t* cr, const Typefaces& type, const char* text, const Box& box, TextStyle style)
{
    // The outline grows outwards by its width on each side, so it is taken off twice. Limits the
    // caller set in the style are replaced.
    style.maxWidth = box.Width() - 2 * style.outline;
    style.maxHeight = box.Height() - 2 * style.outline;
    DrawText(cr, type, text, box.CentreX(), box.CentreY(), style);
}

void Button(cairo_t* cr, const Typefaces& type, double x, double y, double w, double h, const char* label,
            bool highlighted, const Colour& base)
{
    // Outlines fall outside their paths, so the box is shrunk to leave room for them.
    const double inset = Outline + 1.0;
    x += inset;
    y += inset;
    w -= 2 * inset;
    h -= 2 * inset;
    const double radius = std::min(h * 0.5, 26.0);
    const Colour body = highlighted ? Palette::Strawberry : base;
    // The candy's underside, then its face.
    RoundedRect(cr, x, y + 3, w, h - 3, radius);
    FillOutlined(cr, body.Shade(-0.35));
    // The face stops 5 units above the bottom of the underside, which shows there as a darker rim.
    RoundedRect(cr, x, y, w, h - 5, radius);
    LinearSource(cr, 0, y, 0, y + h - 5, body.Shade(0.25), body);
    cairo_fill(cr);
    RoundedRect(cr, x + radius * 0.5, y + 3, w - radius, (h - 5) * 0.38, radius * 0.6);
    SetColour(cr, Palette::White.Alpha(highlighted ? 0.4 : 0.22));
    cairo_fill(cr);
    if (highlighted) {
        Sparkle(cr, x + w - radius * 0.6, y + h * 0.28, std::min(h * 0.22, 12.0));
        Sparkle(cr, x + radius * 0.55, y + h * 0.7, std::min(h * 0.14, 8.0));
    }
    TextStyle style;
    style.size = std::min(h * 0.52, 40.0);
    style.fill = highlighted ? Palette::White : Palette::Cream;
    style.outline = std::max(1.5, style.size * 0.08);
    style.maxWidth = w - radius * 1.4;
    style.spacing = style.size * 0.06;
    // The label is centred on the face, not on the whole button, hence h - 5.
    DrawText(cr, type, label, x + w * 0.5, y + (h - 5) * 0.5, style);
}

void Panel(cairo_t* cr, const Typefaces& type, double x, double y, double w, double h, const char* title,
           const Colour& ribbon, double frameWidth)
{
    const double inset = Outline + 1.0;
    x += inset;
    y += inset;
    w -= 2 * inset;
    h -= 2 * inset;
    // A title hangs its ribbon over the top edge, inside the box.
    const bool titled = title != nullptr && title[0] != '\0';
    // The ribbon's height is 14% of the panel's, kept between 36 and 64: a height of 200 gives 36,
    // 400 gives 56 and 600 gives 64.
    const double rh = std::min(64.0, std::max(36.0, h * 0.14));
    if (titled) {
        // The body moves down by the part of the ribbon that will stand above it; ry below goes
        // back up by the same amount, to the top of the inset box.
        y += rh * 0.3;
        h -= rh * 0.3;
    }
    const double radius = std::min(30.0, std::min(w, h) * 0.2);
    RoundedRect(cr, x, y, w, h, radius);
    FillOutlinedVertical(cr, Palette::ChocolateLight, Palette::ChocolateDark);
    const double frame = frameWidth > 0.0 ? frameWidth : std::max(8.0, std::min(w, h) * 0.045);
    RoundedRect(cr, x + frame, y + frame, w - 2 * frame, h - 2 * frame, radius * 0.6);
    LinearSource(cr, 0, y, 0, y + h, Palette::Cream, Palette::Vanilla);
    FillOutlined(cr, 2.0);
    // A row of sprinkles along the frame.
    for (int i = 0; i < int(w / 40.0); ++i) {
        // One sprinkle for each 40 units, shifted by up to 10. The last starts at most at w - 6,
        // so its centre stays within the panel's width. The fixed seeds repeat the same scatter on
        // each panel.
        const double sx = x + 24 + i * 40.0 + 10 * Noise(3, unsigned(i));
        const Colour colours[] = {Palette::Pink, Palette::Mint, Palette::Lemon, Palette::Sky, Palette::Lilac};
        cairo_save(cr);
        cairo_translate(cr, sx, y + h - frame * 0.5);
        cairo_rotate(cr, Noise(5, unsigned(i)) * Pi);
        RoundedRect(cr, -5, -1.6, 10, 3.2, 1.6);
        SetColour(cr, colours[i % 5]);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (!titled)
        return;
    // The width is estimated from the title's length, at least 220 but at most 80% of the panel.
    // Ten letters on a ribbon 50 high ask for 225 + 80 = 305; DrawText shrinks a title that still
    // does not fit.
    const double rw = std::min(w * 0.8, std::max(220.0, rh * 0.45 * double(std::strlen(title)) + 80));
    const double rx = x + (w - rw) * 0.5;
    const double ry = y - rh * 0.3;
    // The ribbon's folded tails, then its face.
    for (int side = -1; side <= 1; side += 2) {
        // Side -1 draws the left tail and 1 the right. The middle point lies further in than the
        // two corners, 0.45 against 0.7 of the height, which cuts the notch.
        const double ex = side < 0 ? rx : rx + rw;
        cairo_new_path(cr);
        cairo_move_to(cr, ex, ry + rh * 0.25);
        cairo_line_to(cr, ex + side * rh * 0.7, ry + rh * 0.25);
        cairo_line_to(cr, ex + side * rh * 0.45, ry + rh * 0.7);
        cairo_line_to(cr, ex + side * rh * 0.7, ry + rh * 1.15);
        cairo_line_to(cr, ex, ry + rh * 1.15);
        cairo_close_path(cr);
        FillOutlined(cr, ribbon.Shade(-0.3));
    }
    RoundedRect(cr, rx, ry, rw, rh, 10);
    FillOutlinedVertical(cr, ribbon.Shade(0.2), ribbon.Shade(-0.1));
    TextStyle style;
    style.size = rh * 0.55;
    style.fill = Palette::White;
    style.outline = 2.5;
    style.maxWidth = rw - 30;
    style.spacing = 2;
    DrawText(cr, type, title, rx + rw * 0.5, ry + rh * 0.5, style);
}

// Hashes the seed and index into a value from 0 up to but not including 1. It keeps no state, so
// the same pair gives the same value in any order of calls, and it relies on 32-bit unsigned
// arithmetic wrapping round.
double Noise(unsigned seed, unsigned index)
{
    std::uint32_t h = seed * 0x9E3779B1u + index * 0x85EBCA77u + 0x165667B1u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The low 24 bits divided by 2 to the power 24: the largest result is just below 1, so a
    // scaled result stays below its upper limit.
    return double(h & 0xFFFFFF) / double(0x1000000);
}

}  // namespace Media
