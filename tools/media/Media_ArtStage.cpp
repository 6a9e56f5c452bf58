// The stages' sprites: the hero and its blaster, the enemies, the things the hero uses and the terrain.

#include "tools/media/Media_ArtPieces.h"
#include "tools/media/Media_ArtTables.h"

#include "game/content/tables/Sugarloom_PictureBoxes.h"

#include <cairo.h>

#include <cmath>

namespace Media {

namespace {

// ---- The hero ----

void PlayerIdle(const Frame& f)
{
    // The shadow sits at y 57, where the hero's feet are, and is painted first so the feet cover
    // it.
    GroundShadow(f.cr, 2, 57, 30, 4);
    HeroPose pose;
    DrawHero(f.cr, pose);
}

// Four steps: contact, passing, the other contact, passing; the body rises on the passing frames.
void PlayerWalk(const Frame& f)
{
    // Legs swing with the cosine and arms with the sine, so the four steps of the cycle are four poses: the two
    // strides mirror each other, and so do the two passing steps.
    const double s = std::sin(f.Phase() * 2 * Pi);
    // Phase 0 gives c = 1, s = 0: legs at 0.5 and -0.5, arms at rest (0.4 and -0.2), body lowest.
    // Phase 0.25 gives c = 0, s = 1: legs together, arms at -0.1 and 0.3, body lifted by 2. Phase
    // 0.5 swaps the legs, and phase 0.75 swings the arms the other way, to 0.9 and -0.7.
    const double c = std::cos(f.Phase() * 2 * Pi);
    HeroPose pose;
    pose.frontLeg = 0.5 * c;
    pose.backLeg = -0.5 * c;
    pose.frontArm = 0.4 - 0.5 * s;
    pose.backArm = -0.2 + 0.5 * s;
    // The absolute value makes the body rise twice per cycle, once for each passing step: bob runs
    // from -0.5 at a contact to 2 at a pass.
    pose.bob = 2.5 * std::abs(s) - 0.5;
    // The knees bend by 0.25 at the contacts and straighten at the passing steps, opposite to the
    // lift, so the legs are longest when the body is highest.
    pose.knees = 0.25 * std::abs(c);
    // The shadow takes no part in the bob, so it stays on the ground while the body rises above
    // it.
    GroundShadow(f.cr, 2, 57, 30, 4);
    DrawHero(f.cr, pose);
}

// There is no ground shadow here, unlike the idle and walking frames, since the hero is off the
// floor.
void PlayerJump(const Frame& f)
{
    HeroPose pose;
    pose.bob = 4;
    pose.frontLeg = 0.7;
    pose.backLeg = 0.1;
    pose.knees = 0.8;
    // Arm angles are measured from straight down, so values past a quarter turn (about 1.57) lift
    // the hand above the shoulder: 2.4 is about 138 degrees forward, and -2.2 about 126 degrees
    // back.
    pose.frontArm = 2.4;
    pose.backArm = -2.2;
    pose.lookY = -0.6;
    pose.openMouth = true;
    DrawHero(f.cr, pose);
}

void PlayerGun(const Frame& f)
{
    DrawGun(f.cr);
}

// ---- Puddings ----

void PuddingAlive(const Frame& f)
{
    // The default pose is the awake one: no squash, eyes to the left, the way the pudding faces.
    DrawPudding(f.cr, PuddingPose{});
}

void PuddingDead(const Frame& f)
{
    PuddingPose pose;
    pose.mood = PuddingMood::Squashed;
    // A positive squash flattens, here by 0.55 of the height.
    pose.squash = 0.55;
    DrawPudding(f.cr, pose);
    // The sparkles stand at x -30, 0 and 30; the remainder of i by 2 lifts the middle one by 10,
    // so they form a shallow arch.
    for (int i = 0; i < 3; ++i)
        Sparkle(f.cr, -30 + i * 30, -8 - (i % 2) * 10, 6, Palette::Lemon);
}

// Breathing in and out over the loop, with letters of sleep rising and fading.
void PuddingSleep(const Frame& f)
{
    cairo_t* cr = f.cr;
    PuddingPose pose;
    pose.mood = PuddingMood::Asleep;
    // The offset equals the swing, so the squash runs between 0 and 0.1 and the sleeper flattens
    // and recovers without ever stretching past its resting height.
    pose.squash = 0.05 + 0.05 * std::sin(f.Phase() * 2 * Pi);
    DrawPudding(cr, pose);
    for (int i = 0; i < 2; ++i) {
        // The two letters run half a loop apart, and the remainder brings each back to its start:
        // at phase 0.75 the first is at t = 0.75 and the second at 0.25. One is therefore well on
        // its way up whenever the other starts again.
        const double t = std::fmod(f.Phase() + i * 0.5, 1.0);
        TextStyle style;
        style.size = 10 + 8 * t;
        // Fill and outline share one opacity, from 1 down towards 0.3. If only the fill faded, the
        // outline would stay behind as an empty letter.
        style.fill = Palette::White.Alpha(1.0 - t * 0.7);
        style.outline = 1.5;
        style.ink = Palette::Grape.Alpha(1.0 - t * 0.7);
        // Over its run a letter drifts from (34, -14) to (52, -40), up and to the right, while its
        // size grows from 10 to 18.
        DrawText(cr, *f.type, "z", 34 + 18 * t, -14 - 26 * t, style);
    }
}

void PuddingSurprised(const Frame& f)
{
    cairo_t* cr = f.cr;
    PuddingPose pose;
    pose.mood = PuddingMood::Surprised;
    // The first frame crouches and the next one springs up, by the same 0.12 either way; the
    // exclamation mark grows from 18 to 26 along with it.
    pose.squash = f.index == 0 ? 0.12 : -0.12;
    DrawPudding(cr, pose);
    TextStyle style;
    style.size = f.index == 0 ? 18 : 26;
    style.fill = Palette::Strawberry;
    style.outline = 2;
    DrawText(cr, *f.type, "!", 46, -36, style);
}

void PuddingEat(const Frame& f)
{
    cairo_t* cr = f.cr;
    PuddingPose pose;
    // Frame 0 has the mouth open in a slightly stretched body, and any other frame chews in a
    // slightly flattened one, so playing the two in turn gives the bite its bounce.
    pose.mood = f.index == 0 ? PuddingMood::Eating : PuddingMood::Chewing;
    pose.squash = f.index == 0 ? -0.06 : 0.06;
    DrawPudding(cr, pose);
    for (int i = 0; i < 4; ++i) {
        const double x = -30 + 14 * i + (f.index == 0 ? 0 : 5);
        // The frame's index goes into the first Noise argument, so the two frames ask for
        // different crumb heights. Together with the sideways shift of 5 this makes the crumbs
        // jump about while the pudding chews.
        const double y = 30 - 8 * Noise(40 + unsigned(f.index), unsigned(i));
        cairo_new_path(cr);
        cairo_rectangle(cr, x, y, 4, 4);
        SetColour(cr, Palette::ChocolateDark);
        cairo_fill(cr);
    }
}

// ---- Other enemies ----

// Standing (angry), hit (dizzy), lying (asleep).
void Lollipop(const Frame& f)
{
    // The frame number is passed on as the expression (0 angry, 1 dizzy, 2 asleep), and the limit
    // keeps any later frame asleep instead of handing on a value outside that range.
    DrawLollipop(f.cr, std::min(f.index, 2));
}

// Hovering on beating wings; the mouth opens on the frames it shoots (4 and 10).
void PoppingAlive(const Frame& f)
{
    cairo_t* cr = f.cr;
    const bool shooting = f.index == 4 || f.index == 10;
    cairo_save(cr);
    // The hover is one rise and fall of 3 pixels per loop, while the wings below go through three
    // full beats. Both are whole numbers of cycles, so the end of the loop meets its start without
    // a jump.
    cairo_translate(cr, 0, 3 * std::sin(f.Phase() * 2 * Pi));
    // A shooting frame also swells the body by 0.06, which makes the shot show beyond the open
    // mouth.
    DrawGumball(cr, std::sin(f.Phase() * 6 * Pi), shooting, shooting ? 0.06 : 0.0);
    cairo_restore(cr);
}

void PoppingDead(const Frame& f)
{
    cairo_t* cr = f.cr;
    // Star only lays the path, so each burst needs the painting call after it. The small white
    // burst goes on top, and its 7 points against the 9 of the large one keep the two from lining
    // up.
    Star(cr, 0, 0, 31, 16, 9, 0.2);
    FillOutlinedVertical(cr, Palette::Blush, Palette::Grape, 2.5);
    Star(cr, 0, 0, 18, 9, 7, 0.5);
    SetColour(cr, Palette::White.Alpha(0.85));
    cairo_fill(cr);
    Sparkle(cr, 18, -18, 6);
}

void Projectile(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_new_path(cr);
    cairo_arc(cr, 1, -1, 13, 0, 2 * Pi);
    // The glow fades to nothing at 13, the radius of the circle it fills, so it has no visible
    // rim. Glow and ball share the centre (1, -1); move one and the other must follow.
    RadialSource(cr, 1, -1, 13, Palette::Pink.Alpha(0.6), Palette::Pink.Alpha(0));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 1, -1, 7.5, 0, 2 * Pi);
    FillOutlinedVertical(cr, Palette::Blush, Palette::Grape, 2.0);
    Gloss(cr, -1, -4, 3, 2, 0.8);
}

void GigaPudding(const Frame& f)
{
    // Mouth shut and not tired: the same body that the chomp below shows at phase 0, so changing
    // from one sheet to the other does not make it jump.
    DrawGigaPudding(f.cr, 0.0, false);
}

// A chomp: the mouth opens wide and shuts over the loop.
void Eating(const Frame& f)
{
    cairo_t* cr = f.cr;
    // The cosine starts the chomp shut: bite is 0 at phase 0, 0.5 at a quarter, 1 at the half, and
    // then closes again. It stays within the 0..1 that DrawGigaPudding takes.
    const double bite = 0.5 - 0.5 * std::cos(f.Phase() * 2 * Pi);
    cairo_save(cr);
    // The body rises by up to 6 pixels as the mouth opens. The translation is undone before the
    // crumbs are drawn, so they fall along their own path and do not ride on the body.
    cairo_translate(cr, 0, -6 * bite);
    DrawGigaPudding(cr, bite, false);
    cairo_restore(cr);
    for (int i = 0; i < 5; ++i) {
        // Five crumbs follow each other a fifth of a loop apart. Each falls 60 pixels, drifts 30
        // to the right and fades out fully by the end, which hides its return to the top. At phase
        // 0.5 the crumb with i = 3 is at t = 0.1, so at (-71, 46) with opacity 0.9.
        const double t = std::fmod(f.Phase() + i * 0.2, 1.0);
        cairo_new_path(cr);
        cairo_rectangle(cr, -140 + i * 22 + 30 * t, 40 + 60 * t, 7, 7);
        SetColour(cr, Palette::ChocolateDark.Alpha(1 - t));
        cairo_fill(cr);
    }
}

void GigaTired(const Frame& f)
{
    DrawGigaPudding(f.cr, 0.0, true);
}

void Shocked(const Frame& f)
{
    cairo_t* cr = f.cr;
    // The white burst is painted before the mark, which stands centred on it.
    Star(cr, 0, 0, 46, 30, 12, 0.1);
    FillOutlinedVertical(cr, Palette::White, Palette::Lemon);
    TextStyle style;
    style.size = 46;
    style.fill = Palette::Strawberry;
    style.outline = 2.5;
    DrawText(cr, *f.type, "!", 0, 0, style);
}

// ---- Things ----

// In flight (a spinning chocolate drop), stuck (a splat), and set hard (a ledge to stand on, its top at -11).
void ChocolateBits(const Frame& f)
{
    cairo_t* cr = f.cr;
    if (f.index == 0) {
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 9, 0, 2 * Pi);
        FillOutlinedVertical(cr, Palette::Milk, Palette::ChocolateDark, 2.0);
        Gloss(cr, -3, -3, 3.5, 2.2, 0.7);
    } else if (f.index == 1) {
        Star(cr, 0, 0, 10, 6, 7, 0.3);
        FillOutlinedVertical(cr, Palette::ChocolateLight, Palette::ChocolateDark, 2.0);
        Gloss(cr, -2, -2, 3, 2, 0.5);
    } else {
        // The shape begins at y -10, and the outline of width 2, centred on that edge, carries the
        // visible top to -11. A different outline width would move the surface the hero appears to
        // stand on.
        RoundedRect(cr, -10, -10, 21, 12, 4);
        FillOutlinedVertical(cr, Palette::Milk, Palette::ChocolateDark, 2.0);
        Gloss(cr, -3, -7, 5, 1.5, 0.6);
    }
}

