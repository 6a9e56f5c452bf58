/*
 * Draws the game's characters and props with cairo vector paths, one function per picture, from
 * pose values the caller supplies. Most pieces are built around the local origin with y growing
 * downward, so the caller places them by transforming the context first. Within a piece the order
 * of calls is the depth order: what is drawn later covers what came before. Detail that must stay
 * inside a silhouette is painted under a clip, and the silhouette's ink edge is then stroked again
 * on top. Clips and transforms are undone by cairo_save and cairo_restore pairs, but line width,
 * cap and source set outside such a pair stay on the context for whatever is drawn next.
 */
#include "tools/media/Media_ArtPieces.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace Media {

namespace {

// A limb from `from` along `angle` (radians from straight down, forward = +x): a rounded stroke with an outline.
void Limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Colour& colour)
{
    // One path is stroked twice: first in ink 5 units wider than the limb, then in the limb's
    // colour. A width of 10 gives a 15 unit ink stroke under a 10 unit coloured one, which leaves
    // a 2.5 unit rim on both sides. The first stroke must preserve the path, or the second would
    // have nothing to draw.
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width + 2 * 2.5);
    SetColour(cr, Palette::Ink);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width);
    SetColour(cr, colour);
    cairo_stroke(cr);
}

struct Point {
    double x, y;
};

// Angle 0 points straight down, because sin 0 is 0 and cos 0 is 1 and y grows downward. A positive
// angle swings towards +x, so Pi / 2 points straight forward.
Point Along(Point from, double angle, double length)
{
    return {from.x + std::sin(angle) * length, from.y + std::cos(angle) * length};
}

// Solves the leg from the hip down, so thigh and shin keep their lengths whatever the pose. The
// thigh is drawn first, the shin overlaps it at the knee, and the shoe covers the ankle.
void HeroLeg(cairo_t* cr, Point hip, double angle, double knees, const Colour& shade)
{
    constexpr double Thigh = 16.0;
    constexpr double Shin = 16.0;
    // Bending the knees turns the thigh forward and the shin back, which lifts the foot while
    // keeping it roughly under the hip. With angle 0 and knees 0 the ankle is 32 below the hip;
    // with knees 1 the knee is about 14 forward and 7 down, and the ankle ends about 1.5 behind
    // the hip and only 10 below it.
    const Point knee = Along(hip, angle + knees * 1.1, Thigh);
    const Point ankle = Along(knee, angle - knees * 1.4, Shin);
    Limb(cr, hip.x, hip.y, knee.x, knee.y, 10, shade);
    Limb(cr, knee.x, knee.y, ankle.x, ankle.y, 10, shade);
    // The shoe: a red candy with a cream sole, toe forward.
    Ellipse(cr, ankle.x + 4, ankle.y + 1, 10.5, 6.5);
    FillOutlinedVertical(cr, Palette::Strawberry.Shade(0.15), Palette::Cherry, 2.5);
    cairo_new_path(cr);
    cairo_move_to(cr, ankle.x - 5, ankle.y + 5);
    cairo_line_to(cr, ankle.x + 13, ankle.y + 5);
    cairo_set_line_width(cr, 2.0);
    SetColour(cr, Palette::Cream);
    cairo_stroke(cr);
    Gloss(cr, ankle.x + 6, ankle.y - 2, 5, 2.5, 0.6);
}

void HeroArm(cairo_t* cr, Point shoulder, double angle, const Colour& shade)
{
    // The arm is one straight piece without an elbow. The hand is drawn after it and hides its
    // rounded end.
    const Point hand = Along(shoulder, angle, 20.0);
    Limb(cr, shoulder.x, shoulder.y, hand.x, hand.y, 9, shade);
    cairo_new_path(cr);
    cairo_arc(cr, hand.x, hand.y, 6.5, 0, 2 * Pi);
    FillOutlined(cr, Palette::White, 2.5);
}

}  // namespace

