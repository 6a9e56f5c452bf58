#pragma once

// The figures of the game drawn whole, each at its sprite's scale with its origin at the sprite's centre (y down),
// so that sheets, scenes, icons and hint bubbles draw the same characters and things.

#include "tools/media/Media_Paint.h"

namespace Media {

// The chocolate hero (actor 46's frame, 116 x 124: body -23..23 across, head top at -55, feet at +57), facing
// right.
struct HeroPose {
    double bob = 0.0;       // the body's lift, pixels up
    double frontLeg = 0.0;  // radians forward from straight down
    double backLeg = 0.0;
    double frontArm = 0.4;  // radians forward from straight down
    double backArm = -0.2;
    double knees = 0.0;  // tuck, 0 straight to 1 fully bent
    double lookX = 1.0;  // where the eyes look, -1..1
    double lookY = 0.0;
    bool blink = false;
    bool openMouth = false;
    bool sad = false;
};
void DrawHero(cairo_t* cr, const HeroPose& pose);

// The hero's blaster (actor 66: grip at the origin, muzzle at +42 to the right, barrel at y +6).
void DrawGun(cairo_t* cr);

// The pudding (actor 58's frame, 140 x 100: caramel top at -28, plate at +44), facing left.
enum class PuddingMood { Awake, Asleep, Surprised, Eating, Chewing, Squashed };
struct PuddingPose {
    PuddingMood mood = PuddingMood::Awake;
    double squash = 0.0;  // > 0 flattens, < 0 stretches, fraction of the height
    double lookX = -1.0;
};
void DrawPudding(cairo_t* cr, const PuddingPose& pose);

// The chocolate key (actor 49: within radius 17).
void DrawKey(cairo_t* cr, double scale = 1.0);
// A chocolate block of side 2 * half.
void DrawChocoBlock(cairo_t* cr, double half);
// A candy lollipop (head radius 46 at y -95, stick to +150).
void DrawLollipop(cairo_t* cr, int expression);  // 0 angry, 1 dizzy, 2 asleep
// The popping gumball (radius 30), wings at `flap` (-1..1), mouth open when shooting.
void DrawGumball(cairo_t* cr, double flap, bool shooting, double swell = 0.0);
// A candy-cane pole with a flag, 150 tall (foot at +75); wave 0..1 sweeps the flag, active colours it.
void DrawCheckpoint(cairo_t* cr, bool active, double wave);
// A row of sugar spikes `width` wide, `height` tall, tips up, base on y = 0.
void DrawSpikes(cairo_t* cr, double width, double height);
// A floor slab (actor 48: 310 x 60 around the origin, icing on top).
void DrawFloorSlab(cairo_t* cr, double halfWidth, double halfHeight, unsigned seed);
// A lollipop tree for backgrounds: trunk from (x, y) up `height`.
void DrawCandyTree(cairo_t* cr, double x, double y, double height, const Colour& candy, double alpha = 1.0);
// The giant pudding (actor 83: 510 x 330), mouth open by `bite` 0..1.
void DrawGigaPudding(cairo_t* cr, double bite, bool tired);

}  // namespace Media

namespace Media {

// A candy landscape filling (0, 0)..(w, h): sky, clouds, far cream mountains, chocolate hills with lollipop trees
// and a near chocolate bank, each layer paler with distance. Tileable sideways when `wrap` is set (its layers
// repeat a whole number of times across the width).
struct LandStyle {
    double horizon = 0.55;  // the far hills' foot, a fraction of the height from the top
    unsigned seed = 1;
    bool wrap = false;
    bool dusk = false;   // evening colours
    bool ground = true;  // the near bank along the bottom
};
void DrawCandyLand(cairo_t* cr, double w, double h, const LandStyle& style);

}  // namespace Media