void ChocoBlock(const Frame& f)
{
    // The argument is half the side, so the block measures 68 by 68.
    DrawChocoBlock(f.cr, 34);
}

// A tall chocolate bar stood on end: eight bevelled squares.
void ChocoWallBlock(const Frame& f)
{
    cairo_t* cr = f.cr;
    RoundedRect(cr, -95, -160, 190, 320, 14);
    // FillOutlined without a colour paints with the source set just before it, so the gradient has
    // to be set first. Setting a source leaves the path alone, which is why the shape may already
    // be laid.
    LinearSource(cr, -95, -160, 95, 160, Palette::ChocolateLight, Palette::ChocolateDark);
    FillOutlined(cr);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 2; ++col) {
            cairo_save(cr);
            // The centres fall at x -45 and 45 and at y -117, -39, 39 and 117, symmetric about the
            // origin. With squares of 76 by 66 this leaves grooves 14 wide between the columns and
            // 12 between the rows.
            cairo_translate(cr, -45 + col * 90, -117 + row * 78);
            RoundedRect(cr, -38, -33, 76, 66, 8);
            // The gradient is given in the square's own shifted coordinates, so each square is lit
            // from its own upper left corner; set outside the translation, one gradient would run
            // across the whole bar.
            LinearSource(cr, -38, -33, 38, 33, Palette::Milk, Palette::Chocolate.Shade(-0.15));
            // A plain cairo_fill would drop the path, and the stroke below would have nothing to
            // outline.
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2);
            SetColour(cr, Palette::ChocolateDark);
            cairo_stroke(cr);
            Gloss(cr, -14, -18, 16, 6, 0.4);
            cairo_restore(cr);
        }
    }
    // The icing comes after the squares so that it runs over the top of the bar and of its upper
    // row.
    Icing(cr, -94, 94, -146, 14, 10, 7);
    FillOutlinedVertical(cr, Palette::Cream, Palette::Vanilla, 2);
}