void DrawHero(cairo_t* cr, const HeroPose& pose)
{
    // A positive bob raises the hero, since up is negative y. Body, hips, shoulders, wrapper and
    // face all take their height from this value, so they move as one; a new part must use it too
    // or it will drift away from the body.
    const double lift = -pose.bob;
    const double top = -55.0 + lift;
    const double bottom = 20.0 + lift;
    const Point backHip{-9.0, bottom - 3.0};
    const Point frontHip{9.0, bottom - 3.0};
    // The back leg and arm come before the body, which hides their roots, and use the darker
    // chocolate to read as further away. The front pair is drawn last, over the body and wrapper.
    HeroLeg(cr, backHip, pose.backLeg, pose.knees, Palette::ChocolateDark);
    // The back arm's angle is negated, so equal positive values swing the two arms to opposite
    // sides: the front hand towards +x, the back hand towards -x.
    HeroArm(cr, {-17.0, lift - 6.0}, -pose.backArm, Palette::ChocolateDark);

    // The body: a bar of milk chocolate, unwrapped at the top.
    RoundedRect(cr, -24, top, 48, bottom - top, 17);
    LinearSource(cr, -24, top, 24, bottom, Palette::ChocolateLight, Palette::Chocolate.Shade(-0.15));
    FillOutlined(cr);
    // A swirl on the crown.
    cairo_new_path(cr);
    cairo_move_to(cr, -9, top + 4);
    cairo_curve_to(cr, -8, top - 6, 4, top - 9, 7, top - 3);
    cairo_curve_to(cr, 3, top - 5, 0, top - 1, 3, top + 4);
    cairo_close_path(cr);
    FillOutlined(cr, Palette::ChocolateLight, 2.5);
    // The wrapper: red paper with a gold foil edge and a star.
    cairo_save(cr);
    // The clip keeps the paper inside the body's rounded corners, so this rectangle must match the
    // one the body was filled with.
    RoundedRect(cr, -24, top, 48, bottom - top, 17);
    cairo_clip(cr);
    const double wrapTop = lift - 2.0;
    cairo_new_path(cr);
    // The paper runs 2 units past the body at the sides and bottom. The 5 unit gold stroke centred
    // there reaches only 0.5 inside the clip, so the foil shows as an edge along the top only.
    cairo_move_to(cr, -26, bottom + 2);
    cairo_line_to(cr, -26, wrapTop);
    // Nine points from x = -26 to 26 in steps of 6.5 make the torn edge; the odd ones sit 4
    // higher, which gives four teeth.
    for (int i = 0; i <= 8; ++i)
        cairo_line_to(cr, -26 + i * 6.5, wrapTop + ((i % 2 == 0) ? 0.0 : -4.0));
    cairo_line_to(cr, 26, bottom + 2);
    cairo_close_path(cr);
    LinearSource(cr, 0, wrapTop, 0, bottom, Palette::Strawberry, Palette::Cherry);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    SetColour(cr, Palette::Gold);
    cairo_stroke(cr);
    Star(cr, 2, wrapTop + 12, 6, 2.6, 5);
    SetColour(cr, Palette::Lemon);
    cairo_fill(cr);
    cairo_restore(cr);
    // The paper has covered the inner half of the body's outline, so the edge is stroked again,
    // after the restore so that the clip does not cut off its outer half.
    RoundedRect(cr, -24, top, 48, bottom - top, 17);
    cairo_set_line_width(cr, Outline);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
    Gloss(cr, -13, top + 14, 6, 13, 0.35);

    // The face, turned the way the eyes look.
    const double face = pose.lookX * 3.0;
    if (pose.blink) {
        ClosedEye(cr, -7 + face, top + 20, 5);
        ClosedEye(cr, 9 + face, top + 20, 5);
    } else {
        Eye(cr, -7 + face, top + 19, 6.5, 8.5, pose.lookX, pose.lookY);
        Eye(cr, 9 + face, top + 19, 6.5, 8.5, pose.lookX, pose.lookY);
    }
    Ellipse(cr, -15 + face, top + 31, 4.5, 2.5);
    Ellipse(cr, 17 + face, top + 31, 4.5, 2.5);
    SetColour(cr, Palette::Pink.Alpha(0.7));
    cairo_fill(cr);
    const double mouthX = 1 + face * 1.3;
    const double mouthY = top + 33;
    cairo_new_path(cr);
    // An open mouth takes precedence, so sad has an effect only while the mouth is closed.
    if (pose.openMouth) {
        Ellipse(cr, mouthX, mouthY + 1, 5, 5.5);
        FillOutlined(cr, Palette::Cherry.Shade(-0.3), 2.0);
        Ellipse(cr, mouthX, mouthY + 4, 3, 1.8);
        SetColour(cr, Palette::Pink);
        cairo_fill(cr);
    } else {
        // The corners stay at mouthY and only the middle moves. Positive y is down, so +4 bends
        // the line into a smile and -4 into a frown.
        const double curve = pose.sad ? -4.0 : 4.0;
        cairo_move_to(cr, mouthX - 6, mouthY);
        cairo_curve_to(cr, mouthX - 3, mouthY + curve, mouthX + 3, mouthY + curve, mouthX + 6, mouthY);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColour(cr, Palette::Ink);
        cairo_stroke(cr);
    }

    HeroLeg(cr, frontHip, pose.frontLeg, pose.knees, Palette::Chocolate);
    HeroArm(cr, {15.0, lift - 6.0}, pose.frontArm, Palette::Chocolate);
}

