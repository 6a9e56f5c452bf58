// The large pictures: the candy landscape of the title and the stages, the map, the logos of the splash, the
// story, game-over and ending pictures and the credits.

#include "tools/media/Media_ArtPieces.h"
#include "tools/media/Media_ArtTables.h"

#include <cairo.h>

#include <cmath>
#include <cstring>

namespace Media {

namespace {

// A ridge across the width: base + waves of whole periods, so a wrapping landscape meets itself.
double Ridge(double x, double w, double base, double amplitude, unsigned seed)
{
    // Three sine waves are summed, each weaker than the last: full, half and a third of the
    // amplitude. The crest therefore stays within about 1.83 times the amplitude of the base,
    // which is the figure to use when checking that one layer clears another.
    double y = base;
    for (unsigned i = 0; i < 3; ++i) {
        // The cast to unsigned drops the fraction, and that keeps the period count whole: for i =
        // 1 and a noise of 0.5 it is 2 + 3 + 1 = 6. With a fractional count the heights at x = 0
        // and x = w would differ, and a wrapping landscape would show a step at its seam.
        const double periods = double(2 + 3 * i + unsigned(Noise(seed, i) * 3));
        y += amplitude / double(i + 1) * std::sin(2 * Pi * periods * x / w + Noise(seed + 1, i) * 2 * Pi);
    }
    return y;
}

// Builds the closed outline of everything below a ridge and leaves it as the current path, for the
// caller to fill and outline. The shape runs 2 pixels past the sides and the foot, so that the
// outline along those edges falls mostly outside the picture.
void RidgePath(cairo_t* cr, double w, double h, double base, double amplitude, unsigned seed)
{
    cairo_new_path(cr);
    cairo_move_to(cr, -2, h + 2);
    // The crest is sampled every 4 pixels from -2. When w is a multiple of 4 the last sample lands
    // exactly on w + 2: for 1024 it is 1026, straight above the closing corner.
    for (double x = -2; x <= w + 2; x += 4)
        cairo_line_to(cr, x, Ridge(x, w, base, amplitude, seed));
    cairo_line_to(cr, w + 2, h + 2);
    cairo_close_path(cr);
}

// Draws five overlapping circles as one shape, with offsets and radii given as multiples of size.
// The cloud reaches 1.65 sizes to the right and 1.6 to the left of x, so it is more than three
// sizes wide.
void CloudPuff(cairo_t* cr, double x, double y, double size, double alpha)
{
    // The cloud is painted opaque into a group, and the finished group is laid down once with
    // alpha. Applying alpha to the fill and the outline separately would let the fill show through
    // the inner half of the outline.
    cairo_push_group(cr);
    cairo_new_path(cr);
    const double puffs[][3] = {{0, 0, 1.0}, {0.9, 0.15, 0.75}, {-0.9, 0.2, 0.7}, {0.4, -0.45, 0.7}, {-0.4, -0.35, 0.6}};
    for (const auto& p : puffs) {
        // Starting a new sub-path keeps cairo from joining the end of the previous circle to the
        // start of this one with a straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + p[0] * size, y + p[1] * size, p[2] * size, 0, 2 * Pi);
    }
    LinearSource(cr, 0, y - size, 0, y + size, Palette::White, Palette::Blush.Shade(0.3));
    FillOutlined(cr, 2.0, Palette::Pink.Shade(-0.1));
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

// A little cupcake house.
void Cupcake(cairo_t* cr, double x, double y, double s, const Colour& icing)
{
    // The point x, y is the middle of the house's foot, and the house grows upwards from it:
    // before scaling, the cherry's top is 77 units above and the icing reaches 30 to each side.
    // Callers place it by the ground it stands on.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    cairo_new_path(cr);
    cairo_move_to(cr, -26, -30);
    cairo_line_to(cr, 26, -30);
    cairo_line_to(cr, 20, 0);
    cairo_line_to(cr, -20, 0);
    cairo_close_path(cr);
    FillOutlinedVertical(cr, Palette::Custard, Palette::Caramel);
    // The folds of the paper case lean with its sides: the outermost stripe runs from 18 at the
    // top to 15 at the foot, while the case itself narrows from 26 to 20. The line width is in the
    // scaled units, so small houses get thinner stripes.
    for (int i = -2; i <= 2; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, i * 9.0, -29);
        cairo_line_to(cr, i * 7.5, -1);
        cairo_set_line_width(cr, 1.5);
        SetColour(cr, Palette::Caramel.Shade(-0.3));
        cairo_stroke(cr);
    }
    RoundedRect(cr, -6, -18, 12, 18, 5);
    FillOutlined(cr, Palette::ChocolateDark, 2);
    // The three scoops share one path, so they are filled by a single call and one gradient runs
    // over them all.
    cairo_new_path(cr);
    cairo_arc(cr, -14, -38, 16, 0, 2 * Pi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 14, -38, 16, 0, 2 * Pi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -50, 18, 0, 2 * Pi);
    FillOutlinedVertical(cr, icing.Shade(0.4), icing);
    cairo_new_path(cr);
    cairo_arc(cr, 0, -70, 7, 0, 2 * Pi);
    FillOutlined(cr, Palette::Cherry, 2);
    Gloss(cr, -8, -56, 8, 4, 0.6);
    cairo_restore(cr);
}

// A castle of dark cake, the Giga Pudding's lair.
void PuddingCastle(cairo_t* cr, double x, double y, double s)
{
    // As with Cupcake, x, y is the middle of the foot. The middle tower is 110 high and its roof
    // adds 34, so the castle stands 144 units tall before scaling, and its front wall is 140 wide.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    for (int i = -1; i <= 1; ++i) {
        const double tx = i * 46.0;
        const double th = i == 0 ? 110 : 80;
        RoundedRect(cr, tx - 18, -th, 36, th, 4);
        FillOutlinedVertical(cr, Palette::Grape.Shade(-0.3), Palette::ChocolateDark);
        cairo_new_path(cr);
        cairo_move_to(cr, tx - 24, -th);
        cairo_line_to(cr, tx, -th - 34);
        cairo_line_to(cr, tx + 24, -th);
        cairo_close_path(cr);
        FillOutlined(cr, Palette::Cherry.Shade(-0.2));
        RoundedRect(cr, tx - 6, -th + 16, 12, 16, 6);
        SetColour(cr, Palette::Lemon);
        cairo_fill(cr);
    }
    // The wall comes after the towers because it has to cover their lowest 50 units, which makes
    // them seem to rise from behind it.
    RoundedRect(cr, -70, -50, 140, 50, 6);
    FillOutlinedVertical(cr, Palette::Grape.Shade(-0.2), Palette::ChocolateDark);
    Icing(cr, -70, 70, -40, 10, 10, 5);
    FillOutlined(cr, Palette::Custard, 2);
    cairo_restore(cr);
}

}  // namespace