// A locked chocolate door; on opening its keyhole glows brighter frame by frame and the lock springs.
void ChocoWall(const Frame& f)
{
    cairo_t* cr = f.cr;
    // Frames 0 to 3 give 0, 1/3, 2/3 and 1. This one value drives the halo, the colour of the
    // keyhole and the size of the sparkles, so adding opening frames means changing the divisor
    // too.
    const double glow = double(f.index) / 3.0;
    if (glow > 0) {
        cairo_new_path(cr);
        cairo_rectangle(cr, -60, -171, 120, 342);
        // The halo goes behind the door, so it shows only beside it. Its radius and strength grow
        // together: frame 1 has radius 73 and opacity 0.18, frame 3 has 100 and 0.55.
        RadialSource(cr, 1, 0, 60 + 40 * glow, Palette::Lemon.Alpha(0.55 * glow), Palette::Lemon.Alpha(0));
        cairo_fill(cr);
    }
    RoundedRect(cr, -15, -168, 32, 336, 8);
    // The door reaches from -15 to 17, so its middle is x 1, not 0. The halo, the lock plate and
    // the keyhole are all centred on that 1.
    LinearSource(cr, -15, 0, 17, 0, Palette::ChocolateLight, Palette::ChocolateDark);
    FillOutlined(cr);
    for (double y = -150; y < 160; y += 42) {
        RoundedRect(cr, -10, y, 22, 34, 4);
        LinearSource(cr, -10, y, 12, y + 34, Palette::Milk, Palette::Chocolate);
        cairo_fill(cr);
    }
    // The lock: a gold plate with a keyhole.
    RoundedRect(cr, -12, -16, 26, 32, 6);
    FillOutlinedVertical(cr, Palette::Lemon, Palette::Gold, 2.5);
    cairo_new_path(cr);
    cairo_arc(cr, 1, -4, 4, 0, 2 * Pi);
    // The new starting point keeps the slot from being joined to the circle by a stray line.
    // Circle and slot run the same way round, so under cairo's default winding rule their overlap
    // stays filled and the two read as one hole.
    cairo_move_to(cr, -1.5, -2);
    cairo_line_to(cr, 3.5, -2);
    cairo_line_to(cr, 5, 9);
    cairo_line_to(cr, -3, 9);
    cairo_close_path(cr);
    SetColour(cr, Palette::Ink.Mix(Palette::Lemon, glow));
    cairo_fill(cr);
    // Frames 0 to 3 show 0, 2, 4 and 6 sparkles. Their places depend on i alone and not on the
    // frame, so those already lit stay put and grow while new ones join them.
    for (int i = 0; i < f.index * 2; ++i)
        Sparkle(cr, -40 + 80 * Noise(60, unsigned(i)), -120 + 240 * Noise(61, unsigned(i)), 6 + 4 * glow);
}