void DrawGun(cairo_t* cr)
{
    cairo_save(cr);
    // Shifts the whole gun down by 1.5, so the coordinates below are relative to that offset. The
    // barrel points along +x, and the caller's transform is put back at the end.
    cairo_translate(cr, 0, 1.5);
    // Grip, slanting back under the body.
    cairo_new_path(cr);
    cairo_move_to(cr, -3, 8);
    cairo_line_to(cr, 9, 8);
    cairo_line_to(cr, 6, 19);
    cairo_curve_to(cr, 5, 21, 0, 21, -1, 19);
    cairo_close_path(cr);
    FillOutlinedVertical(cr, Palette::ChocolateLight, Palette::ChocolateDark, 2.5);
    // Trigger guard.
    cairo_new_path(cr);
    // With y downward, the sweep from 0 to Pi passes through the lowest point, so this is the
    // lower half of the circle. Its ends, at y = 13, are covered by the body, which reaches down
    // to 13.5.
    cairo_arc(cr, 14, 13, 5, 0, Pi);
    cairo_set_line_width(cr, 2.5);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
    // Body: a chocolate bar with a cream stripe, and the candy tank on top.
    RoundedRect(cr, -8, 1.5, 42, 12, 5);
    FillOutlinedVertical(cr, Palette::Milk, Palette::Chocolate, 2.5);
    cairo_rectangle(cr, -6, 7, 38, 2.5);
    SetColour(cr, Palette::Cream);
    cairo_fill(cr);
    Ellipse(cr, 11, 3, 7, 2.2);
    FillOutlined(cr, Palette::Pink, 2.0);
    // Muzzle: a striped candy nozzle.
    RoundedRect(cr, 31, 0.5, 10, 14, 3);
    FillOutlinedVertical(cr, Palette::Blush, Palette::Strawberry, 2.5);
    cairo_rectangle(cr, 35, 1.5, 2.5, 12);
    SetColour(cr, Palette::White.Alpha(0.8));
    cairo_fill(cr);
    Gloss(cr, 8, 4.5, 12, 2, 0.5);
    cairo_restore(cr);
}

