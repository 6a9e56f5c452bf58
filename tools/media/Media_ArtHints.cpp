// The tutorial thought bubbles: a cloud beside the hero holding a small picture of what to do.

#include "tools/media/Media_ArtPieces.h"
#include "tools/media/Media_ArtTables.h"

#include <cairo.h>

#include <cmath>

namespace Media {

namespace {

// The cloud, its trail of little puffs towards the hero at the lower left.
void Cloud(cairo_t* cr)
{
    // The origin lies near the cloud's middle and y grows downwards; the thoughts below place
    // their pictures in these same coordinates. The cloud spans roughly -121 to 115 across and -61
    // to 53 down.
    cairo_new_path(cr);
    RoundedRect(cr, -104, -44, 208, 78, 30);
    // Centre x, centre y and radius of each puff, going round the rim clockwise from the upper
    // left.
    const double puffs[][3] = {{-86, -26, 22}, {-50, -38, 20}, {-10, -41, 20}, {30, -39, 20},
                               {70, -32, 22},  {94, -4, 21},   {78, 26, 19},   {40, 33, 18},
                               {0, 35, 18},    {-40, 33, 18},  {-80, 24, 19},  {-100, -2, 21}};
    for (const auto& p : puffs) {
        // Without a new sub-path, cairo would join each arc to the end of the last shape with a
        // straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, p[0], p[1], p[2], 0, 2 * Pi);
    }
    // The puffs overlap one another and all run the same way round, so the winding rule fills
    // their overlaps; the even-odd rule would leave holes there.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The gradient runs over nearly the cloud's whole height, from white at the top to the tinted
    // colour at the bottom.
    LinearSource(cr, 0, -60, 0, 50, Palette::White, Palette::Blush.Shade(0.4));
    FillOutlined(cr, 2.5, Palette::Ink.Shade(0.25));
    // The two trail puffs form a path of their own because they take plain white instead of the
    // gradient. They shrink away from the cloud, from radius 6 to 3.5.
    cairo_new_path(cr);
    cairo_arc(cr, -98, 48, 6, 0, 2 * Pi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, -112, 56, 3.5, 0, 2 * Pi);
    FillOutlined(cr, Palette::White, 2.0, Palette::Ink.Shade(0.25));
}

// Draws `draw` at (x, y), scaled.
template <typename Draw>
void At(cairo_t* cr, double x, double y, double scale, Draw draw)
{
    // The save and restore keep the move, the scale and any colour or line setting made in `draw`
    // from reaching what is drawn next. The scale must not be zero: cairo would put the context
    // into an error state and draw nothing more.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    draw();
    cairo_restore(cr);
}

void MiniHero(cairo_t* cr, double x, double y, double scale, bool jumping = false, bool withGun = false)
{
    // The gun is drawn in the hero's own coordinates and after him, so it follows his place and
    // scale and lies on top.
    At(cr, x, y, scale, [&] {
        HeroPose pose;
        if (jumping) {
            pose.knees = 0.8;
            pose.frontArm = 2.4;
            pose.backArm = -2.2;
            pose.openMouth = true;
        }
        DrawHero(cr, pose);
        if (withGun)
            DrawGun(cr);
    });
}

// The arrow's tip is exactly (x1, y1). atan2 copes with every direction, including the straight
// drop in DropTutorial, where x does not change.
void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1, const Colour& colour = Palette::Strawberry)
{
    const double angle = std::atan2(y1 - y0, x1 - x0);
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    // The shaft stops 6 short of the tip; its round cap adds 2, half the line width, and so stays
    // inside the head. From -25 to 15 the shaft ends at 9 and its cap at 11.
    cairo_line_to(cr, x1 - 6 * std::cos(angle), y1 - 6 * std::sin(angle));
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, colour);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x1, y1);
    // The head's two back corners lie 12 from the tip, half a radian to either side of the shaft,
    // which makes it about 10.5 long and 11.5 wide.
    cairo_line_to(cr, x1 - 12 * std::cos(angle - 0.5), y1 - 12 * std::sin(angle - 0.5));
    cairo_line_to(cr, x1 - 12 * std::cos(angle + 0.5), y1 - 12 * std::sin(angle + 0.5));
    cairo_close_path(cr);
    SetColour(cr, colour);
    cairo_fill(cr);
}

void Shot(cairo_t* cr, double x, double y)
{
    // The trail lies to the left, so the shot seems to fly right: dots 7, 14 and 21 behind with
    // radii 2.7, 1.9 and 1.1. More than four dots would need another formula, as the fifth radius
    // falls below zero.
    for (int i = 1; i <= 3; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, x - i * 7, y, 3.5 - i * 0.8, 0, 2 * Pi);
        SetColour(cr, Palette::Chocolate.Alpha(0.5));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, x, y, 5, 0, 2 * Pi);
    FillOutlined(cr, Palette::Chocolate, 1.5);
}