void ChocoKey(const Frame& f)
{
    DrawKey(f.cr, 1.05);
}

// A candy button on a chocolate base (its top at -2); pressed, the button sinks and turns green.
void Switch(const Frame& f)
{
    cairo_t* cr = f.cr;
    const bool pressed = f.index == 1;
    RoundedRect(cr, -22, 2, 42, 7, 3);
    FillOutlinedVertical(cr, Palette::ChocolateLight, Palette::ChocolateDark, 2.0);
    const Colour candy = pressed ? Palette::Mint : Palette::Strawberry;
    if (pressed) {
        // The pressed button is a flat strip with its top at -1. The raised one is a curve whose
        // control points lie at -4 but whose peak is 0.75 * -4 + 0.25 * 3 = -2.25, so pressing
        // lowers it by a little over a pixel.
        RoundedRect(cr, -12, -1, 22, 4, 2);
    } else {
        cairo_new_path(cr);
        cairo_move_to(cr, -12, 3);
        cairo_curve_to(cr, -12, -4, 10, -4, 10, 3);
        cairo_close_path(cr);
    }
    FillOutlinedVertical(cr, candy.Shade(0.3), candy.Shade(-0.15), 2.0);
}

// A striped candy tube, one segment wide; lit while it carries something.
void Pipe(const Frame& f)
{
    cairo_t* cr = f.cr;
    const bool lit = f.index == 1;
    if (lit) {
        cairo_new_path(cr);
        // The glow's box is larger than the tube, 50 by 46 against 44 by 32, and is painted first,
        // so it shows as a rim around the tube.
        cairo_rectangle(cr, -25, -23, 50, 46);
        RadialSource(cr, 0, 0, 28, Palette::Lemon.Alpha(0.6), Palette::Lemon.Alpha(0));
        cairo_fill(cr);
    }
    RoundedRect(cr, -22, -16, 44, 32, 6);
    FillOutlinedVertical(cr, lit ? Palette::Lemon : Palette::MintLight, lit ? Palette::Gold : Palette::Mint, 2.5);
    cairo_save(cr);
    // Painting the tube used up its path, so the same shape is laid again for the clip. A cairo
    // clip can only shrink, and the restore below is what lifts it before the gloss.
    RoundedRect(cr, -22, -16, 44, 32, 6);
    cairo_clip(cr);
    // The stripes start left of the tube because they lean: the first has its foot at -40 but its
    // upper corner at -20, just inside the left edge at -22. They run to 18 above and below, past
    // the tube's 16, so the clip cuts their ends cleanly.
    for (double x = -40; x < 40; x += 14) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, 18);
        cairo_line_to(cr, x + 8, 18);
        cairo_line_to(cr, x + 20, -18);
        cairo_line_to(cr, x + 12, -18);
        cairo_close_path(cr);
        SetColour(cr, Palette::White.Alpha(0.55));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    Gloss(cr, 0, -9, 16, 3, 0.7);
}

// ---- Terrain ----

void Floor(const Frame& f)
{
    // The sizes are halves, giving a slab of 314 by 60; the 3 is the seed.
    DrawFloorSlab(f.cr, 157, 30, 3);
}