void DrawPudding(cairo_t* cr, const PuddingPose& pose)
{
    constexpr double Base = 38.0;  // the body's bottom
    // The limits keep the vertical scale between 0.3 and 1.3. Without them a squash of 1 would
    // scale by zero, which cairo rejects as an invalid matrix, and larger values would turn the
    // pudding upside down.
    const double squash = std::clamp(pose.squash, -0.3, 0.7);
    // The plate stays; the body squashes onto it.
    Ellipse(cr, 0, Base + 3, 64, 6);
    FillOutlinedVertical(cr, Palette::White, Palette::Blush.Shade(-0.1), 2.5);
    cairo_save(cr);
    // Moving the origin to Base before scaling, and back afterwards, pins the bottom edge to the
    // plate. At squash 0.7 the body is 1.175 times as wide, and its shoulder at y = -28 comes down
    // to 38 - 66 * 0.3 = 18.2 while y = 38 stays put.
    cairo_translate(cr, 0, Base);
    cairo_scale(cr, 1.0 + squash * 0.25, 1.0 - squash);
    cairo_translate(cr, 0, -Base);
    // Filling, clipping and stroking each consume the current path, so the silhouette is rebuilt
    // from this one definition each time it is needed. Fill, caramel clip and final outline
    // therefore always agree.
    const auto body = [cr] {
        cairo_new_path(cr);
        cairo_move_to(cr, -40, -28);
        cairo_curve_to(cr, -20, -33, 20, -33, 40, -28);
        cairo_curve_to(cr, 47, -26, 48, -22, 49, -16);
        cairo_line_to(cr, 58, 28);
        cairo_curve_to(cr, 60, 36, 55, Base, 48, Base);
        cairo_line_to(cr, -48, Base);
        cairo_curve_to(cr, -55, Base, -60, 36, -58, 28);
        cairo_line_to(cr, -49, -16);
        cairo_curve_to(cr, -48, -22, -47, -26, -40, -28);
        cairo_close_path(cr);
    };
    body();
    LinearSource(cr, -50, -30, 40, Base, Palette::Lemon, Palette::Custard.Shade(-0.12));
    FillOutlined(cr);
    // Caramel poured over the top.
    cairo_save(cr);
    body();
    cairo_clip(cr);
    Icing(cr, -60, 60, -16, 20, 14, 11);
    LinearSource(cr, 0, -34, 0, 0, Palette::Caramel.Shade(0.15), Palette::Caramel.Shade(-0.2));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.0);
    SetColour(cr, Palette::Ink.Alpha(0.6));
    cairo_stroke(cr);
    Gloss(cr, -22, -26, 14, 3.5, 0.55);
    Gloss(cr, -40, 10, 5, 16, 0.35);
    cairo_restore(cr);
    body();
    cairo_set_line_width(cr, Outline);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);

    // The face.
    const double look = pose.lookX * 4.0;
    const double eyeY = 6.0;
    const double leftEye = -15 + look;
    const double rightEye = 13 + look;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // There is no default case, so a mood added to the enum without a case here gives a pudding
    // with no face.
    switch (pose.mood) {
    case PuddingMood::Awake:
        Eye(cr, leftEye, eyeY, 6.5, 8, pose.lookX, 0.2);
        Eye(cr, rightEye, eyeY, 6.5, 8, pose.lookX, 0.2);
        // Cross brows.
        cairo_new_path(cr);
        // The outer ends of the brows are 3 units higher than the inner ones, so they slope down
        // towards the middle and look angry.
        cairo_move_to(cr, leftEye - 7, eyeY - 12);
        cairo_line_to(cr, leftEye + 5, eyeY - 9);
        cairo_move_to(cr, rightEye + 7, eyeY - 12);
        cairo_line_to(cr, rightEye - 5, eyeY - 9);
        cairo_set_line_width(cr, 3);
        SetColour(cr, Palette::Ink);
        cairo_stroke(cr);
        // A toothy grin.
        cairo_new_path(cr);
        cairo_move_to(cr, look - 9, 19);
        cairo_curve_to(cr, look - 4, 25, look + 4, 25, look + 9, 19);
        cairo_close_path(cr);
        FillOutlined(cr, Palette::Cherry.Shade(-0.3), 2.0);
        cairo_rectangle(cr, look - 5, 19.5, 3.5, 3);
        cairo_rectangle(cr, look + 1.5, 19.5, 3.5, 3);
        SetColour(cr, Palette::White);
        cairo_fill(cr);
        break;
    case PuddingMood::Asleep:
        ClosedEye(cr, leftEye, eyeY, 6, 3);
        ClosedEye(cr, rightEye, eyeY, 6, 3);
        Ellipse(cr, look, 21, 3, 2.5);
        FillOutlined(cr, Palette::Cherry.Shade(-0.3), 1.5);
        break;
    case PuddingMood::Surprised:
        Eye(cr, leftEye, eyeY - 2, 8.5, 10.5, 0, 0);
        Eye(cr, rightEye, eyeY - 2, 8.5, 10.5, 0, 0);
        Ellipse(cr, look, 22, 5, 6);
        FillOutlined(cr, Palette::Cherry.Shade(-0.3), 2.0);
        break;
    case PuddingMood::Eating:
        ClosedEye(cr, leftEye, eyeY - 2, 6, 3);
        ClosedEye(cr, rightEye, eyeY - 2, 6, 3);
        Ellipse(cr, look, 19, 12, 9);
        FillOutlined(cr, Palette::Cherry.Shade(-0.35), 2.5);
        Ellipse(cr, look + 2, 24, 7, 3.5);
        SetColour(cr, Palette::Pink);
        cairo_fill(cr);
        break;
    case PuddingMood::Chewing:
        ClosedEye(cr, leftEye, eyeY - 2, 6, 3);
        ClosedEye(cr, rightEye, eyeY - 2, 6, 3);
        Ellipse(cr, leftEye - 8, 16, 7, 5);
        Ellipse(cr, rightEye + 8, 16, 7, 5);
        SetColour(cr, Palette::Pink.Alpha(0.75));
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, look - 8, 19);
        // The control points alternate between y = 15 and y = 23 around the line at 19, which
        // turns the closed mouth into a wavy line.
        cairo_curve_to(cr, look - 4, 15, look - 2, 23, look, 19);
        cairo_curve_to(cr, look + 2, 15, look + 4, 23, look + 8, 19);
        cairo_set_line_width(cr, 2.5);
        SetColour(cr, Palette::Ink);
        cairo_stroke(cr);
        break;
    case PuddingMood::Squashed:
        for (double ex : {leftEye, rightEye}) {
            cairo_new_path(cr);
            cairo_move_to(cr, ex - 5, eyeY - 5);
            cairo_line_to(cr, ex + 5, eyeY + 5);
            cairo_move_to(cr, ex + 5, eyeY - 5);
            cairo_line_to(cr, ex - 5, eyeY + 5);
            cairo_set_line_width(cr, 3.5);
            SetColour(cr, Palette::Ink);
            cairo_stroke(cr);
        }
        Ellipse(cr, look + 4, 22, 4, 5);
        FillOutlined(cr, Palette::Pink, 2.0);
        break;
    }
    cairo_restore(cr);
}

void DrawKey(cairo_t* cr, double scale)
{
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    // A negative angle turns anticlockwise on screen, so the shaft, laid out along +x, points up
    // and to the right with the bow at the lower left.
    cairo_rotate(cr, -Pi / 4);
    // Bow, shaft and teeth as one outlined shape.
    cairo_new_path(cr);
    cairo_arc(cr, -8, 0, 6.5, 0, 2 * Pi);
    // Ends the circle's subpath, so that no straight line is drawn from it to the shaft.
    cairo_new_sub_path(cr);
    RoundedRect(cr, -3, -2.3, 17, 4.6, 2);
    RoundedRect(cr, 7, 0, 3.5, 6, 1);
    RoundedRect(cr, 11.5, 0, 3, 4.5, 1);
    LinearSource(cr, 0, -7, 0, 7, Palette::Lemon, Palette::Gold.Shade(-0.15));
    FillOutlined(cr, 2.2);
    // The hole is a dark disc painted on the bow, not a real opening, so the background does not
    // show through it.
    cairo_new_path(cr);
    cairo_arc(cr, -8, 0, 2.6, 0, 2 * Pi);
    SetColour(cr, Palette::ChocolateDark);
    cairo_fill(cr);
    cairo_restore(cr);
    // Drawn after the restore, so the sparkle is not tilted with the key; its position and size
    // must therefore be multiplied by scale here.
    Sparkle(cr, 6 * scale, -8 * scale, 4 * scale);
}