// Paints a whole landscape from the top left corner of the current space, back to front, so each
// layer hides the foot of the one behind it. Sizes mostly follow w and h, and each layer takes its
// noise from its own offset to style.seed, so the same style gives the same land as long as Noise
// repeats its answers. The source and path in cr are changed and not put back.
void DrawCandyLand(cairo_t* cr, double w, double h, const LandStyle& style)
{
    const unsigned seed = style.seed;
    const double horizon = h * style.horizon;
    // Sky.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    if (style.dusk)
        LinearSource(cr, 0, 0, 0, horizon, Hex(0x5b4a9e), Hex(0xffb38a));
    else
        LinearSource(cr, 0, 0, 0, horizon, Palette::SkyDeep, Hex(0xffe0ef));
    cairo_fill(cr);
    // A soft sun.
    const double sunX = w * (0.2 + 0.6 * Noise(seed, 99));
    // The sun gets no wrapped copies. With Noise between 0 and 1 its centre lies between 0.2 and
    // 0.8 of the width, so the glow, with a radius of h * 0.2, stays clear of both side edges as
    // long as the picture is no taller than it is wide.
    cairo_new_path(cr);
    cairo_arc(cr, sunX, horizon * 0.32, h * 0.2, 0, 2 * Pi);
    RadialSource(cr, sunX, horizon * 0.32, h * 0.2, Palette::Lemon.Alpha(0.8), Palette::Lemon.Alpha(0));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, sunX, horizon * 0.32, h * 0.05, 0, 2 * Pi);
    SetColour(cr, Palette::White.Mix(Palette::Lemon, 0.4));
    cairo_fill(cr);
    // Clouds, spread across whole periods when wrapping.
    const int clouds = int(w / 260) + 2;
    for (int i = 0; i < clouds; ++i) {
        // Each cloud has its own slot and, for noise from 0 to 1, starts somewhere in the first
        // half of it, so the clouds scatter without bunching up. A width of 1024 gives 3 + 2 = 5
        // clouds in slots of about 205 pixels.
        const double cx = (i + 0.5 * Noise(seed + 2, unsigned(i))) * w / clouds;
        const double cy = horizon * (0.12 + 0.4 * Noise(seed + 3, unsigned(i)));
        const double size = h * (0.03 + 0.03 * Noise(seed + 4, unsigned(i)));
        // When wrapping, each cloud is drawn three times, one width apart, so a cloud cut off by
        // the right edge continues at the left. Without wrapping only the middle copy is drawn.
        // The trees below use the same scheme.
        for (double shift : {-w, 0.0, w}) {
            if (style.wrap || shift == 0.0)
                CloudPuff(cr, cx + shift, cy, size, 0.9);
        }
    }
    // Far whipped-cream mountains.
    RidgePath(cr, w, h, horizon - h * 0.12, h * 0.07, seed + 5);
    LinearSource(cr, 0, horizon - h * 0.25, 0, horizon, Hex(0xf4e6ff), Hex(0xd9c2f0));
    FillOutlined(cr, 2.0, Palette::Lilac.Shade(-0.2).Alpha(0.6));
    // Middle strawberry hills with pale trees.
    const double midBase = horizon + h * 0.02;
    for (int i = 0; i < int(w / 180) + 1; ++i) {
        const double x = (i + Noise(seed + 6, unsigned(i))) * w / (int(w / 180) + 1);
        // The base, amplitude and seed must be the same as in the RidgePath call for these hills
        // below, or the trees would float or sink. The extra 6 pixels put each foot just under the
        // crest, where the hills, painted afterwards, cover it.
        const double y = Ridge(x, w, midBase, h * 0.05, seed + 7) + 6;
        const Colour candy = (i % 3 == 0) ? Palette::Mint : (i % 3 == 1 ? Palette::Lemon : Palette::Lilac);
        for (double shift : {-w, 0.0, w}) {
            if (style.wrap || shift == 0.0)
                DrawCandyTree(cr, x + shift, y, h * 0.09, candy, 0.75);
        }
    }
    RidgePath(cr, w, h, midBase, h * 0.05, seed + 7);
    LinearSource(cr, 0, midBase - h * 0.08, 0, h, Hex(0xffb3d1), Hex(0xf07aa5));
    FillOutlined(cr, 2.5, Palette::Strawberry.Shade(-0.3).Alpha(0.7));
    // Near chocolate hills, dripping, with big lollipop trees.
    const double nearBase = horizon + h * 0.17;
    for (int i = 0; i < int(w / 300) + 1; ++i) {
        const double x = (i + Noise(seed + 8, unsigned(i))) * w / (int(w / 300) + 1);
        // The same pairing as for the middle hills: these arguments have to match the near ridge
        // drawn below. The bigger trees are sunk deeper, by 10 pixels.
        const double y = Ridge(x, w, nearBase, h * 0.04, seed + 9) + 10;
        const Colour candy = (i % 2 == 0) ? Palette::Strawberry : Palette::Sky;
        for (double shift : {-w, 0.0, w}) {
            if (style.wrap || shift == 0.0)
                DrawCandyTree(cr, x + shift, y, h * 0.16, candy);
        }
    }
    RidgePath(cr, w, h, nearBase, h * 0.04, seed + 9);
    LinearSource(cr, 0, nearBase - h * 0.05, 0, h, Palette::ChocolateLight, Palette::ChocolateDark);
    FillOutlined(cr);
    // Cream poured along the near hills' crest.
    cairo_new_path(cr);
    // The cream is a band between two edges: the crest raised by 2 pixels, walked left to right,
    // then the dripping lower edge, walked back right to left so that the path closes without
    // crossing itself. Both edges use the near hills' Ridge arguments and must change with them.
    cairo_move_to(cr, -2, Ridge(-2, w, nearBase, h * 0.04, seed + 9) - 2);
    for (double x = -2; x <= w + 2; x += 4)
        cairo_line_to(cr, x, Ridge(x, w, nearBase, h * 0.04, seed + 9) - 2);
    for (double x = w + 2; x >= -2; x -= 4) {
        // The band is 8 pixels deep between drips and 26 at the tip of one. The sixth power makes
        // the drips narrow: where the sine is 0.5 it adds only about 0.3 of a pixel. Nine whole
        // periods give nine drips across the width and keep the wrapped seam closed; max drops the
        // negative half of each wave.
        const double drip = 8 + 18 * std::pow(std::max(0.0, std::sin(2 * Pi * 9 * x / w)), 6);
        cairo_line_to(cr, x, Ridge(x, w, nearBase, h * 0.04, seed + 9) + drip);
    }
    cairo_close_path(cr);
    FillOutlined(cr, Palette::Cream, 2.0);
    // A caller that supplies its own foreground turns the bank off, as StageBackground does; the
    // near hills then run down to the foot of the picture.
    if (!style.ground)
        return;
    // The nearest bank: dark chocolate with mint grass.
    const double bank = h * 0.93;
    RidgePath(cr, w, h, bank, h * 0.015, seed + 10);
    LinearSource(cr, 0, bank, 0, h, Palette::Chocolate, Palette::ChocolateDark.Shade(-0.3));
    FillOutlined(cr);
}