// A wafer pillar with a cream cap.
void Wall(const Frame& f)
{
    cairo_t* cr = f.cr;
    RoundedRect(cr, -28, -88, 56, 176, 8);
    FillOutlinedVertical(cr, Palette::Vanilla, Palette::Custard.Shade(-0.2));
    cairo_save(cr);
    RoundedRect(cr, -28, -88, 56, 176, 8);
    cairo_clip(cr);
    // Width and colour are set once for all the lines, since a stroke clears the path but not
    // these settings.
    cairo_set_line_width(cr, 2);
    SetColour(cr, Palette::Caramel.Alpha(0.55));
    // Each pass lays one line falling to the right and one falling to the left, which together
    // make the waffle lattice. The range reaches far beyond the pillar's -88..88 so that its ends
    // are covered too, and the clip removes the rest.
    for (double d = -200; d < 200; d += 14) {
        cairo_new_path(cr);
        cairo_move_to(cr, -30, d);
        cairo_line_to(cr, 30, d + 60);
        cairo_move_to(cr, 30, d);
        cairo_line_to(cr, -30, d + 60);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    Icing(cr, -28, 28, -76, 14, 10, 9);
    FillOutlinedVertical(cr, Palette::ChocolateLight, Palette::ChocolateDark, 2);
}

// The rounded end of a slab; the left cover faces left, the right one right.
void Cover(const Frame& f, int side)
{
    cairo_t* cr = f.cr;
    cairo_save(cr);
    // The shape is drawn once, facing left, and a side of -1 mirrors it. Only 1 and -1 make sense
    // here: 0 would flatten the drawing to nothing and put the cairo context into an error state.
    cairo_scale(cr, side, 1);
    cairo_new_path(cr);
    // The straight edge at x 12 is the one that meets the slab, and the curve bulges out to -13.
    // The shading runs from top to bottom, so mirroring leaves it unchanged and both covers match.
    cairo_move_to(cr, 12, -30);
    cairo_line_to(cr, 2, -30);
    cairo_curve_to(cr, -14, -30, -13, -20, -13, 0);
    cairo_curve_to(cr, -13, 22, -12, 29, 2, 29);
    cairo_line_to(cr, 12, 29);
    cairo_close_path(cr);
    FillOutlinedVertical(cr, Palette::Chocolate, Palette::ChocolateDark);
    cairo_new_path(cr);
    // The icing begins one pixel above the body and is painted over it, so it caps the top edge;
    // its lower edge is the wavy run of drips back to x 12.
    cairo_move_to(cr, 12, -31);
    cairo_line_to(cr, 2, -31);
    cairo_curve_to(cr, -13, -31, -14, -24, -13, -14);
    cairo_curve_to(cr, -7, -10, -2, -20, 4, -12);
    cairo_curve_to(cr, 7, -8, 10, -16, 12, -16);
    cairo_close_path(cr);
    FillOutlinedVertical(cr, Palette::Blush, Palette::Pink, 2);
    cairo_restore(cr);
}

void LeftCover(const Frame& f)
{
    Cover(f, 1);
}

void RightCover(const Frame& f)
{
    Cover(f, -1);
}

// A bar striped like a candy cane.
void StripedBar(const Frame& f, const Colour& stripe)
{
    cairo_t* cr = f.cr;
    RoundedRect(cr, -156, -30, 312, 60, 26);
    FillOutlined(cr, Palette::White);
    cairo_save(cr);
    RoundedRect(cr, -156, -30, 312, 60, 26);
    cairo_clip(cr);
    // A stripe leans 30 pixels to the right on its way up. The first starts at -200 so that its
    // upper corner, at -154, already reaches the bar's left end at -156.
    for (double x = -200; x < 200; x += 36) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, 32);
        cairo_line_to(cr, x + 16, 32);
        cairo_line_to(cr, x + 46, -32);
        cairo_line_to(cr, x + 30, -32);
        cairo_close_path(cr);
        SetColour(cr, stripe);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // A faint dark band over the lower part shades white and stripes alike, which makes the bar
    // look round. It is drawn inside the clip so that it follows the rounded ends.
    cairo_rectangle(cr, -160, 8, 320, 30);
    SetColour(cr, Palette::Ink.Alpha(0.12));
    cairo_fill(cr);
    cairo_restore(cr);
    // The clip ran along the middle of the first outline, so the stripes have covered its inner
    // half; the outline is drawn again on top to restore its full width.
    RoundedRect(cr, -156, -30, 312, 60, 26);
    cairo_set_line_width(cr, Outline);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
    Gloss(cr, -40, -18, 110, 5, 0.6);
}

void ExtendVertical(const Frame& f)
{
    StripedBar(f, Palette::Strawberry);
}

void ExtendTrap(const Frame& f)
{
    // This bar differs from the one above in nothing but its stripe colour.
    StripedBar(f, Palette::Mint.Shade(-0.15));
}

// A floating wafer biscuit with a cream filling, its top at -31.
void MovingPlatform(const Frame& f)
{
    cairo_t* cr = f.cr;
    // The body starts at -29; the outline across that edge adds the rest of the way to the
    // platform's visible top.
    RoundedRect(cr, -88, -29, 176, 56, 10);
    FillOutlinedVertical(cr, Palette::Vanilla, Palette::Custard.Shade(-0.15));
    cairo_new_path(cr);
    cairo_rectangle(cr, -86, -3, 172, 8);
    SetColour(cr, Palette::Cream);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, Palette::Caramel.Alpha(0.6));
    // The grooves come in pairs, -24..-7 above the filling and 9..23 below it, so the cream band
    // at -3..5 stays unbroken.
    for (double x = -76; x < 80; x += 16) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, -24);
        cairo_line_to(cr, x, -7);
        cairo_move_to(cr, x, 9);
        cairo_line_to(cr, x, 23);
        cairo_stroke(cr);
    }
    Gloss(cr, -30, -22, 50, 3, 0.6);
}

// A chocolate cookie with cream, floating on little wings.
void AnotherMovingPlatform(const Frame& f)
{
    cairo_t* cr = f.cr;
    // The wings go first so that the cookie covers their upper parts and they peep out below its
    // foot at 25. Shift, turn and ellipse all take the sign of side, which makes the right wing a
    // true mirror of the left.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, side * 62, 12);
        cairo_rotate(cr, side * 0.4);
        Ellipse(cr, side * 10, 6, 13, 7);
        FillOutlined(cr, Palette::White, 2);
        cairo_restore(cr);
    }
    RoundedRect(cr, -88, -29, 176, 22, 10);
    FillOutlinedVertical(cr, Palette::ChocolateLight, Palette::ChocolateDark);
    // The cream overlaps the upper biscuit by two pixels and the lower biscuit starts where the
    // cream ends, so no gap opens between the layers.
    RoundedRect(cr, -84, -9, 168, 12, 5);
    FillOutlined(cr, Palette::Cream, 2);
    RoundedRect(cr, -88, 3, 176, 22, 10);
    FillOutlinedVertical(cr, Palette::Chocolate, Palette::ChocolateDark);
    for (int i = 0; i < 8; ++i) {
        Ellipse(cr, -70 + i * 20, -18, 2.5, 2);
        SetColour(cr, Palette::ChocolateDark);
        cairo_fill(cr);
    }
    Gloss(cr, -30, -23, 45, 3, 0.5);
}

// A long wafer stick on a hinge; it glows once it can be stood on.
void SpinPlatform(const Frame& f)
{
    cairo_t* cr = f.cr;
    RoundedRect(cr, -143, -9, 286, 18, 8);
    // Only the upper colour of the shading changes on frame 1; any other frame keeps the plain
    // wafer.
    FillOutlinedVertical(cr, f.index == 1 ? Palette::Lemon : Palette::Vanilla, Palette::Caramel, 2.5);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, Palette::Caramel.Alpha(0.7));
    for (double x = -130; x < 140; x += 14) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, -6);
        cairo_line_to(cr, x + 6, 6);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    // The hinge is near the left end, at x -120 of a stick that runs from -143 to 143, not at the
    // sprite's origin.
    cairo_arc(cr, -120, 0, 5, 0, 2 * Pi);
    FillOutlined(cr, Palette::Strawberry, 2);
}