void DrawChocoBlock(cairo_t* cr, double half)
{
    const double r = half * 0.22;
    RoundedRect(cr, -half, -half, 2 * half, 2 * half, r);
    LinearSource(cr, -half, -half, half, half, Palette::ChocolateLight, Palette::ChocolateDark);
    FillOutlined(cr);
    // The bar's squares, each bevelled: light on its upper left, dark on its lower right.
    const double cell = (2 * half - 10) / 2.0;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            const double x = -half + 5 + col * cell + 2;
            const double y = -half + 5 + row * cell + 2;
            const double s = cell - 4;
            RoundedRect(cr, x, y, s, s, r * 0.5);
            LinearSource(cr, x, y, x + s, y + s, Palette::Milk, Palette::Chocolate.Shade(-0.1));
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 1.5);
            SetColour(cr, Palette::ChocolateDark);
            cairo_stroke(cr);
            Gloss(cr, x + s * 0.3, y + s * 0.25, s * 0.25, s * 0.12, 0.45);
        }
    }
}

void DrawLollipop(cairo_t* cr, int expression)
{
    // The stick, rounded at its pinned foot.
    RoundedRect(cr, -7, -60, 14, 208, 7);
    FillOutlinedVertical(cr, Palette::White, Palette::Vanilla);
    cairo_rectangle(cr, -3, -50, 2.5, 190);
    SetColour(cr, Palette::White.Alpha(0.8));
    cairo_fill(cr);
    // The head: a swirl of strawberry and cream.
    constexpr double Cy = -95.0;
    constexpr double R = 46.0;
    cairo_new_path(cr);
    cairo_arc(cr, 0, Cy, R, 0, 2 * Pi);
    FillOutlined(cr, Palette::Pink);
    cairo_save(cr);
    cairo_arc(cr, 0, Cy, R, 0, 2 * Pi);
    cairo_clip(cr);
    cairo_new_path(cr);
    // Three turns of a spiral, growing to 1.05 times R so that its end runs past the rim and is
    // cut by the clip. The turns are about 16 units apart and the stroke is 8 wide, so white and
    // pink bands come out about equal. The first cairo_line_to on an empty path acts as a move.
    for (double t = 0; t < 6 * Pi; t += 0.08) {
        const double radius = t * R / (6 * Pi) * 1.05;
        cairo_line_to(cr, std::cos(t) * radius, Cy + std::sin(t) * radius);
    }
    cairo_set_line_width(cr, 8);
    SetColour(cr, Palette::White.Alpha(0.9));
    cairo_stroke(cr);
    Gloss(cr, -18, Cy - 20, 16, 10, 0.6);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0, Cy, R, 0, 2 * Pi);
    cairo_set_line_width(cr, Outline);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
    // A cream face in the middle.
    Ellipse(cr, 0, Cy + 4, 27, 21);
    FillOutlined(cr, Palette::Cream, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Expression 0 is the cross face, 1 the dizzy one with spiral eyes, and any other value gives
    // closed eyes and no mouth.
    if (expression == 0) {
        Eye(cr, -10, Cy + 1, 6, 7, 0, 0.3);
        Eye(cr, 10, Cy + 1, 6, 7, 0, 0.3);
        cairo_new_path(cr);
        cairo_move_to(cr, -17, Cy - 10);
        cairo_line_to(cr, -5, Cy - 6);
        cairo_move_to(cr, 17, Cy - 10);
        cairo_line_to(cr, 5, Cy - 6);
        cairo_move_to(cr, -7, Cy + 15);
        cairo_curve_to(cr, -3, Cy + 11, 3, Cy + 11, 7, Cy + 15);
        cairo_set_line_width(cr, 3);
        SetColour(cr, Palette::Ink);
        cairo_stroke(cr);
    } else if (expression == 1) {
        for (int side = -1; side <= 1; side += 2) {
            // A new path for each eye keeps the two spirals from being joined by a line across the
            // face.
            cairo_new_path(cr);
            for (double t = 0; t < 4 * Pi; t += 0.2)
                cairo_line_to(cr, side * 10 + std::cos(t) * t * 0.55, Cy + 1 + std::sin(t) * t * 0.55);
            cairo_set_line_width(cr, 2);
            SetColour(cr, Palette::Ink);
            cairo_stroke(cr);
        }
        Ellipse(cr, 0, Cy + 15, 4, 3);
        FillOutlined(cr, Palette::Cherry, 1.5);
    } else {
        ClosedEye(cr, -10, Cy + 1, 5, 2.5);
        ClosedEye(cr, 10, Cy + 1, 5, 2.5);
    }
}