// Takes the whole frame, not just the context, because the letter needs the frame's typefaces;
// f.type must be set.
void KeyCap(const Frame& f, double x, double y, const char* letter, bool pressed)
{
    cairo_t* cr = f.cr;
    // A pressed key moves its face and letter down by 3 while the grey base stays put, so the base
    // showing below the face shrinks from 5 to 2.
    const double dip = pressed ? 3 : 0;
    RoundedRect(cr, x - 15, y - 13, 30, 30, 6);
    FillOutlined(cr, Palette::Grey, 2);
    RoundedRect(cr, x - 15, y - 15 + dip, 30, 27, 6);
    FillOutlinedVertical(cr, pressed ? Palette::Lemon : Palette::White, pressed ? Palette::Gold : Palette::Vanilla, 2);
    TextStyle style;
    style.size = 17;
    style.fill = Palette::Ink;
    DrawText(cr, *f.type, letter, x, y - 2 + dip, style);
}

void Mouse(cairo_t* cr, double x, double y, bool rightPressed)
{
    RoundedRect(cr, x - 13, y - 18, 26, 36, 12);
    FillOutlined(cr, Palette::White, 2);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y - 18);
    cairo_line_to(cr, x, y - 4);
    cairo_move_to(cr, x - 13, y - 4);
    cairo_line_to(cr, x + 13, y - 4);
    cairo_set_line_width(cr, 2);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
    if (rightPressed) {
        // The lit button keeps 1.5 inside the body's edge and the dividing lines so that they stay
        // visible; the curve follows the rounded corner.
        cairo_new_path(cr);
        cairo_move_to(cr, x + 1.5, y - 16.5);
        cairo_curve_to(cr, x + 9, y - 16.5, x + 11.5, y - 12, x + 11.5, y - 5.5);
        cairo_line_to(cr, x + 1.5, y - 5.5);
        cairo_close_path(cr);
        SetColour(cr, Palette::Strawberry);
        cairo_fill(cr);
    }
}

void ThoughtStart(const Frame& f)
{
    cairo_t* cr = f.cr;
    Cloud(cr);
    // Two dots in the first frame, three in every later one; the third appears at the right while
    // the others stay in place.
    const int dots = f.index == 0 ? 2 : 3;
    for (int i = 0; i < dots; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, -30 + i * 30, -4, 8, 0, 2 * Pi);
        FillOutlined(cr, Palette::Chocolate, 2);
    }
}

void KeyPrompt(const Frame& f)
{
    cairo_t* cr = f.cr;
    Cloud(cr);
    // Nothing here depends on the frame's index, so every frame shows the same picture.
    At(cr, -55, -4, 1.3, [&] { DrawKey(cr); });
    Arrow(cr, -25, -4, 15, -4);
    // The sizes are in units before scaling: at 0.23 the panel of 32 by 336 comes out about 7 by
    // 77.
    At(cr, 50, -4, 0.23, [&] {
        RoundedRect(cr, -15, -168, 32, 336, 8);
        FillOutlinedVertical(cr, Palette::ChocolateLight, Palette::ChocolateDark, 8);
        RoundedRect(cr, -12, -16, 26, 32, 6);
        FillOutlined(cr, Palette::Gold, 6);
    });
}

// The hero hops onto the pudding and squashes it.
void PuddingTutorial(const Frame& f)
{
    cairo_t* cr = f.cr;
    Cloud(cr);
    // Frames 0 to 3 are expected, as t goes from 0 to 1 and the landing is tied to index 3.
    const double t = double(f.index) / 3.0;
    const double heroX = -70 + 95 * t;
    // A sine arc lifts the hero, and the last frame raises him 18 more to stand on the pudding.
    // The heights come to about 8, -34, -38 and -18, less being higher.
    const double heroY = 8 - 50 * std::sin(t * Pi * 0.95) - (f.index == 3 ? 18 : 0);
    At(cr, 40, 14, 0.3, [&] {
        PuddingPose pose;
        pose.mood = f.index == 3 ? PuddingMood::Squashed : PuddingMood::Awake;
        pose.squash = f.index == 3 ? 0.5 : 0.0;
        DrawPudding(cr, pose);
    });
    // The jumping pose belongs to the two frames in the air; he takes off and lands in the plain
    // one. Drawn after the pudding, he stands in front of it.
    MiniHero(cr, heroX, heroY, 0.3, f.index > 0 && f.index < 3);
    if (f.index == 3)
        Sparkle(cr, 70, -10, 8, Palette::Lemon);
}