// A crumbly cookie ledge with cracks.
void DropTrap(const Frame& f)
{
    cairo_t* cr = f.cr;
    RoundedRect(cr, -198, -23, 396, 46, 12);
    FillOutlinedVertical(cr, Palette::Milk, Palette::Caramel.Shade(-0.2));
    cairo_set_line_width(cr, 2);
    SetColour(cr, Palette::ChocolateDark);
    for (int i = 0; i < 5; ++i) {
        // The five cracks stand at -150, -75, 0, 75 and 150. Each runs from -22 to 20, which keeps
        // it within the ledge's own -23..23.
        const double x = -150 + i * 75.0;
        cairo_new_path(cr);
        cairo_move_to(cr, x, -22);
        cairo_line_to(cr, x + 6, -8);
        cairo_line_to(cr, x - 4, 4);
        cairo_line_to(cr, x + 3, 20);
        cairo_stroke(cr);
    }
    for (unsigned i = 0; i < 30; ++i) {
        // Different first arguments, 70 and 71, keep the heights from repeating the pattern of the
        // x positions, which would line the crumbs up on a diagonal.
        Ellipse(cr, -190 + 380 * Noise(70, i), -15 + 30 * Noise(71, i), 2.5, 2);
        SetColour(cr, Palette::ChocolateDark.Alpha(0.8));
        cairo_fill(cr);
    }
}

// A sugar cube.
void CubePlatform(const Frame& f)
{
    cairo_t* cr = f.cr;
    RoundedRect(cr, -31, -29, 62, 58, 8);
    FillOutlinedVertical(cr, Palette::White, Palette::Sky.Shade(0.3));
    for (unsigned i = 0; i < 14; ++i) {
        cairo_new_path(cr);
        // For Noise values between 0 and 1 the grains stay within -26..27 across and -24..25 down,
        // clear of the cube's rounded outline.
        cairo_rectangle(cr, -26 + 50 * Noise(80, i), -24 + 46 * Noise(81, i), 3, 3);
        SetColour(cr, Palette::SkyDeep.Alpha(0.5));
        cairo_fill(cr);
    }
    Sparkle(cr, 16, -16, 7);
}

// Spikes hanging down: the hazard is their tips below.
void Spikes(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_save(cr);
    // The shift must come before the flip. This way the base lands at -5 and the tips, 11 long, at
    // 6; in the other order the shift would be flipped as well and the base would land at 5.
    cairo_translate(cr, 0, -5);
    cairo_scale(cr, 1, -1);
    DrawSpikes(cr, 276, 11);
    cairo_restore(cr);
}

void Level4Spikes(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_save(cr);
    // No flip here: the base is at 5 and the tips point up to -6, the exact mirror of the hanging
    // spikes.
    cairo_translate(cr, 0, 5);
    DrawSpikes(cr, 276, 11);
    cairo_restore(cr);
}

// The stage's goal: a wrapped present in a ring of light, turning gently.
void WinBox(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 48, 0, 2 * Pi);
    RadialSource(cr, 0, 0, 48, Palette::Lemon.Alpha(0.9), Palette::Lemon.Alpha(0));
    cairo_fill(cr);
    RoundedRect(cr, -26, -16, 52, 42, 6);
    FillOutlinedVertical(cr, Palette::Pink, Palette::Strawberry);
    // The lid is wider than the box and overlaps its top by 4 pixels, so it has to be painted
    // after the box. The ribbon then runs over both, from the lid's top to the box's foot.
    RoundedRect(cr, -30, -24, 60, 12, 4);
    FillOutlinedVertical(cr, Palette::Blush, Palette::Pink);
    cairo_new_path(cr);
    cairo_rectangle(cr, -5, -24, 10, 50);
    SetColour(cr, Palette::Lemon);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
    for (int side = -1; side <= 1; side += 2) {
        // The loops are 10 in half width and centred 10 to each side, so they touch at x 0, right
        // above the ribbon.
        Ellipse(cr, side * 10, -30, 10, 6);
        FillOutlined(cr, Palette::Lemon, 2.5);
    }
    Sparkle(cr, 30, -30, 8);
    Sparkle(cr, -34, 22, 6);
}

void CheckpointInactive(const Frame& f)
{
    DrawCheckpoint(f.cr, false, 0.0);
}

void CheckpointActive(const Frame& f)
{
    cairo_t* cr = f.cr;
    // The phase serves as the wave, so the flag makes one sweep per loop; the inactive sheet holds
    // it at 0.
    DrawCheckpoint(cr, true, f.Phase());
    const double t = f.Phase();
    // This sparkle goes once round an ellipse about (26, -62) while it grows from 5 to 8. The
    // other one sinks from -40 to -10 and shrinks from 6 to 4.
    Sparkle(cr, 26 + 8 * std::sin(t * 2 * Pi), -62 + 6 * std::cos(t * 2 * Pi), 5 + 3 * t);
    Sparkle(cr, -34, -40 + 30 * t, 4 + 2 * (1 - t), Palette::Lemon);
}

// The marker of a hint: a little candy signpost with an "i".
void TutorialPoint(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 13, 0, 2 * Pi);
    FillOutlinedVertical(cr, Palette::Sky, Palette::SkyDeep, 2.5);
    TextStyle style;
    style.face = Face::SerifItalic;
    style.size = 18;
    style.fill = Palette::White;
    style.outline = 1.5;
    DrawText(cr, *f.type, "i", 0, 0, style);
}