void DrawGumball(cairo_t* cr, double flap, bool shooting, double swell)
{
    // Swell grows the ball, its shading, speckles and the points where the wings attach. The eyes,
    // the mouth and the wings themselves keep their size.
    const double r = 25.0 * (1.0 + swell);
    // Wings behind the ball.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, side * r * 0.8, -r * 0.35);
        // Multiplying by side mirrors the turn. A larger flap lowers both wing tips, since a
        // positive turn is clockwise on screen for the right wing.
        cairo_rotate(cr, side * (0.35 + flap * 0.45));
        Ellipse(cr, side * 8, -5, 9, 5.5);
        FillOutlined(cr, Palette::MintLight.Alpha(0.95), 2.0);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r, 0, 2 * Pi);
    // The small inner circle sits up and to the left of the centre, so the light colour gathers
    // there and darkens towards the rim.
    cairo_pattern_t* ball = cairo_pattern_create_radial(-r * 0.35, -r * 0.4, r * 0.1, 0, 0, r);
    cairo_pattern_add_color_stop_rgb(ball, 0, Palette::Blush.r, Palette::Blush.g, Palette::Blush.b);
    cairo_pattern_add_color_stop_rgb(ball, 1, Palette::Grape.r, Palette::Grape.g, Palette::Grape.b);
    cairo_set_source(cr, ball);
    // The context holds its own reference to the pattern once it is the source, so releasing ours
    // here does not affect the fill that follows.
    cairo_pattern_destroy(ball);
    FillOutlined(cr, 2.5);
    // Speckles of sugar.
    for (unsigned i = 0; i < 7; ++i) {
        // The inputs depend only on i, not on the pose, so flapping and shooting do not change
        // which noise values are used; the distance follows r, so the speckles spread as the ball
        // swells.
        const double a = Noise(21, i) * 2 * Pi;
        const double d = r * (0.3 + 0.55 * Noise(22, i));
        Ellipse(cr, std::cos(a) * d, std::sin(a) * d, 1.6, 1.6);
        SetColour(cr, Palette::White.Alpha(0.7));
        cairo_fill(cr);
    }
    Gloss(cr, -r * 0.4, -r * 0.45, r * 0.35, r * 0.22, 0.7);
    Eye(cr, -8, -3, 5, 6, 0, 0.3);
    Eye(cr, 8, -3, 5, 6, 0, 0.3);
    if (shooting) {
        Ellipse(cr, 0, 11, 6, 6);
        FillOutlined(cr, Palette::Cherry.Shade(-0.35), 2.0);
    } else {
        cairo_new_path(cr);
        cairo_move_to(cr, -5, 10);
        cairo_curve_to(cr, -2, 13, 2, 13, 5, 10);
        cairo_set_line_width(cr, 2.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColour(cr, Palette::Ink);
        cairo_stroke(cr);
    }
}

void DrawCheckpoint(cairo_t* cr, bool active, double wave)
{
    constexpr double PoleX = -22.0;
    GroundShadow(cr, PoleX + 2, 68, 24, 5, 0.3);
    // The pole: a candy cane.
    RoundedRect(cr, PoleX - 4.5, -64, 9, 134, 4.5);
    FillOutlined(cr, Palette::White, 2.5);
    cairo_save(cr);
    RoundedRect(cr, PoleX - 4.5, -64, 9, 134, 4.5);
    cairo_clip(cr);
    // Slanted bands 6 units tall repeat every 14, leaving 8 of white between them. They start
    // above the pole and stick out at its sides, and the clip trims them.
    for (double y = -70; y < 75; y += 14) {
        cairo_new_path(cr);
        cairo_move_to(cr, PoleX - 6, y);
        cairo_line_to(cr, PoleX + 6, y - 7);
        cairo_line_to(cr, PoleX + 6, y - 1);
        cairo_line_to(cr, PoleX - 6, y + 6);
        cairo_close_path(cr);
        SetColour(cr, active ? Palette::Strawberry : Palette::Grey);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    RoundedRect(cr, PoleX - 4.5, -64, 9, 134, 4.5);
    cairo_set_line_width(cr, 2.5);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, PoleX, -66, 7, 0, 2 * Pi);
    FillOutlined(cr, active ? Palette::Gold : Palette::Grey.Shade(0.3), 2.5);
    // The flag: hanging limp when inactive, flying and waving when active.
    cairo_new_path(cr);
    if (active) {
        // The wave is counted in whole cycles, so 0 and 1 give the same flag and an animation over
        // that range loops without a jump.
        const double w = std::sin(wave * 2 * Pi);
        cairo_move_to(cr, PoleX + 3, -58);
        // The corners on the pole have no w term and stay fixed, while the free end moves by up to
        // 4. Neighbouring control points move in opposite directions, which makes the cloth ripple
        // and not just swing.
        cairo_curve_to(cr, PoleX + 20, -64 + w * 5, PoleX + 40, -52 - w * 5, PoleX + 60, -58 + w * 4);
        cairo_line_to(cr, PoleX + 52, -40 + w * 2);
        cairo_line_to(cr, PoleX + 60, -22 + w * 4);
        cairo_curve_to(cr, PoleX + 40, -16 - w * 5, PoleX + 20, -28 + w * 5, PoleX + 3, -22);
        cairo_close_path(cr);
        FillOutlinedVertical(cr, Palette::Pink, Palette::Strawberry, 2.5);
        Star(cr, PoleX + 28, -40 + w * 1.5, 8, 3.5, 5, w * 0.2);
        SetColour(cr, Palette::Lemon);
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, PoleX + 3, -58);
        cairo_curve_to(cr, PoleX + 14, -56, PoleX + 20, -40, PoleX + 18, -14);
        cairo_line_to(cr, PoleX + 10, -20);
        cairo_line_to(cr, PoleX + 3, -10);
        cairo_close_path(cr);
        FillOutlinedVertical(cr, Palette::Lilac.Shade(0.2), Palette::Grey, 2.5);
    }
}