void LollipopTutorial(const Frame& f)
{
    cairo_t* cr = f.cr;
    Cloud(cr);
    // Hero, shot and target stand in a line from left to right, the way Shot's trail points; the
    // picture is the same in every frame.
    MiniHero(cr, -70, 4, 0.32, false, true);
    Shot(cr, -10, 4);
    At(cr, 55, 16, 0.18, [&] { DrawLollipop(cr, 1); });
}

// Running from a pudding that gives chase.
void PuddingChase(const Frame& f)
{
    cairo_t* cr = f.cr;
    Cloud(cr);
    // The pudding adds the hop and the hero subtracts it, so one rises while the other sinks: 12
    // and 6 in the first frame, 7 and 11 after it.
    const double hop = f.index == 0 ? 0 : -5;
    At(cr, -45, 12 + hop, 0.3, [&] { DrawPudding(cr, PuddingPose{PuddingMood::Awake, 0.0, 1.0}); });
    At(cr, 40, 6 - hop, 0.3, [&] {
        HeroPose pose;
        pose.frontLeg = f.index == 0 ? 0.5 : -0.5;
        // The legs swing opposite ways and swap after the first frame, which gives the running
        // step.
        pose.backLeg = -pose.frontLeg;
        DrawHero(cr, pose);
    });
    // Speed lines behind the pudding, sliding 6 further left with each frame.
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, -90 - (f.index * 6), -8 + i * 10);
        cairo_line_to(cr, -70 - (f.index * 6), -8 + i * 10);
        cairo_set_line_width(cr, 2.5);
        SetColour(cr, Palette::Grey);
        cairo_stroke(cr);
    }
    TextStyle style;
    style.size = 18;
    style.fill = Palette::Strawberry;
    style.outline = 1.5;
    DrawText(cr, *f.type, "RUN!", 85, -26 + hop, style);
}

// Right click, and a chocolate block sets.
void BlockTutorial(const Frame& f)
{
    cairo_t* cr = f.cr;
    Cloud(cr);
    Mouse(cr, -65, -2, f.index > 0);
    Arrow(cr, -40, -2, -10, -2);
    // The block grows with each frame: the scale passed on is 0.21, then 0.39, then 0.57. The
    // mouse button is lit from the second frame.
    const double grow = 0.35 + 0.3 * f.index;
    At(cr, 45, -2, grow * 0.6, [&] { DrawChocoBlock(cr, 34); });
}

// A block dropped on a switch presses it.
void DropTutorial(const Frame& f)
{
    cairo_t* cr = f.cr;
    Cloud(cr);
    // The block falls 16 a frame: -34, -18, -2, then 14, which the std::min below holds at 4 so
    // that it rests on the switch.
    const double y = -34 + 16 * f.index;
    At(cr, 0, 22, 0.9, [&] {
        RoundedRect(cr, -22, 2, 42, 7, 3);
        FillOutlined(cr, Palette::ChocolateLight, 2);
        // Pressed, the button's top sinks by 3 and its height shrinks by 3, so its lower edge
        // stays at 3, just inside the plate that starts at 2.
        RoundedRect(cr, -12, f.index == 3 ? -1 : -4, 22, f.index == 3 ? 4 : 7, 2);
        FillOutlined(cr, f.index == 3 ? Palette::Mint : Palette::Strawberry, 2);
    });
    At(cr, 0, std::min(y, 4.0), 0.35, [&] { DrawChocoBlock(cr, 34); });
    if (f.index < 3)
        Arrow(cr, -45, -34, -45, 10, Palette::Grey);
    else
        Sparkle(cr, 40, 0, 9, Palette::Lemon);
}

// A shot pops the flying gumball.
void PoppingTutorial(const Frame& f)
{
    cairo_t* cr = f.cr;
    Cloud(cr);
    MiniHero(cr, -70, 6, 0.3, false, true);
    if (f.index == 0) {
        Shot(cr, 0, 0);
        At(cr, 55, -8, 0.7, [&] { DrawGumball(cr, 0.5, false); });
    } else {
        // The burst takes the gumball's place and scale, so the two must be moved together.
        At(cr, 55, -8, 0.7, [&] {
            Star(cr, 0, 0, 30, 15, 9, 0.2);
            FillOutlinedVertical(cr, Palette::Blush, Palette::Grape, 3);
        });
    }
}