// A drop of syrup.
void SyruperPointer(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_new_path(cr);
    // The outline starts at the tip, goes down the right side to the foot at (0, 8) and returns up
    // the left with the same numbers negated across. A change to one side needs its mirror on the
    // other.
    cairo_move_to(cr, 0, -8);
    cairo_curve_to(cr, 5, -2, 7, 2, 7, 4);
    cairo_curve_to(cr, 7, 8, 3, 8, 0, 8);
    cairo_curve_to(cr, -3, 8, -7, 8, -7, 4);
    cairo_curve_to(cr, -7, 2, -5, -2, 0, -8);
    cairo_close_path(cr);
    FillOutlinedVertical(cr, Palette::Custard, Palette::Caramel, 1.5);
    Gloss(cr, -2, 2, 2, 2.5, 0.8);
}

// The mouths of the pipes: a funnel that swallows blocks, a narrower one for shots, and the round outlet.
void Funnel(const Frame& f, double half, const Colour& colour)
{
    cairo_t* cr = f.cr;
    cairo_new_path(cr);
    // `half` is half the width of the mouth, and the neck is half as wide as the mouth: 22 gives a
    // mouth of 44 and a neck of 22. The heights are fixed, so both funnels end at 47.
    cairo_move_to(cr, -half, 8);
    cairo_line_to(cr, half, 8);
    cairo_line_to(cr, half * 0.5, 30);
    cairo_line_to(cr, half * 0.5, 47);
    cairo_line_to(cr, -half * 0.5, 47);
    cairo_line_to(cr, -half * 0.5, 30);
    cairo_close_path(cr);
    FillOutlinedVertical(cr, colour.Shade(0.4), colour.Shade(-0.2), 2.5);
    // The dark ellipse lies on the funnel's straight top edge and hides it, so it must come after
    // the body; it is what makes the mouth look open.
    Ellipse(cr, 0, 8, half, 5);
    FillOutlined(cr, Palette::Ink.Shade(0.1), 2.5);
    Gloss(cr, -half * 0.4, 20, 4, 8, 0.6);
}

void BlockIn(const Frame& f)
{
    Funnel(f, 22, Palette::Mint);
}

void Inlet(const Frame& f)
{
    Funnel(f, 18, Palette::Lilac);
}

void Outlet(const Frame& f, const Colour& colour)
{
    cairo_t* cr = f.cr;
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 28, 0, 2 * Pi);
    FillOutlinedVertical(cr, colour.Shade(0.5), colour.Shade(-0.2));
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 17, 0, 2 * Pi);
    RadialSource(cr, 0, 0, 17, Palette::Ink, Palette::Ink.Shade(0.25));
    // The radial gradient set above is the fill, dark in the middle and a little lighter towards
    // the rim.
    FillOutlined(cr, 2.0);
    Gloss(cr, -12, -14, 8, 4, 0.7);
}

// The outlet of shots and of blocks.
void BitsOut(const Frame& f)
{
    // Lilac matches the inlet for shots, and mint below matches the mouth for blocks, so the two
    // ends of a pipe can be told apart by colour.
    Outlet(f, Palette::Lilac);
}

void BlockOut(const Frame& f)
{
    Outlet(f, Palette::Mint);
}

// The puzzle board of stage 2: a chalkboard with three boxes waiting for numbers.
// The switch puzzle's chalkboard. The stage writes the three numbers pressed, one above the other, at the right
// of the board (first at the top); each gets a slot there, where its digit lands (board pixels, y down, before the
// board's 0.9 scale: digits across 134..160, down -51..-22, 2..31 and 60..89). Left of them the board shows the six
// numbered switches to press.
void Question(const Frame& f)
{
    cairo_t* cr = f.cr;
    RoundedRect(cr, -312, -113, 624, 226, 18);
    FillOutlinedVertical(cr, Palette::ChocolateLight, Palette::ChocolateDark);
    RoundedRect(cr, -300, -101, 600, 204, 10);
    FillOutlinedVertical(cr, Hex(0x2f5d50), Hex(0x21433a), 2);
    const Colour chalk = Palette::White.Alpha(0.85);
    TextStyle style;
    style.size = 30;
    style.fill = chalk;
    const PictureBoxes::Box& heading = PictureBoxes::PuzzleHeading;
    DrawTextInBox(cr, *f.type, "WHICH SWITCHES, IN WHICH ORDER?",
                  Box{heading.left, heading.top, heading.right, heading.bottom}, style);
    // The slots, and the order beside them.
    const double slotMiddles[] = {-37, 17, 74};
    const char* order[] = {"1st", "2nd", "3rd"};
    for (int i = 0; i < 3; ++i) {
        // Each slot is centred on the place of its digit. Across, 124..170 has the middle 147,
        // like the digits' 134..160; down, the digits' middles are -36.5, 16.5 and 74.5. If the
        // stage moves its digits, these numbers have to move with them.
        RoundedRect(cr, 124, slotMiddles[i] - 24, 46, 48, 8);
        SetColour(cr, Palette::Black.Alpha(0.25));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2.5);
        SetColour(cr, chalk);
        cairo_stroke(cr);
        style.size = 22;
        // One style object serves the whole board, so whatever is set here stays until it is set
        // again: the switch numbers below still use this maxWidth and have to put back the chalk
        // colour.
        style.maxWidth = 0;
        style.fill = Palette::Lemon.Alpha(0.9);
        DrawText(cr, *f.type, order[i], 92, slotMiddles[i], style);
    }
    // Six switches in a row, numbered.
    for (int i = 0; i < 6; ++i) {
        // The row stands at x -262, -206, -150, -94, -38 and 18. The last base ends at 38, left of
        // the order words around 92.
        const double x = -262 + i * 56.0;
        cairo_save(cr);
        cairo_translate(cr, x, 40);
        RoundedRect(cr, -20, 2, 40, 7, 3);
        FillOutlinedVertical(cr, Palette::ChocolateLight, Palette::ChocolateDark, 2.0);
        cairo_new_path(cr);
        cairo_move_to(cr, -12, 3);
        cairo_curve_to(cr, -12, -5, 12, -5, 12, 3);
        cairo_close_path(cr);
        FillOutlinedVertical(cr, Palette::Strawberry.Shade(0.3), Palette::Strawberry.Shade(-0.15), 2.0);
        style.size = 22;
        style.fill = chalk;
        // The digit is built as a text of one character with its closing zero. This holds for up
        // to nine switches; after that the character following '9' is no digit.
        const char number[2] = {char('1' + i), 0};
        DrawText(cr, *f.type, number, 0, 34, style);
        cairo_restore(cr);
    }
    style.size = 20;
    style.face = Face::SerifItalic;
    style.fill = chalk;
    style.maxWidth = 330;
    // The line is centred on -122, the middle of the row of switches from -262 to 18.
    DrawText(cr, *f.type, "Press three of them, one after another.", -122, -12, style);
}