void DrawSpikes(cairo_t* cr, double width, double height)
{
    // Rounds down to whole spikes at least 18 wide, with one spike as the minimum, and then
    // stretches them to fill the width exactly. A width of 100 gives 5 spikes of 20; a width of 10
    // gives a single spike of 10.
    const int count = std::max(1, int(width / 18.0));
    const double step = width / count;
    cairo_new_path(cr);
    cairo_move_to(cr, -width / 2, 0);
    for (int i = 0; i < count; ++i) {
        const double x = -width / 2 + i * step;
        cairo_line_to(cr, x + step * 0.5, -height);
        cairo_line_to(cr, x + step, 0);
    }
    cairo_close_path(cr);
    LinearSource(cr, 0, -height, 0, 0, Palette::White, Palette::Sky.Shade(-0.15));
    FillOutlined(cr, 2.0);
    for (int i = 0; i < count; ++i) {
        const double x = -width / 2 + i * step + step * 0.5;
        cairo_new_path(cr);
        // The glint follows the left slope from 4 below the tip to 2 above the base, so it needs a
        // height greater than 6 to run the right way.
        cairo_move_to(cr, x - 1, -height + 4);
        cairo_line_to(cr, x - step * 0.22, -2);
        cairo_set_line_width(cr, 1.5);
        SetColour(cr, Palette::White.Alpha(0.9));
        cairo_stroke(cr);
    }
}

void DrawFloorSlab(cairo_t* cr, double halfWidth, double halfHeight, unsigned seed)
{
    const double x = -halfWidth;
    const double y = -halfHeight;
    const double w = 2 * halfWidth;
    const double h = 2 * halfHeight;
    RoundedRect(cr, x, y, w, h, 12);
    LinearSource(cr, 0, y, 0, y + h, Palette::Chocolate, Palette::ChocolateDark);
    FillOutlined(cr);
    cairo_save(cr);
    RoundedRect(cr, x, y, w, h, 12);
    cairo_clip(cr);
    // A layer of cream filling and crumbs in the sponge.
    cairo_rectangle(cr, x, y + h * 0.58, w, h * 0.12);
    SetColour(cr, Palette::Vanilla);
    cairo_fill(cr);
    // The number of crumbs follows the width: 180 gives 20 tries. Separate noise seeds for x and y
    // keep the two coordinates from being tied together.
    for (unsigned i = 0; i < unsigned(w / 9); ++i) {
        const double cx = x + Noise(seed, i) * w;
        const double cy = y + h * 0.35 + Noise(seed + 1, i) * h * 0.6;
        // Skips crumbs that would land on the cream, whose middle is at 0.64 of the height. The
        // margin of 0.07 is slightly more than half the band's 0.12; at h = 40 the cream covers
        // 23.2 to 28 and crumbs between 22.8 and 28.4 are dropped, not moved.
        if (std::abs(cy - (y + h * 0.64)) < h * 0.07)
            continue;
        Ellipse(cr, cx, cy, 1.6, 1.3);
        SetColour(cr, Palette::ChocolateDark.Shade(-0.2).Alpha(0.7));
        cairo_fill(cr);
    }
    // Icing on top, with sprinkles.
    Icing(cr, x - 2, x + w + 2, y + h * 0.3, h * 0.3 + 2, h * 0.22, seed);
    LinearSource(cr, 0, y, 0, y + h * 0.5, Palette::Blush, Palette::Pink);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.0);
    SetColour(cr, Palette::Ink.Alpha(0.7));
    cairo_stroke(cr);
    const Colour sprinkles[] = {Palette::White, Palette::Mint, Palette::Lemon, Palette::Sky};
    for (unsigned i = 0; i < unsigned(w / 16); ++i) {
        cairo_save(cr);
        cairo_translate(cr, x + 6 + Noise(seed + 2, i) * (w - 12), y + 4 + Noise(seed + 3, i) * h * 0.16);
        cairo_rotate(cr, Noise(seed + 4, i) * Pi);
        RoundedRect(cr, -3.5, -1.2, 7, 2.4, 1.2);
        // The 4 is the length of the sprinkles array and must change with it.
        SetColour(cr, sprinkles[i % 4]);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    Gloss(cr, x + w * 0.3, y + 4, w * 0.22, 2.5, 0.5);
    cairo_restore(cr);
    RoundedRect(cr, x, y, w, h, 12);
    cairo_set_line_width(cr, Outline);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
}