// Jump over the spikes.
void SpikesTutorial(const Frame& f)
{
    cairo_t* cr = f.cr;
    Cloud(cr);
    At(cr, 10, 28, 0.35, [&] { DrawSpikes(cr, 280, 30); });
    if (f.index == 0)
        MiniHero(cr, -70, 8, 0.3);
    else
        MiniHero(cr, 10, -22, 0.3, true);
    Arrow(cr, -55, -25, 55, -25, Palette::Mint.Shade(-0.2));
}

// Chocolate shot over the spikes sets into a ledge to stand on.
void SpikeShootTutorial(const Frame& f)
{
    cairo_t* cr = f.cr;
    Cloud(cr);
    MiniHero(cr, -75, 2, 0.3, false, true);
    At(cr, 35, 28, 0.3, [&] { DrawSpikes(cr, 240, 30); });
    if (f.index == 0) {
        Shot(cr, 0, 0);
    } else {
        // The ledge is centred at x 36, above the spikes placed at 35, and is drawn after them to
        // lie in front.
        RoundedRect(cr, 10, 8, 52, 10, 4);
        FillOutlinedVertical(cr, Palette::Milk, Palette::ChocolateDark, 2);
    }
}

// A block goes into a funnel and comes out of the outlet.
void TeleportTutorial(const Frame& f)
{
    cairo_t* cr = f.cr;
    Cloud(cr);
    // The funnel opens upwards, 44 wide at its mouth and 22 at its foot before scaling.
    At(cr, -55, 8, 0.7, [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, -22, 8);
        cairo_line_to(cr, 22, 8);
        cairo_line_to(cr, 11, 30);
        cairo_line_to(cr, -11, 30);
        cairo_close_path(cr);
        FillOutlined(cr, Palette::Mint, 3);
    });
    At(cr, 55, -8, 0.7, [&] {
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 24, 0, 2 * Pi);
        FillOutlined(cr, Palette::MintLight, 3);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 14, 0, 2 * Pi);
        FillOutlined(cr, Palette::Ink, 2);
    });
    cairo_new_path(cr);
    cairo_move_to(cr, -40, 28);
    // The dashed way starts near the funnel's foot, dips and climbs to the outlet.
    cairo_curve_to(cr, -10, 40, 20, 30, 40, 4);
    cairo_set_line_width(cr, 3);
    const double dashes[] = {6, 5};
    cairo_set_dash(cr, dashes, 2, 0);
    SetColour(cr, Palette::Grape);
    cairo_stroke(cr);
    // Dashes are part of the context's state and At would hand them on, so without this reset
    // later outlines, the block's first, could come out dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
    // First above the funnel, then in the outlet's centre; drawn last so that the outlet's dark
    // middle does not hide it.
    At(cr, f.index == 0 ? -55 : 55, f.index == 0 ? -18 : -8, 0.3, [&] { DrawChocoBlock(cr, 34); });
}

// The keys, one lit per frame: A left, D right, W jump; the mouse shoots.
void ControlsTutorial(const Frame& f)
{
    cairo_t* cr = f.cr;
    Cloud(cr);
    // W sits above and midway between A and D, as on a keyboard: -51 is halfway from -70 to -32.
    // From index 3 on no key would be lit.
    KeyCap(f, -70, 12, "A", f.index == 0);
    KeyCap(f, -32, 12, "D", f.index == 1);
    KeyCap(f, -51, -22, "W", f.index == 2);
    // The hero stands left, right or in the middle to match the lit key, and only the W frame
    // raises him and gives him the jumping pose.
    const double x = f.index == 0 ? 20 : (f.index == 1 ? 60 : 40);
    MiniHero(cr, x, f.index == 2 ? -6 : 8, 0.28, f.index == 2);
    Mouse(cr, 92, 0, false);
}

}  // namespace

const std::vector<SheetArt>& HintSheetArt()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference. Names count letter by letter: "droptutorial" has no capital inside, unlike
    // the others.
    static const std::vector<SheetArt> table = {
        {"thoughtStart", ThoughtStart, false},         {"keyPrompt", KeyPrompt, false},
        {"puddingTutorial", PuddingTutorial, false},   {"lollipopTutorial", LollipopTutorial, false},
        {"puddingChase", PuddingChase, false},         {"blockTutorial", BlockTutorial, false},
        {"droptutorial", DropTutorial, false},         {"poppingTutorial", PoppingTutorial, false},
        {"spikesTutorial", SpikesTutorial, false},     {"spikeShootTutorial", SpikeShootTutorial, false},
        {"teleportTutorial", TeleportTutorial, false}, {"controlsTutorial", ControlsTutorial, false},
    };
    return table;
}

}  // namespace Media