namespace {

// ---- Backdrops ----

// Big words in three coats: ink, cream, then the fill.
void TitleWords(const Frame& f, const char* words, double cx, double cy, double size, const Colour& fill)
{
    // The first pass is the shadow, shifted right and down by 3% and 6% of the size: at 128 that
    // is about 3.8 and 7.7 pixels. Its outline is wider than that of the second pass, so it still
    // shows around the cream. style.ink is set only after the shadow, which therefore keeps the
    // default outline colour.
    TextStyle style;
    style.size = size;
    style.spacing = size * 0.02;
    style.fill = Palette::Ink;
    style.outline = size * 0.14;
    DrawText(f.cr, *f.type, words, cx + size * 0.03, cy + size * 0.06, style);
    style.ink = Palette::Cream;
    style.outline = size * 0.08;
    style.fill = fill;
    DrawText(f.cr, *f.type, words, cx, cy, style);
}

// What stands on the title's land: the hero with its gun, a cupcake house, the game's name and motto; in the
// land's pixels (origin top left).
void TitleFigures(const Frame& f)
{
    // All positions here are fixed pixels that suit a land 1024 wide, with the name centred on
    // 512. They do not follow f.width, so a change of the frame's size needs them adjusted by
    // hand.
    cairo_t* cr = f.cr;
    cairo_save(cr);
    cairo_translate(cr, 150, 640);
    cairo_scale(cr, 1.5, 1.5);
    HeroPose pose;
    pose.frontArm = 1.2;
    DrawHero(cr, pose);
    // This shift happens inside the hero's scale and adds to its position, so the gun sits 9
    // pixels right of and below the hero's origin and moves along when the hero is moved.
    cairo_translate(cr, 6, 6);
    DrawGun(cr);
    cairo_restore(cr);
    Cupcake(cr, 900, 640, 1.2, Palette::Pink);
    TitleWords(f, "Sugarloom", 512, 150, 128, Palette::ChocolateLight);
    Gloss(cr, 380, 120, 120, 14, 0.5);
    TextStyle style;
    style.face = Face::SerifItalic;
    style.size = 30;
    style.fill = Palette::White;
    style.outline = 3;
    style.ink = Palette::Strawberry.Shade(-0.3);
    DrawText(cr, *f.type, "a chocolate adventure", 600, 240, style);
}

// The title screen: the land of Sugarloom with the hero and the game's name (frame 0), and the land alone (frame 1)
// for the screens whose panels stand over it, so that no piece of a figure shows around them.
void Title(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_save(cr);
    // Frames have their origin in the middle, while DrawCandyLand works from the top left corner;
    // this shift joins the two. TitleFigures relies on it as well and so must run before the
    // restore.
    cairo_translate(cr, -f.width / 2, -f.height / 2);
    LandStyle land;
    land.horizon = 0.6;
    land.seed = 4;
    DrawCandyLand(cr, f.width, f.height, land);
    if (f.index == 0)
        TitleFigures(f);
    cairo_restore(cr);
}

// The stages' backdrop: the same land, wide and seamless sideways.
void StageBackground(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_save(cr);
    cairo_translate(cr, -f.width / 2, -f.height / 2);
    LandStyle land;
    land.horizon = 0.62;
    land.seed = 11;
    // Wrapping makes the clouds and trees continue across the side edges; the ridges and the cream
    // already meet there by their whole periods. Both are needed for a backdrop that is repeated
    // sideways.
    land.wrap = true;
    land.ground = false;
    DrawCandyLand(cr, f.width, f.height, land);
    cairo_restore(cr);
}

// The map between stages: the route from the hero's village to the pudding's castle.
void Map(const Frame& f)
{
    cairo_t* cr = f.cr;
    // World positions of the places, as the map level places its markers.
    const double places[][2] = {{-379, -44}, {-162, -313}, {279, -61}, {140, 201}, {-184, 215}};
    // The table has y pointing up, the picture has y pointing down, so py flips the sign: the
    // second place, at y = -313, is drawn 313 below the middle. Offsets added after px and py are
    // in picture pixels, where a positive y means lower.
    const auto px = [](double x) { return x; };
    const auto py = [](double y) { return -y; };
    cairo_new_path(cr);
    cairo_rectangle(cr, -512, -384, 1024, 768);
    SetColour(cr, Palette::Sky.Shade(-0.1));
    cairo_fill(cr);
    // Waves on the sea.
    for (unsigned i = 0; i < 40; ++i) {
        // The noise streams 90 and 91 are fixed and have nothing to do with a LandStyle seed, so
        // the waves keep their places however the landscapes are reseeded.
        const double x = -512 + 1024 * Noise(90, i);
        const double y = -384 + 768 * Noise(91, i);
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 6, y - 5, x + 12, y - 5, x + 18, y);
        cairo_set_line_width(cr, 2);
        SetColour(cr, Palette::White.Alpha(0.6));
        cairo_stroke(cr);
    }
    // The island: a cake of cream, meadows and chocolate.
    cairo_new_path(cr);
    // The radius wobbles between 0.9 and 1.1, with 5 and 9 whole waves round the circle, so the
    // coast closes without a notch. At its widest the island reaches 483 to the right and 357
    // down, which stays inside the border drawn at the end. The first line_to has no current point
    // and acts as a move_to.
    for (int i = 0; i < 64; ++i) {
        const double a = i * 2 * Pi / 64;
        const double r = 1.0 + 0.06 * std::sin(a * 5 + 1) + 0.04 * std::sin(a * 9);
        cairo_line_to(cr, 10 + std::cos(a) * 430 * r, 16 + std::sin(a) * 310 * r);
    }
    cairo_close_path(cr);
    FillOutlinedVertical(cr, Hex(0xc8f0c8), Hex(0x9edc9e), 4);
    // A chocolate river.
    cairo_new_path(cr);
    cairo_move_to(cr, -430, 150);
    cairo_curve_to(cr, -250, 90, -120, 230, 60, 150);
    cairo_curve_to(cr, 200, 90, 300, 220, 430, 190);
    // The path is stroked twice, 26 wide in ink and then 20 in chocolate, which leaves a 3 pixel
    // bank on each side. The first stroke must preserve the path for the second.
    cairo_set_line_width(cr, 26);
    SetColour(cr, Palette::Ink);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 20);
    SetColour(cr, Palette::Chocolate);
    cairo_stroke(cr);
    // Pink hills to the east.
    for (int i = 0; i < 4; ++i) {
        const double x = 300 + i * 40.0;
        // Each hill stands about 60 pixels lower than the one before and is painted after it, so
        // the lower hills overlap the higher ones as nearer ones should.
        const double y = -150 + 60 * i + 20 * Noise(92, unsigned(i));
        cairo_new_path(cr);
        cairo_move_to(cr, x - 45, y + 30);
        cairo_curve_to(cr, x - 30, y - 40, x + 30, y - 40, x + 45, y + 30);
        cairo_close_path(cr);
        FillOutlinedVertical(cr, Palette::Blush, Palette::Pink, 2.5);
    }
    // The route, dotted, between the places in stage order.
    cairo_new_path(cr);
    cairo_move_to(cr, px(places[0][0]), py(places[0][1]));
    for (int i = 1; i < 5; ++i) {
        // Both control points of a leg are its midpoint pushed 40 pixels sideways, to the left for
        // odd legs and to the right for even ones, so that the route winds. The first leg runs
        // from x = -379 to -162: the midpoint is -270.5 and the control point -310.5.
        const double mx = (places[i - 1][0] + places[i][0]) / 2 + 40 * (i % 2 == 0 ? 1 : -1);
        const double my = (places[i - 1][1] + places[i][1]) / 2;
        cairo_curve_to(cr, px(mx), py(my), px(mx), py(my), px(places[i][0]), py(places[i][1]));
    }
    // Round caps lengthen each dash by the line width. The ink pass gives pills 14 long and 12
    // wide, the pink pass pills 9 long and 7 wide. Both start at the same point with the same
    // pattern, so each pink pill sits in the middle of an ink one with a rim of 2.5 pixels.
    const double dashes[] = {2, 14};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 12);
    SetColour(cr, Palette::Ink);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 7);
    SetColour(cr, Palette::Strawberry);
    cairo_stroke(cr);
    // Map does not save the state around the route, so the dashes have to be cleared by hand;
    // otherwise the outlines and the border drawn after this would be dotted too.
    cairo_set_dash(cr, nullptr, 0, 0);
    // The places: the village, the factory, the lollipop wood, the sugar caves and the castle.
    Cupcake(cr, px(places[0][0]) + 30, py(places[0][1]) - 20, 0.8, Palette::Pink);
    Cupcake(cr, px(places[0][0]) - 36, py(places[0][1]) - 30, 0.6, Palette::Mint);
    cairo_save(cr);
    // The houses, the factory and the other landmarks stand beside their places, not on them,
    // which leaves the route's ends visible. Anyone moving a place moves its landmark with it,
    // since both use the same table row.
    cairo_translate(cr, px(places[1][0]) + 40, py(places[1][1]) + 10);
    RoundedRect(cr, -30, -40, 60, 40, 4);
    FillOutlinedVertical(cr, Palette::Milk, Palette::Chocolate);
    RoundedRect(cr, 10, -70, 14, 32, 3);
    FillOutlined(cr, Palette::Grey);
    cairo_restore(cr);
    for (int i = 0; i < 4; ++i)
        DrawCandyTree(cr, px(places[2][0]) - 50 + i * 28, py(places[2][1]) + 30, 60 + 10 * (i % 2),
                      i % 2 == 0 ? Palette::Strawberry : Palette::Lemon);
    cairo_save(cr);
    cairo_translate(cr, px(places[3][0]) + 50, py(places[3][1]) + 10);
    DrawSpikes(cr, 90, 40);
    cairo_restore(cr);
    PuddingCastle(cr, px(places[4][0]) + 70, py(places[4][1]) + 20, 0.8);
    // A compass of candy.
    cairo_save(cr);
    cairo_translate(cr, 420, 300);
    Star(cr, 0, 0, 40, 12, 4);
    FillOutlinedVertical(cr, Palette::White, Palette::Blush, 2.5);
    TextStyle style;
    style.size = 18;
    style.fill = Palette::Ink;
    DrawText(cr, *f.type, "N", 0, -52, style);
    cairo_restore(cr);
    // A frame round the chart.
    cairo_new_path(cr);
    // A 12 pixel stroke centred on this rectangle covers 500 to 512 across and 372 to 384 down,
    // ending flush with the edge of the sea. It is drawn last so that it lies over anything that
    // reaches the rim.
    cairo_rectangle(cr, -506, -378, 1012, 756);
    cairo_set_line_width(cr, 12);
    SetColour(cr, Palette::ChocolateDark);
    cairo_stroke(cr);
}