void DrawCandyTree(cairo_t* cr, double x, double y, double height, const Colour& candy, double alpha)
{
    // The tree is drawn opaque into a temporary group and faded once as a whole. Applying alpha to
    // each shape would let the stick show through the head. The group also saves and restores the
    // drawing state around the tree.
    cairo_push_group(cr);
    const double r = height * 0.28;
    RoundedRect(cr, x - height * 0.025, y - height + r, height * 0.05, height - r, height * 0.02);
    FillOutlined(cr, Palette::White, 2.0);
    cairo_new_path(cr);
    // The foot of the stick is at y and the head is centred near y - height, so the tree rises
    // above its nominal height. For height 100, r is 28, the centre is 94.4 above y, the head's
    // top is 122.4 above it, and the head overlaps the stick's upper end by 5.6.
    cairo_arc(cr, x, y - height + r * 0.2, r, 0, 2 * Pi);
    FillOutlined(cr, candy, 2.5);
    cairo_save(cr);
    cairo_arc(cr, x, y - height + r * 0.2, r, 0, 2 * Pi);
    cairo_clip(cr);
    cairo_new_path(cr);
    for (double t = 0; t < 5 * Pi; t += 0.1) {
        const double radius = t * r / (5 * Pi);
        cairo_line_to(cr, x + std::cos(t) * radius, y - height + r * 0.2 + std::sin(t) * radius);
    }
    cairo_set_line_width(cr, r * 0.18);
    SetColour(cr, Palette::White.Alpha(0.85));
    cairo_stroke(cr);
    cairo_restore(cr);
    Gloss(cr, x - r * 0.4, y - height - r * 0.2, r * 0.35, r * 0.2, 0.6);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

void DrawGigaPudding(cairo_t* cr, double bite, bool tired)
{
    cairo_save(cr);
    cairo_scale(cr, 3.5, 3.1);
    cairo_translate(cr, 0, 3);
    PuddingPose pose;
    // Being tired overrides the bite; otherwise the mouth opens only once bite is above 0.5.
    pose.mood = tired ? PuddingMood::Asleep : (bite > 0.5 ? PuddingMood::Eating : PuddingMood::Awake);
    // A negative squash stretches the body, so it rises by up to 4 percent as bite goes to 1, and
    // it sags by 8 percent when tired.
    pose.squash = tired ? 0.08 : -0.04 * bite;
    pose.lookX = -1.0;
    DrawPudding(cr, pose);
    cairo_restore(cr);
    // A cherry on top, swinging with the bite.
    cairo_save(cr);
    // The pudding's uneven scale has been restored, so the cherry stays round and its coordinates
    // are in the caller's units. At bite 0.5 it hangs straight, and it tilts 0.15 radians either
    // way at 0 and 1.
    cairo_translate(cr, 10, -106);
    cairo_rotate(cr, (bite - 0.5) * 0.3);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -10);
    cairo_curve_to(cr, 4, -30, 14, -40, 24, -44);
    cairo_set_line_width(cr, 4);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 16, 0, 2 * Pi);
    FillOutlinedVertical(cr, Palette::Strawberry, Palette::Cherry);
    Gloss(cr, -6, -6, 6, 4, 0.7);
    cairo_restore(cr);
    if (tired) {
        // Three sweat drops step down and to the right, from (150, -60) to (194, -24).
        for (int i = 0; i < 3; ++i) {
            const double x = 150 + i * 22.0;
            const double y = -60 + i * 18.0;
            cairo_new_path(cr);
            cairo_move_to(cr, x, y - 12);
            cairo_curve_to(cr, x + 8, y, x + 6, y + 8, x, y + 8);
            cairo_curve_to(cr, x - 6, y + 8, x - 8, y, x, y - 12);
            FillOutlined(cr, Palette::Sky, 2.0);
        }
    }
}

}  // namespace Media