// A signpost on the final stage: its board on a post.
void SignPost(const Frame& f, const char* words, const Colour& board, int arrow)
{
    cairo_t* cr = f.cr;
    // The post is painted first and reaches four pixels up behind the board, so no gap shows where
    // they meet.
    RoundedRect(cr, -6, -10, 12, 64, 4);
    FillOutlinedVertical(cr, Palette::ChocolateLight, Palette::ChocolateDark, 2.5);
    cairo_new_path(cr);
    cairo_move_to(cr, -96, -50);
    cairo_line_to(cr, 80, -50);
    // `arrow` moves the middle of the right edge: 1 puts the point at x 100, 0 leaves the edge
    // straight, and -1 would cut a notch to 60.
    cairo_line_to(cr, 80 + arrow * 20, -28);
    cairo_line_to(cr, 80, -6);
    cairo_line_to(cr, -96, -6);
    cairo_close_path(cr);
    FillOutlinedVertical(cr, board.Shade(0.25), board.Shade(-0.1));
    TextStyle style;
    style.size = 24;
    style.fill = Palette::White;
    style.outline = 2;
    style.maxWidth = 160;
    // The words are centred on -8, the middle of the board's straight part from -96 to 80, so the
    // point does not pull them off centre.
    DrawText(cr, *f.type, words, -8, -28, style);
}

void DefeatHim(const Frame& f)
{
    SignPost(f, "DEFEAT HIM", Palette::Strawberry, 1);
}

void WalkAway(const Frame& f)
{
    SignPost(f, "WALK AWAY", Palette::Mint.Shade(-0.2), 1);
}

}  // namespace

const std::vector<SheetArt>& StageSheetArt()
{
    // The table is built on the first call and lives until the program ends, so the returned
    // reference stays valid. The drawings above have internal linkage, so a new one can be reached
    // from outside only through a row here. Names and functions do not always match: "outlet" is
    // drawn by BitsOut and "pipeMaster" by Pipe. The last field is false throughout; in the
    // screens' table the rows with true are the covers that fill their whole frame.
    static const std::vector<SheetArt> table = {
        {"playerIdle", PlayerIdle, false},
        {"playerWalk", PlayerWalk, false},
        {"playerJump", PlayerJump, false},
        {"playerGun", PlayerGun, false},
        {"puddingAlive", PuddingAlive, false},
        {"puddingDead", PuddingDead, false},
        {"puddingSleep", PuddingSleep, false},
        {"puddingSurprised", PuddingSurprised, false},
        {"puddingEat", PuddingEat, false},
        {"lollipop", Lollipop, false},
        {"POPPINGALIVE", PoppingAlive, false},
        {"POPPINGDEAD", PoppingDead, false},
        {"PROJECTILE", Projectile, false},
        {"GIGAPUDDING", GigaPudding, false},
        {"EATING", Eating, false},
        {"gigaTired", GigaTired, false},
        {"shocked", Shocked, false},
        {"chocolateBits", ChocolateBits, false},
        {"chocoBlock", ChocoBlock, false},
        {"CHOCOWALLBLOCK", ChocoWallBlock, false},
        {"CHOCOWALL", ChocoWall, false},
        {"chocoKey", ChocoKey, false},
        {"switch", Switch, false},
        {"pipeMaster", Pipe, false},
        {"floor", Floor, false},
        {"wall", Wall, false},
        {"leftcover", LeftCover, false},
        {"rightcover", RightCover, false},
        {"extendVertical", ExtendVertical, false},
        {"extendTrap", ExtendTrap, false},
        {"MOVINGPLATFORM", MovingPlatform, false},
        {"ANOTHERMOVINGPLATFORM", AnotherMovingPlatform, false},
        {"spinPlatform", SpinPlatform, false},
        {"dropTrap", DropTrap, false},
        {"cubePlatform", CubePlatform, false},
        {"SPIKES", Spikes, false},
        {"level4Spikes", Level4Spikes, false},
        {"winBox", WinBox, false},
        {"checkpointInactive", CheckpointInactive, false},
        {"checkpointActive", CheckpointActive, false},
        {"tutorialPoint", TutorialPoint, false},
        {"syruperPointer", SyruperPointer, false},
        {"blockin", BlockIn, false},
        {"inlet", Inlet, false},
        {"outlet", BitsOut, false},
        {"blockout", BlockOut, false},
        {"question", Question, false},
        {"defeatHim", DefeatHim, false},
        {"walkAway", WalkAway, false},
    };
    return table;
}

}  // namespace Media