// ---- Framed pictures: the story, game over, the endings ----

constexpr double CardMargin = 6;

// A picture card: the drawing clipped to a rounded frame, with a caption band at the foot when given. The card
// ends `clearBelow` pixels above the foot of its figure, leaving that strip empty.
template <typename Draw>
void Card(const Frame& f, const char* caption, double clearBelow, Draw draw)
{
    // The callback gets a space whose origin is the card's top left corner, together with the
    // card's inner size, and may paint past the edges because the clip cuts it off. It runs once,
    // before Card returns, so lambdas that capture by reference are fine here.
    cairo_t* cr = f.cr;
    const Box& b = f.figure;
    const double x = b.left + CardMargin;
    const double y = b.top + CardMargin;
    const double w = b.Width() - 2 * CardMargin;
    const double h = b.Height() - 2 * CardMargin - clearBelow;
    cairo_save(cr);
    RoundedRect(cr, x, y, w, h, 28);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    draw(cr, w, h);
    // The band is painted over the finished picture and hides its lowest 74 pixels, so whatever
    // matters in a captioned picture has to stay above h - 74. The text sits in the middle of the
    // band with at least 30 pixels free at either side.
    if (caption != nullptr) {
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, h - 74, w, 74);
        SetColour(cr, Palette::ChocolateDark.Alpha(0.82));
        cairo_fill(cr);
        TextStyle style;
        style.face = Face::SerifItalic;
        style.size = 30;
        style.fill = Palette::Cream;
        style.maxWidth = w - 60;
        DrawText(cr, *f.type, caption, w / 2, h - 37, style);
    }
    cairo_restore(cr);
    // The outline is built again after the restore because clipping used up the first path, and
    // because under the clip the outer half of the border would be lost. The cream line reaches 4
    // pixels beyond the card, within the margin of 6; the ink line runs along its middle and
    // leaves 2.5 pixels of cream on each side.
    RoundedRect(cr, x, y, w, h, 28);
    cairo_set_line_width(cr, 8);
    SetColour(cr, Palette::Cream);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
}

// For pictures that fill their whole figure and leave no strip empty at the foot.
template <typename Draw>
void Card(const Frame& f, const char* caption, Draw draw)
{
    Card(f, caption, 0.0, draw);
}

// Like the other story cards, this one places its figures by fractions of the card's size, so they
// keep their places on the land if the card changes shape; the figures' own sizes are fixed scales
// and do not follow. The hero comes after the houses and so stands in front of them.
void StoryIntro(const Frame& f)
{
    Card(f, "Sugarloom was the sweetest land of all.", [&](cairo_t* cr, double w, double h) {
        LandStyle land;
        land.horizon = 0.5;
        land.seed = 21;
        DrawCandyLand(cr, w, h, land);
        Cupcake(cr, w * 0.25, h * 0.78, 1.3, Palette::Pink);
        Cupcake(cr, w * 0.45, h * 0.74, 1.0, Palette::Mint);
        Cupcake(cr, w * 0.72, h * 0.79, 1.4, Palette::Lilac);
        cairo_save(cr);
        cairo_translate(cr, w * 0.58, h * 0.8);
        DrawHero(cr, HeroPose{});
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, w * 0.86, h * 0.82);
        cairo_scale(cr, 0.7, 0.7);
        DrawPudding(cr, PuddingPose{PuddingMood::Asleep, 0.0, -1.0});
        cairo_restore(cr);
    });
}

void StoryIntro2(const Frame& f)
{
    Card(f, "Then the Giga Pudding woke up, hungry.", [&](cairo_t* cr, double w, double h) {
        LandStyle land;
        land.horizon = 0.7;
        land.seed = 22;
        land.dusk = true;
        DrawCandyLand(cr, w, h, land);
        cairo_save(cr);
        cairo_translate(cr, w * 0.5, h * 0.62);
        cairo_scale(cr, 1.0, 1.0);
        DrawGigaPudding(cr, 0.3, false);
        cairo_restore(cr);
        Cupcake(cr, w * 0.2, h * 0.85, 0.8, Palette::Pink);
    });
}

void StoryIntro3(const Frame& f)
{
    Card(f, "It gobbled up the sweets, one by one.", [&](cairo_t* cr, double w, double h) {
        LandStyle land;
        land.horizon = 0.65;
        land.seed = 23;
        land.dusk = true;
        DrawCandyLand(cr, w, h, land);
        cairo_save(cr);
        cairo_translate(cr, w * 0.62, h * 0.56);
        cairo_scale(cr, 0.95, 0.95);
        DrawGigaPudding(cr, 1.0, false);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, w * 0.22, h * 0.55);
        // The house is drawn at the origin so that it turns about its own foot. A negative angle
        // turns it anticlockwise on the screen, here by about 29 degrees.
        cairo_rotate(cr, -0.5);
        Cupcake(cr, 0, 0, 1.1, Palette::Mint);
        cairo_restore(cr);
        for (unsigned i = 0; i < 14; ++i) {
            cairo_new_path(cr);
            // For noise from 0 to 1 the crumbs lie between 0.25 and 0.45 of the width, which fills
            // the gap between the tipped house at 0.22 and the pudding at 0.62.
            cairo_rectangle(cr, w * (0.25 + 0.2 * Noise(30, i)), h * (0.3 + 0.3 * Noise(31, i)), 8, 8);
            SetColour(cr, Palette::Caramel);
            cairo_fill(cr);
        }
    });
}

void StoryIntro4(const Frame& f)
{
    Card(f, "One brave chocolate said: enough!", [&](cairo_t* cr, double w, double h) {
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, w, h);
        RadialSource(cr, w / 2, h * 0.4, h * 0.7, Palette::Lemon, Palette::Strawberry);
        cairo_fill(cr);
        for (int i = 0; i < 16; ++i) {
            // Sixteen rays start about 0.39 radians apart and each is 0.1 wide, so about a quarter
            // of the circle is lit. They are as long as the card is high and overshoot it at the
            // top and the foot, where Card's clip trims them.
            const double a = i * 2 * Pi / 16;
            cairo_new_path(cr);
            cairo_move_to(cr, w / 2, h * 0.4);
            cairo_line_to(cr, w / 2 + std::cos(a) * h, h * 0.4 + std::sin(a) * h);
            cairo_line_to(cr, w / 2 + std::cos(a + 0.1) * h, h * 0.4 + std::sin(a + 0.1) * h);
            cairo_close_path(cr);
            SetColour(cr, Palette::White.Alpha(0.25));
            cairo_fill(cr);
        }
        cairo_save(cr);
        cairo_translate(cr, w / 2 - 10, h * 0.52);
        cairo_scale(cr, 3.2, 3.2);
        HeroPose pose;
        pose.frontArm = 1.6;
        pose.lookX = 0.3;
        DrawHero(cr, pose);
        // Still inside the hero's scale of 3.2, so this moves the gun 32 pixels right and about 45
        // up from the hero's origin, in addition to the hero's own position.
        cairo_translate(cr, 10, -14);
        cairo_rotate(cr, -0.3);
        DrawGun(cr);
        cairo_restore(cr);
    });
}

void StoryIntro5(const Frame& f)
{
    Card(f, "And so the journey to the pudding's castle began.", [&](cairo_t* cr, double w, double h) {
        LandStyle land;
        land.horizon = 0.55;
        land.seed = 25;
        DrawCandyLand(cr, w, h, land);
        PuddingCastle(cr, w * 0.8, h * 0.5, 0.9);
        // The road is drawn over the castle and ends just beside its foot, at 0.78 by 0.52 against
        // 0.8 by 0.5. It starts at the card's lower edge, where the caption band covers its
        // beginning. If the castle moves, the last point has to follow.
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.1, h);
        cairo_curve_to(cr, w * 0.3, h * 0.75, w * 0.6, h * 0.7, w * 0.78, h * 0.52);
        cairo_set_line_width(cr, 30);
        SetColour(cr, Palette::Vanilla);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, w * 0.28, h * 0.72);
        HeroPose pose;
        pose.frontLeg = 0.5;
        pose.backLeg = -0.5;
        DrawHero(cr, pose);
        DrawGun(cr);
        cairo_restore(cr);
    });
}

void GameOver(const Frame& f)
{
    Card(f, nullptr, [&](cairo_t* cr, double w, double h) {
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, w, h);
        LinearSource(cr, 0, 0, 0, h, Hex(0x3a2a5e), Hex(0x1c1430));
        cairo_fill(cr);
        for (unsigned i = 0; i < 60; ++i) {
            cairo_new_path(cr);
            const double x = w * Noise(50, i);
            const double y = h * 0.6 * Noise(51, i);
            // Each streak falls 22 pixels and drifts 6 to the left. All of them start in the upper
            // 60% of the card and are painted before the words and figures, which therefore stay
            // clear of rain.
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x - 6, y + 22);
            cairo_set_line_width(cr, 2);
            SetColour(cr, Palette::Sky.Alpha(0.4));
            cairo_stroke(cr);
        }
        // TitleWords draws on f.cr, which is the same context that Card has clipped and shifted,
        // so positions in the card's own space are right here too.
        TitleWords(f, "GAME OVER", w / 2, h * 0.25, 110, Palette::Strawberry);
        // The hero, melted into a puddle.
        cairo_save(cr);
        cairo_translate(cr, w / 2, h * 0.75);
        Ellipse(cr, 0, 20, 150, 34);
        FillOutlinedVertical(cr, Palette::ChocolateLight, Palette::ChocolateDark);
        Eye(cr, -24, 8, 11, 13, 0, 0.6);
        Eye(cr, 20, 8, 11, 13, 0, 0.6);
        cairo_new_path(cr);
        cairo_move_to(cr, -12, 36);
        // The control points lie above the ends, so the middle of the mouth is 6 units higher than
        // its corners and it turns down.
        cairo_curve_to(cr, -6, 28, 6, 28, 12, 36);
        cairo_set_line_width(cr, 3);
        SetColour(cr, Palette::Ink);
        cairo_stroke(cr);
        RoundedRect(cr, 70, 10, 50, 26, 6);
        FillOutlined(cr, Palette::Strawberry);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, w * 0.85, h * 0.72);
        cairo_scale(cr, 1.2, 1.2);
        DrawPudding(cr, PuddingPose{PuddingMood::Eating, 0.0, -1.0});
        cairo_restore(cr);
    });
}

// The ending screen's banner of letters runs below the ending pictures, its letters up to 200 below the view's
// middle: each card ends 178 below the middle, so the banner shows whole under either picture.
constexpr double EndingCardFoot = -178;

// Centred 70 above the view's middle.
void VictoryExit(const Frame& f)
{
    // Turns a foot given against the view's middle, with y up, into a strip to leave empty. For a
    // figure 600 high: 300 - 6 - 248 = 46, and the card ends at 70 - 300 + 6 + 46 = -178. A figure
    // lower than 508 would give a negative strip and push the card past its margin.
    const double clearBelow = f.figure.Height() * 0.5 - CardMargin - (70 - EndingCardFoot);
    Card(f, "You walked away, and Sugarloom was at peace.", clearBelow, [&](cairo_t* cr, double w, double h) {
        LandStyle land;
        land.horizon = 0.6;
        land.seed = 31;
        land.dusk = true;
        DrawCandyLand(cr, w, h, land);
        cairo_save(cr);
        cairo_translate(cr, w * 0.25, h * 0.66);
        cairo_scale(cr, 0.45, 0.45);
        DrawGigaPudding(cr, 0.0, true);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, w * 0.7, h * 0.72);
        cairo_scale(cr, 1.4, 1.4);
        HeroPose pose;
        pose.frontLeg = 0.4;
        pose.backLeg = -0.4;
        pose.lookX = -0.5;
        DrawHero(cr, pose);
        cairo_restore(cr);
    });
}

// Centred 60 above the view's middle.
void VictoryKing(const Frame& f)
{
    // The same sum as in VictoryExit with this picture's own height above the middle: 600 high
    // gives 300 - 6 - 238 = 56. The 60 has to match where the picture is actually placed, or its
    // foot no longer lines up with the other ending's.
    const double clearBelow = f.figure.Height() * 0.5 - CardMargin - (60 - EndingCardFoot);
    Card(f, "Long live the chocolate king!", clearBelow, [&](cairo_t* cr, double w, double h) {
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, w, h);
        LinearSource(cr, 0, 0, 0, h, Palette::Grape.Shade(-0.2), Palette::Strawberry);
        cairo_fill(cr);
        // The throne: a tall layer cake.
        RoundedRect(cr, w / 2 - 120, h * 0.3, 240, h * 0.55, 20);
        FillOutlinedVertical(cr, Palette::Blush, Palette::Pink);
        Icing(cr, w / 2 - 120, w / 2 + 120, h * 0.34, 20, 24, 12);
        FillOutlined(cr, Palette::Cream, 2.5);
        cairo_save(cr);
        cairo_translate(cr, w / 2, h * 0.62);
        cairo_scale(cr, 2.2, 2.2);
        HeroPose pose;
        pose.frontArm = 2.6;
        pose.backArm = -0.6;
        pose.openMouth = true;
        DrawHero(cr, pose);
        // The crown.
        cairo_new_path(cr);
        cairo_move_to(cr, -20, -54);
        cairo_line_to(cr, -22, -72);
        cairo_line_to(cr, -11, -62);
        cairo_line_to(cr, 0, -76);
        cairo_line_to(cr, 11, -62);
        cairo_line_to(cr, 22, -72);
        cairo_line_to(cr, 20, -54);
        cairo_close_path(cr);
        FillOutlinedVertical(cr, Palette::Lemon, Palette::Gold, 2);
        cairo_restore(cr);
        for (unsigned i = 0; i < 12; ++i)
            Sparkle(cr, w * Noise(35, i), h * 0.6 * Noise(36, i), 8 + 6 * Noise(37, i), Palette::Lemon);
    });
}

// ---- Credits ----

void Credits(const Frame& f)
{
    cairo_t* cr = f.cr;
    const Box& b = f.figure;
    Panel(cr, *f.type, b.left, b.top, b.Width(), b.Height(), "CREDITS");
    // The loop below picks size, face and colour by a line's index, not by its text: the first
    // line is the heading, the second and those from the ninth on are italic. Adding or removing a
    // line shifts these styles and means changing the conditions too.
    const char* lines[] = {"SUGARLOOM",
                           "a chocolate adventure",
                           "",
                           "Built on the Zantra engine",
                           "Every picture drawn in code",
                           "Every sound synthesised",
                           "Letters set in DejaVu",
                           "",
                           "No pudding was harmed",
                           "in the making of this game."};
    // The lines end above the hero the credits stand at the page's lower left (its head 166 below the page's
    // middle).
    double y = b.top + 110;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        TextStyle style;
        style.size = i == 0 ? 46 : 26;
        style.face = i == 1 || i >= 8 ? Face::SerifItalic : (i == 0 ? Face::SansBold : Face::Sans);
        style.fill = i == 0 ? Palette::Strawberry : Palette::ChocolateDark;
        style.outline = i == 0 ? 2.5 : 0;
        if (lines[i][0] != '\0')
            DrawText(cr, *f.type, lines[i], b.CentreX(), y, style);
        // An empty line draws nothing but still moves y on, which makes the gaps. The last of the
        // ten lines lands at 110 + 50 + 8 * 34 = 432 below the panel's top; each further line adds
        // 34 and brings the text closer to the hero.
        y += i == 0 ? 50 : 34;
    }
}

// The plaque under the studio's logo on the credits.
void MadeByPlaque(const Frame& f)
{
    cairo_t* cr = f.cr;
    RoundedRect(cr, -244, -70, 488, 140, 30);
    FillOutlinedVertical(cr, Palette::Cream, Palette::Vanilla);
    // The gold line runs 12 pixels inside the plaque's edge. The small words sit just below its
    // upper side, and the rest of the plaque stays empty for the logo that stands on it.
    RoundedRect(cr, -232, -58, 464, 116, 22);
    cairo_set_line_width(cr, 3);
    SetColour(cr, Palette::Gold);
    cairo_stroke(cr);
    TextStyle style;
    style.size = 14;
    style.fill = Palette::Chocolate;
    style.spacing = 3;
    DrawText(cr, *f.type, "A GAME BY", 0, -62 + 12, style);
}

void ThanksBanner(const Frame& f)
{
    cairo_t* cr = f.cr;
    // Draws the ribbon's two tails, mirrored by side = -1 and 1. They come before the band, which
    // reaches to 214 and covers their inner 14 pixels, so they look folded behind it.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, side * 200, -30);
        cairo_line_to(cr, side * 244, -30);
        cairo_line_to(cr, side * 222, 2);
        cairo_line_to(cr, side * 244, 34);
        cairo_line_to(cr, side * 200, 34);
        cairo_close_path(cr);
        FillOutlined(cr, Palette::Strawberry.Shade(-0.3));
    }
    RoundedRect(cr, -214, -46, 428, 80, 14);
    FillOutlinedVertical(cr, Palette::Pink, Palette::Strawberry);
    TextStyle style;
    style.size = 34;
    style.fill = Palette::White;
    style.outline = 2.5;
    style.maxWidth = 380;
    // The band runs from -46 to 34, so -6 is its middle and not a stray offset.
    DrawText(cr, *f.type, "THANKS FOR PLAYING!", 0, -6, style);
}

// The ending's banner: its letters ride a wave and change colour as it passes.
void Congratulations(const Frame& f)
{
    cairo_t* cr = f.cr;
    const char* words = "CONGRATULATIONS!";
    const std::size_t letters = std::strlen(words);
    const Colour colours[] = {Palette::Strawberry, Palette::Lemon, Palette::Mint, Palette::Sky, Palette::Lilac};
    const double step = 40.0;
    for (std::size_t i = 0; i < letters; ++i) {
        // Each letter lags 0.45 radians behind its left neighbour, so the crest travels to the
        // right as the phase grows. A cycle loops without a jump if Phase runs from 0 to 1 over
        // the frames.
        const double phase = f.Phase() * 2 * Pi - double(i) * 0.45;
        const char letter[2] = {words[i], 0};
        TextStyle style;
        style.size = 44;
        // The colours move on by one letter every four frames: from frame 4 the first letter has
        // the colour the second had before. With five colours the pattern repeats after 20 frames,
        // so the loop is seamless only when the frame count is a multiple of 20.
        style.fill = colours[(i + std::size_t(f.index / 4)) % 5];
        style.outline = 3;
        // The offset centres the row: 16 letters at 40 pixels apart stand from -300 to 300. Each
        // letter is drawn as a string of its own, so the spacing is even and takes no account of
        // the letters' widths.
        DrawText(cr, *f.type, letter, (double(i) - (letters - 1) / 2.0) * step, 8 * std::sin(phase), style);
    }
}

// ---- Logos of the splash ----

void ZantraLogo(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_save(cr);
    cairo_translate(cr, -300, 0);
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i)
        cairo_line_to(cr, 70 * std::cos(i * Pi / 3 + Pi / 6), 70 * std::sin(i * Pi / 3 + Pi / 6));
    cairo_close_path(cr);
    FillOutlinedVertical(cr, Palette::Grape.Shade(0.2), Palette::Grape.Shade(-0.4));
    TextStyle mark;
    mark.size = 80;
    mark.fill = Palette::White;
    DrawText(cr, *f.type, "Z", 0, 0, mark);
    cairo_restore(cr);
    TextStyle style;
    style.size = 100;
    style.fill = Palette::Ink;
    style.spacing = 10;
    DrawText(cr, *f.type, "ZANTRA", 80, -18, style);
    // The style object is reused for the second line, so what is not set again here carries over
    // from the first. The other logos do the same, including their maxWidth.
    style.size = 30;
    style.face = Face::Sans;
    style.fill = Palette::Grape;
    style.spacing = 16;
    DrawText(cr, *f.type, "GAME ENGINE", 80, 58, style);
}

void TessaryLogo(const Frame& f)
{
    cairo_t* cr = f.cr;
    // A tesseract: two squares and their joins.
    cairo_save(cr);
    cairo_translate(cr, -560, 0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    RoundedRect(cr, -150, -150, 300, 300, 30);
    SetColour(cr, Palette::Strawberry);
    cairo_fill(cr);
    RoundedRect(cr, -70, -70, 140, 140, 16);
    SetColour(cr, Palette::Cream);
    cairo_fill(cr);
    cairo_new_path(cr);
    for (int i = 0; i < 4; ++i) {
        // The two tests run through the four corners: i % 2 picks left or right, i < 2 picks top
        // or bottom.
        const double sx = (i % 2 == 0) ? -1 : 1;
        const double sy = (i < 2) ? -1 : 1;
        cairo_move_to(cr, sx * 135, sy * 135);
        cairo_line_to(cr, sx * 70, sy * 70);
    }
    cairo_set_line_width(cr, 14);
    SetColour(cr, Palette::Cream);
    cairo_stroke(cr);
    // The outer outline is stroked after the joins so that it lies over their ends near the
    // rounded corners.
    RoundedRect(cr, -150, -150, 300, 300, 30);
    cairo_set_line_width(cr, 10);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
    cairo_restore(cr);
    TextStyle style;
    style.size = 230;
    style.fill = Palette::Ink;
    style.spacing = 14;
    style.maxWidth = 1000;
    DrawText(cr, *f.type, "TESSARY", 200, -40, style);
    style.size = 64;
    style.face = Face::Sans;
    style.fill = Palette::Strawberry;
    style.spacing = 40;
    DrawText(cr, *f.type, "GAMES", 200, 140, style);
}

void CorvaneLogo(const Frame& f)
{
    cairo_t* cr = f.cr;
    // A bird of three folds.
    cairo_save(cr);
    cairo_translate(cr, -235, 0);
    cairo_scale(cr, 0.85, 0.85);
    cairo_new_path(cr);
    cairo_move_to(cr, -80, 30);
    cairo_line_to(cr, 10, -80);
    cairo_line_to(cr, 40, -20);
    cairo_line_to(cr, 90, -30);
    cairo_line_to(cr, 40, 20);
    cairo_line_to(cr, 20, 80);
    cairo_line_to(cr, -10, 30);
    cairo_close_path(cr);
    // The outline width and colour are given outright here: the body is already nearly ink, and
    // the edge must be the same ink for the folds to read as one silhouette.
    FillOutlinedVertical(cr, Palette::Ink.Shade(0.3), Palette::Ink, 4, Palette::Ink);
    cairo_new_path(cr);
    cairo_arc(cr, 22, -34, 7, 0, 2 * Pi);
    SetColour(cr, Palette::Lemon);
    cairo_fill(cr);
    cairo_restore(cr);
    TextStyle style;
    style.size = 96;
    style.fill = Palette::Ink;
    style.spacing = 6;
    style.maxWidth = 450;
    DrawText(cr, *f.type, "CORVANE", 80, -14, style);
    style.size = 24;
    style.face = Face::Sans;
    style.fill = Palette::Grey.Shade(-0.3);
    style.spacing = 10;
    DrawText(cr, *f.type, "INTERACTIVE", 80, 62, style);
}

}  // namespace

// Gives the drawing functions of the large pictures together with the names they are looked up by.
// The functions are local to this source, so a picture can be reached from elsewhere only through
// its row here. The names need not describe the picture: "backgroundWin" is the map and
// "Animation7" the plaque.
const std::vector<SheetArt>& PictureSheetArt()
{
    // The table is built on the first call and lives until the program ends, so callers may keep
    // the reference and pointers into it.
    static const std::vector<SheetArt> table = {
        {"Animation1", Title, true},
        {"background", StageBackground, true},
        {"backgroundWin", Map, true},
        {"storyIntro", StoryIntro, false},
        {"storyIntro2", StoryIntro2, false},
        {"storyIntro3", StoryIntro3, false},
        {"storyIntro4", StoryIntro4, false},
        {"storyIntro5", StoryIntro5, false},
        {"gameOver", GameOver, false},
        {"victoryExit", VictoryExit, false},
        {"victoryKing", VictoryKing, false},
        {"credits", Credits, false},
        {"Animation7", MadeByPlaque, false},
        {"Animation2", ThanksBanner, false},
        {"Animation4", Congratulations, false},
        {"zantraLogo", ZantraLogo, false},
        {"tessary", TessaryLogo, false},
        {"corvane", CorvaneLogo, false},
    };
    return table;
}

}  // namespace Media
