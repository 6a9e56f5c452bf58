/*
 * Holds the collision shapes as constant tables and proves their consistency while compiling. Four
 * row tables, sorted by actor, are indexed once into Actors, which gives each actor's range in
 * each table. A lookup goes from the actor through that range to the row whose FrameSpan covers
 * the wanted frame. The index relies on the sorting, and the lookups rely on the index, so the
 * static assertions at the end guard the whole chain: a wrong row stops the build of any source
 * that includes this header.
 */
#pragma once
// The shapes of the game's 104 collision actors as plain rows, with no engine type: the game's builders
// (Sugarloom_CollisionActors.h) make the collision actors from them, and the media tool reads the frame size of
// every sprite sheet from them, so images and collision shapes come from one source.
//
// An actor is a list of animations (in the order of the sprite that uses it: sprite animation a selects actor
// animation a), an animation a list of frames. Every frame holds one bounding rectangle and any number of line
// segments and circles. Rows say which frames they fill by a FrameSpan, so frames that hold the same shapes
// share their rows; the builders still make every frame its own object.
//
// Coordinates are whole pixels in the sprite's own frame: origin at its centre, x right, y up, so a rectangle's
// top is above its bottom. Rectangles read (top, left, right, bottom). A frame's shapes are built in row order.
// Every row kind is ordered by actor; the checks at the end prove that each frame has exactly one rectangle and
// that every shape row fills at least one frame.
//
// User ids tell the game rules what a shape is:
//   0 plain edge (a circle with 0 counts as ground for the player)  1 walkable edge
//   2 chocolate shot, floor underside  4, 11 spikes  5 switch top  6 pudding top  10 pudding body
// (3, a static hazard, appears only in the layers' collision files.)
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>

namespace CollisionActorTable {

// Size of the actor index and upper bound for actor numbers. Raising it without adding animation
// rows fails EveryActorHasFrames, and a row numbered at or above it fails OrderedByActor.
constexpr std::int32_t ActorCount = 104;
// Animation numbers start at 0, so -1 cannot be mistaken for one.
constexpr std::int32_t AnyAnimation = -1;
// Means up to the last frame, however many there are: the largest value passes the upper test for
// each possible frame number.
constexpr std::int32_t LastFrame = std::numeric_limits<std::int32_t>::max();

// The frames a row fills: frames firstFrame..lastFrame of one animation, or of every animation.
struct FrameSpan {
    // The defaults together cover everything, which is why EveryFrame is simply an empty
    // initialiser.
    std::int32_t animation = AnyAnimation;
    std::int32_t firstFrame = 0;
    std::int32_t lastFrame = LastFrame;

    // Both ends are included: Frames(0, 2) covers 0, 1 and 2 but not 3. The span knows nothing of
    // the actor's real animations and frames, so it also says true for frames that do not exist;
    // callers bound both numbers first.
    [[nodiscard]] constexpr bool Covers(std::int32_t animationIndex, std::int32_t frame) const
    {
        return (animation == AnyAnimation || animation == animationIndex) && firstFrame <= frame && frame <= lastFrame;
    }
};

// Every frame of every animation.
inline constexpr FrameSpan EveryFrame{};
// Frames first..last of an actor's only animation.
constexpr FrameSpan Frames(std::int32_t first, std::int32_t last)
{
    // The 0 is the animation number. On an actor with several animations such a span would fill
    // frames of the first one alone.
    return {0, first, last};
}
// Both bounds are included here as well: InAnimation(2, 0, 4) on actor 58 is all five frames of
// puddingSleep, and InAnimation(1, 0, 0) is the single frame of puddingDead.
constexpr FrameSpan InAnimation(std::int32_t animation, std::int32_t first, std::int32_t last)
{
    return {animation, first, last};
}

// Signed, because the origin is the frame's centre and about half of a shape lies on the negative
// side.
struct Point {
    std::int32_t x;
    std::int32_t y;
};

// The order of the fields mixes the axes, which is easy to get wrong in an initialiser. {35, -88,
// 88, -35} reads top 35, left -88, right 88, bottom -35, so it is 176 wide and 70 high.
struct Rect {
    std::int32_t top;
    std::int32_t left;
    std::int32_t right;
    std::int32_t bottom;
};

// One animation of an actor; its name is the sprite animation's, which is also its sheet's file name.
struct AnimationRow {
    // No field holds the animation's number: it is the row's place among the rows of the same
    // actor. Inserting or moving a row renumbers those after it, and the spans given by
    // InAnimation have to follow.
    std::int32_t actor;
    // Rows of different actors may share a name; OneRectanglePerSheet then demands the same
    // rectangle of all of them.
    const char* name;
    // Must be at least 1. It bounds each frame lookup, since a span may reach past the end.
    std::int32_t frameCount;
};

// Carries no user id, unlike the other shapes, and is the one shape that each frame must have
// exactly once.
struct RectangleRow {
    std::int32_t actor;
    FrameSpan frames;
    Rect rect;
};

// A line segment from a to b.
struct SegmentRow {
    std::int32_t actor;
    FrameSpan frames;
    Point a;
    Point b;
    // Set for each segment, so one outline can mix meanings: actor 48 has a walkable top (1),
    // plain sides (0) and an underside of its own (2).
    std::int32_t userId;
};

// Circles may overlap and lie off centre. Actor 1 uses two: radius 32 at x -28 and radius 31 at x
// 29, which together reach from -60 to 60.
struct CircleRow {
    std::int32_t actor;
    FrameSpan frames;
    Point center;
    std::int32_t radius;
    std::int32_t userId;
};

// Animations in actor order, each actor's in its sprite's order.
inline constexpr AnimationRow Animations[] = {
    {0, "Animation1", 2},
    {1, "puddingAlive", 1},
    {2, "selection", 1},
    {3, "settingsButton", 2},
    {4, "creditsButton", 2},
    {5, "quitButton", 2},
    {6, "startButton", 2},
    {7, "confirmation", 1},
    {8, "yesButton", 2},
    {9, "noButton", 2},
    {10, "opacity", 1},
    {11, "pauseCursor0", 4},
    {12, "blackbg", 1},
    {13, "gameOver", 1},
    {14, "restartButton", 2},
    {15, "backgroundWin", 1},
    {16, "indicator", 9},
    {17, "goIndicator", 1},
    {18, "clear", 1},
    {19, "level5", 2},
    {20, "playerVictory", 1},
    {20, "playerHead", 1},
    {21, "settingsBackground", 1},
    {22, "volumeBar", 1},
    {23, "assignment", 1},
    {24, "fullScreenCheckBox", 2},
    {25, "fullScreenText", 1},
    {26, "volslider", 1},
    {27, "exitButton", 1},
    {28, "saveButton", 1},
    {29, "leftChange", 1},
    {30, "rightChange", 1},
    {31, "jumpChange", 1},
    {32, "Animation8", 1},
    {33, "mute", 1},
    {34, "Animation6", 1},
    {35, "pauseMenu0", 2},
    {36, "exitButtonPause0", 2},
    {37, "HUD", 1},
    {38, "resumeButton0", 2},
    {39, "fullscrn2", 1},
    {40, "restartCheckpoint", 2},
    {41, "Animation3", 1},
    {42, "background", 1},
    {43, "CHOCOWALLBLOCK", 1},
    {44, "chocolateBits", 3},
    {45, "leftcover", 1},
    {46, "playerIdle", 1},
    {46, "playerWalk", 4},
    {46, "playerJump", 1},
    {47, "wall", 1},
    {48, "floor", 1},
    {49, "chocoKey", 1},
    {50, "chocoBlock", 1},
    {51, "winBox", 1},
    {52, "switch", 2},
    {53, "PROJECTILE", 1},
    {54, "puddingAlive", 1},
    {54, "puddingDead", 1},
    {55, "rightcover", 1},
    {56, "CHOCOWALL", 4},
    {57, "pipeMaster", 2},
    {58, "puddingAlive", 1},
    {58, "puddingDead", 1},
    {58, "puddingSleep", 5},
    {58, "puddingSurprised", 2},
    {58, "puddingEat", 2},
    {59, "ANOTHERMOVINGPLATFORM", 1},
    {60, "MOVINGPLATFORM", 1},
    {61, "extendVertical", 1},
    {62, "thoughtStart", 2},
    {62, "keyPrompt", 1},
    {62, "puddingTutorial", 4},
    {62, "lollipopTutorial", 1},
    {62, "puddingChase", 2},
    {62, "blockTutorial", 3},
    {62, "droptutorial", 4},
    {62, "poppingTutorial", 2},
    {62, "spikesTutorial", 2},
    {62, "spikeShootTutorial", 2},
    {62, "teleportTutorial", 2},
    {62, "controlsTutorial", 3},
    {63, "tutorialPoint", 1},
    {64, "checkpointInactive", 1},
    {64, "checkpointActive", 6},
    {65, "syruperPointer", 1},
    {66, "playerGun", 1},
    {67, "extendTrap", 1},
    {68, "SPIKES", 1},
    {69, "question", 1},
    {70, "blockin", 1},
    {71, "inlet", 1},
    {72, "outlet", 1},
    {73, "dropTrap", 1},
    {74, "spinPlatform", 2},
    {75, "puddingAlive", 1},
    {75, "puddingDead", 1},
    {75, "puddingSleep", 5},
    {75, "puddingSurprised", 2},
    {76, "blockout", 1},
    {77, "thoughtStart", 2},
    {77, "keyPrompt", 1},
    {77, "puddingTutorial", 4},
    {77, "lollipopTutorial", 1},
    {77, "puddingChase", 2},
    {77, "blockTutorial", 3},
    {77, "droptutorial", 4},
    {77, "poppingTutorial", 2},
    {77, "spikesTutorial", 2},
    {77, "spikeShootTutorial", 2},
    {77, "teleportTutorial", 2},
    {78, "lollipop", 3},
    {79, "POPPINGALIVE", 11},
    {79, "POPPINGDEAD", 1},
    {80, "cubePlatform", 1},
    {81, "level4Spikes", 1},
    {82, "blackBackground", 1},
    {83, "GIGAPUDDING", 1},
    {83, "EATING", 7},
    {83, "gigaTired", 1},
    {84, "shocked", 1},
    {85, "defeatHim", 1},
    {86, "walkAway", 1},
    {87, "whiteBackground", 1},
    {88, "zantraLogo", 1},
    {89, "tessary", 1},
    {90, "corvane", 1},
    {91, "storyIntro2", 1},
    {92, "storyIntro4", 1},
    {93, "storyIntro3", 1},
    {94, "storyIntro5", 1},
    {95, "storyIntro", 1},
    {96, "victoryExit", 1},
    {97, "Animation4", 16},
    {98, "victoryKing", 1},
    {99, "credits", 1},
    {100, "Animation7", 1},
    {101, "puddingSleep", 5},
    {102, "playerIdle", 1},
    {103, "Animation2", 1},
};

// An actor's frames may be split over several rows, even with equal values, as for actor 44. The
// spans must neither overlap nor leave a gap: an extra EveryFrame row for actor 44 would cover its
// frames twice and fail OneRectanglePerFrame. Actors that share an animation name need equal
// values, so a change to puddingAlive has to be made for actors 1, 54, 58 and 75 together.
inline constexpr RectangleRow Rectangles[] = {
    {0, EveryFrame, {384, -512, 512, -384}},
    {1, EveryFrame, {50, -70, 70, -50}},
    {2, EveryFrame, {60, -180, 180, -60}},
    {3, EveryFrame, {25, -130, 130, -25}},
    {4, EveryFrame, {25, -130, 130, -25}},
    {5, EveryFrame, {25, -100, 100, -25}},
    {6, EveryFrame, {25, -125, 100, -25}},
    {7, EveryFrame, {175, -300, 300, -175}},
    {8, EveryFrame, {35, -88, 88, -35}},
    {9, EveryFrame, {35, -88, 88, -35}},
    {10, EveryFrame, {384, -512, 512, -384}},
    {11, EveryFrame, {16, -16, 16, -16}},
    {12, EveryFrame, {32, -32, 32, -32}},
    {13, EveryFrame, {300, -400, 400, -300}},
    {14, EveryFrame, {50, -174, 174, -50}},
    {15, EveryFrame, {384, -512, 512, -384}},
    {16, EveryFrame, {16, -16, 16, -16}},
    {17, EveryFrame, {37, -77, 77, -37}},
    {18, EveryFrame, {76, -101, 101, -76}},
    {19, EveryFrame, {113, -199, 199, -113}},
    {20, EveryFrame, {75, -64, 64, -75}},
    {21, EveryFrame, {310, -414, 414, -310}},
    {22, EveryFrame, {118, -194, 194, -118}},
    {23, EveryFrame, {134, -201, 201, -134}},
    {24, EveryFrame, {5, -49, 15, -49}},
    {25, EveryFrame, {41, -117, 117, -41}},
    {26, EveryFrame, {50, -132, 132, -50}},
    {27, EveryFrame, {41, -139, 139, -41}},
    {28, EveryFrame, {42, -139, 139, -42}},
    {29, EveryFrame, {36, -68, 68, -36}},
    {30, EveryFrame, {35, -67, 67, -35}},
    {31, EveryFrame, {34, -67, 67, -34}},
    {32, EveryFrame, {52, -135, 135, -52}},
    {33, EveryFrame, {50, -75, 75, -50}},
    {34, EveryFrame, {32, -16, 16, -32}},
    {35, EveryFrame, {189, -250, 250, -189}},
    {36, EveryFrame, {35, -88, 88, -35}},
    {37, EveryFrame, {91, -175, 175, -91}},
    {38, EveryFrame, {35, -88, 88, -35}},
    {39, EveryFrame, {33, -94, 95, -34}},
    {40, EveryFrame, {51, -123, 123, -51}},
    {41, EveryFrame, {12, -50, 50, -12}},
    {42, EveryFrame, {640, -1024, 1024, -640}},
    {43, EveryFrame, {162, -120, 120, -162}},
    {44, Frames(0, 1), {12, -12, 12, -12}},
    {44, Frames(2, 2), {12, -12, 12, -12}},
    {45, EveryFrame, {35, -14, 14, -35}},
    {46, EveryFrame, {62, -58, 58, -62}},
    {47, EveryFrame, {95, -35, 35, -95}},
    {48, EveryFrame, {35, -163, 163, -35}},
    {49, EveryFrame, {17, -17, 17, -17}},
    {50, EveryFrame, {37, -37, 37, -37}},
    {51, EveryFrame, {50, -50, 50, -50}},
    {52, Frames(0, 0), {10, -25, 25, -10}},
    {52, Frames(1, 1), {10, -25, 25, -10}},
    {53, EveryFrame, {16, -16, 16, -16}},
    {54, InAnimation(0, 0, 0), {50, -70, 70, -50}},
    {54, InAnimation(1, 0, 0), {50, -70, 70, -50}},
    {55, EveryFrame, {35, -14, 14, -35}},
    {56, Frames(0, 2), {171, -60, 60, -171}},
    {56, Frames(3, 3), {171, -60, 60, -171}},
    {57, EveryFrame, {23, -25, 25, -23}},
    {58, InAnimation(0, 0, 0), {50, -70, 70, -50}},
    {58, InAnimation(1, 0, 0), {50, -70, 70, -50}},
    {58, InAnimation(2, 0, 4), {50, -70, 70, -50}},
    {58, InAnimation(3, 0, 1), {50, -70, 70, -50}},
    {58, InAnimation(4, 0, 1), {50, -70, 70, -50}},
    {59, EveryFrame, {31, -91, 91, -31}},
    {60, EveryFrame, {31, -91, 91, -31}},
    {61, EveryFrame, {35, -163, 163, -35}},
    {62, EveryFrame, {64, -125, 125, -64}},
    {63, EveryFrame, {16, -16, 16, -16}},
    {64, EveryFrame, {75, -42, 42, -75}},
    {65, EveryFrame, {10, -10, 10, -10}},
    {66, EveryFrame, {1, -15, 42, -25}},
    {67, EveryFrame, {35, -163, 163, -35}},
    {68, EveryFrame, {8, -146, 146, -8}},
    {69, EveryFrame, {117, -316, 316, -117}},
    {70, EveryFrame, {5, -25, 25, -50}},
    {71, EveryFrame, {6, -25, 25, -50}},
    {72, EveryFrame, {32, -32, 32, -32}},
    {73, EveryFrame, {25, -200, 200, -25}},
    {74, Frames(0, 0), {17, -150, 150, -17}},
    {74, Frames(1, 1), {17, -150, 150, -17}},
    {75, InAnimation(0, 0, 0), {50, -70, 70, -50}},
    {75, InAnimation(1, 0, 0), {50, -70, 70, -50}},
    {75, InAnimation(2, 0, 4), {50, -70, 70, -50}},
    {75, InAnimation(3, 0, 1), {50, -70, 70, -50}},
    {76, EveryFrame, {32, -32, 32, -32}},
    {77, EveryFrame, {64, -125, 125, -64}},
    {78, EveryFrame, {161, -100, 100, -161}},
    {79, InAnimation(0, 0, 10), {33, -34, 34, -33}},
    {79, InAnimation(1, 0, 0), {33, -34, 34, -33}},
    {80, EveryFrame, {35, -35, 35, -35}},
    {81, EveryFrame, {8, -146, 146, -8}},
    {82, EveryFrame, {32, -32, 32, -32}},
    {83, InAnimation(0, 0, 0), {165, -255, 255, -165}},
    {83, InAnimation(1, 0, 6), {165, -255, 255, -165}},
    {83, InAnimation(2, 0, 0), {165, -255, 255, -165}},
    {84, EveryFrame, {50, -50, 50, -50}},
    {85, EveryFrame, {55, -110, 110, -56}},
    {86, EveryFrame, {55, -110, 110, -56}},
    {87, EveryFrame, {32, -32, 32, -32}},
    {88, EveryFrame, {90, -400, 400, -90}},
    {89, EveryFrame, {222, -762, 762, -222}},
    {90, EveryFrame, {120, -325, 325, -120}},
    {91, EveryFrame, {318, -305, 305, -318}},
    {92, EveryFrame, {310, -228, 228, -310}},
    {93, EveryFrame, {306, -402, 402, -306}},
    {94, EveryFrame, {286, -481, 481, -286}},
    {95, EveryFrame, {336, -424, 424, -336}},
    {96, EveryFrame, {300, -400, 400, -300}},
    {97, EveryFrame, {39, -347, 347, -39}},
    {98, EveryFrame, {323, -236, 236, -323}},
    {99, EveryFrame, {294, -281, 281, -294}},
    {100, EveryFrame, {75, -250, 250, -75}},
    {101, EveryFrame, {50, -70, 70, -50}},
    {102, EveryFrame, {62, -58, 58, -62}},
    {103, EveryFrame, {75, -250, 250, -75}},
};

// Actors without segments are simply absent and get an empty range. Frames of one actor may
// differ: actor 56 has four edges in frames 0 to 2 and none in frame 3, and actor 52 has its
// segments in frame 0 alone, so its other frame keeps only the rectangle. A closed box takes four
// rows, as for actor 80: top, left, right, bottom.
inline constexpr SegmentRow Segments[] = {
    {1, EveryFrame, {-50, 28}, {50, 28}, 6},
    {43, EveryFrame, {-95, 162}, {95, 162}, 1},
    {43, EveryFrame, {96, 162}, {96, -162}, 0},
    {43, EveryFrame, {-96, -162}, {-96, 162}, 0},
    {43, EveryFrame, {95, -162}, {-96, -162}, 0},
    {44, Frames(2, 2), {-10, 11}, {12, 11}, 1},
    {45, EveryFrame, {-13, 30}, {12, 30}, 1},
    {45, EveryFrame, {-13, -29}, {-13, 30}, 1},
    {45, EveryFrame, {12, -29}, {-13, -29}, 1},
    {46, EveryFrame, {-23, 55}, {23, 55}, 0},
    {46, EveryFrame, {-23, -35}, {-23, 55}, 0},
    {46, EveryFrame, {23, 55}, {23, -35}, 0},
    {47, EveryFrame, {-26, 89}, {26, 89}, 1},
    {47, EveryFrame, {-28, -87}, {-28, 89}, 0},
    {47, EveryFrame, {27, 89}, {27, -87}, 0},
    {47, EveryFrame, {26, -87}, {-26, -87}, 0},
    {48, EveryFrame, {-154, 30}, {156, 30}, 1},
    {48, EveryFrame, {-155, -30}, {-155, 30}, 0},
    {48, EveryFrame, {157, 30}, {157, -30}, 0},
    {48, EveryFrame, {156, -30}, {-154, -30}, 2},
    {50, EveryFrame, {-36, 36}, {36, 36}, 1},
    {50, EveryFrame, {-36, -36}, {-36, 36}, 0},
    {50, EveryFrame, {36, 36}, {36, -36}, 0},
    {50, EveryFrame, {36, -36}, {-36, -36}, 0},
    {52, Frames(0, 0), {-12, 2}, {10, 2}, 5},
    {52, Frames(0, 0), {20, -1}, {20, -9}, 0},
    {52, Frames(0, 0), {-22, -10}, {-22, -1}, 0},
    {54, InAnimation(0, 0, 0), {-50, 28}, {50, 28}, 6},
    {54, InAnimation(1, 0, 0), {-66, -38}, {-48, 28}, 0},
    {54, InAnimation(1, 0, 0), {-47, 28}, {49, 28}, 6},
    {54, InAnimation(1, 0, 0), {48, 28}, {66, -36}, 0},
    {54, InAnimation(1, 0, 0), {66, -37}, {-65, -38}, 0},
    {55, EveryFrame, {-10, 31}, {9, 31}, 1},
    {55, EveryFrame, {-10, -30}, {-10, 31}, 0},
    {55, EveryFrame, {9, 31}, {9, -30}, 1},
    {55, EveryFrame, {9, -30}, {-10, -30}, 1},
    {56, Frames(0, 2), {-15, 171}, {17, 171}, 0},
    {56, Frames(0, 2), {-15, -171}, {-15, 171}, 0},
    {56, Frames(0, 2), {17, 171}, {17, -171}, 0},
    {56, Frames(0, 2), {17, -171}, {-15, -171}, 0},
    {58, InAnimation(0, 0, 0), {-50, 28}, {50, 28}, 6},
    {58, InAnimation(1, 0, 0), {-66, -38}, {-48, 28}, 0},
    {58, InAnimation(1, 0, 0), {-47, 28}, {49, 28}, 6},
    {58, InAnimation(1, 0, 0), {48, 28}, {66, -36}, 0},
    {58, InAnimation(1, 0, 0), {66, -37}, {-65, -38}, 0},
    {58, InAnimation(2, 0, 4), {-66, -38}, {-48, 28}, 0},
    {58, InAnimation(2, 0, 4), {-47, 28}, {49, 28}, 6},
    {58, InAnimation(2, 0, 4), {48, 28}, {66, -36}, 0},
    {58, InAnimation(2, 0, 4), {66, -37}, {65, -38}, 0},
    {58, InAnimation(3, 0, 1), {-66, -38}, {-48, 28}, 0},
    {58, InAnimation(3, 0, 1), {-47, 28}, {49, 28}, 6},
    {58, InAnimation(3, 0, 1), {48, 28}, {66, -36}, 0},
    {58, InAnimation(3, 0, 1), {66, -37}, {65, -38}, 0},
    {58, InAnimation(4, 0, 1), {-50, 28}, {50, 28}, 6},
    {59, EveryFrame, {-85, 31}, {85, 31}, 1},
    {59, EveryFrame, {90, 30}, {90, -30}, 0},
    {59, EveryFrame, {90, -30}, {-90, -30}, 1},
    {59, EveryFrame, {-90, -30}, {-90, 30}, 0},
    {60, EveryFrame, {-90, 31}, {90, 31}, 1},
    {60, EveryFrame, {90, 30}, {90, -30}, 0},
    {60, EveryFrame, {90, -30}, {-90, -30}, 1},
    {60, EveryFrame, {-90, -30}, {-90, 30}, 0},
    {61, EveryFrame, {-153, 29}, {155, 29}, 0},
    {61, EveryFrame, {-153, -29}, {-153, 29}, 0},
    {61, EveryFrame, {155, 29}, {155, -29}, 0},
    {61, EveryFrame, {155, -29}, {-153, -29}, 0},
    {67, EveryFrame, {-154, 30}, {156, 30}, 1},
    {67, EveryFrame, {-154, -30}, {-154, 30}, 1},
    {67, EveryFrame, {156, 30}, {156, -30}, 1},
    {67, EveryFrame, {156, -30}, {-154, -30}, 1},
    {68, EveryFrame, {-146, -4}, {146, -4}, 4},
    {73, EveryFrame, {-200, 25}, {199, 25}, 1},
    {73, EveryFrame, {-200, -24}, {-200, 25}, 0},
    {73, EveryFrame, {199, 25}, {199, -24}, 0},
    {73, EveryFrame, {199, -24}, {-200, -24}, 0},
    {74, Frames(0, 0), {-143, 9}, {142, 9}, 0},
    {74, Frames(0, 0), {-143, -8}, {-143, 9}, 0},
    {74, Frames(0, 0), {142, 9}, {142, -8}, 0},
    {74, Frames(0, 0), {142, -8}, {-143, -8}, 0},
    {74, Frames(1, 1), {-143, 9}, {142, 9}, 1},
    {74, Frames(1, 1), {-143, -8}, {-143, 9}, 0},
    {74, Frames(1, 1), {142, 9}, {142, -8}, 0},
    {74, Frames(1, 1), {142, -8}, {-143, -8}, 0},
    {75, InAnimation(0, 0, 0), {-50, 28}, {50, 28}, 6},
    {75, InAnimation(1, 0, 0), {-66, -38}, {-48, 28}, 0},
    {75, InAnimation(1, 0, 0), {-47, 28}, {49, 28}, 6},
    {75, InAnimation(1, 0, 0), {48, 28}, {66, -36}, 0},
    {75, InAnimation(1, 0, 0), {66, -37}, {-65, -38}, 0},
    {75, InAnimation(2, 0, 4), {-66, -38}, {-48, 28}, 0},
    {75, InAnimation(2, 0, 4), {-47, 28}, {49, 28}, 6},
    {75, InAnimation(2, 0, 4), {48, 28}, {66, -36}, 0},
    {75, InAnimation(2, 0, 4), {66, -37}, {65, -38}, 0},
    {75, InAnimation(3, 0, 1), {-66, -38}, {-48, 28}, 0},
    {75, InAnimation(3, 0, 1), {-47, 28}, {49, 28}, 6},
    {75, InAnimation(3, 0, 1), {48, 28}, {66, -36}, 0},
    {75, InAnimation(3, 0, 1), {66, -37}, {65, -38}, 0},
    {78, EveryFrame, {-10, -125}, {-10, 50}, 1},
    {78, EveryFrame, {11, 50}, {11, -125}, 1},
    {80, EveryFrame, {-31, 29}, {31, 29}, 1},
    {80, EveryFrame, {-31, -29}, {-31, 29}, 0},
    {80, EveryFrame, {31, 29}, {31, -29}, 0},
    {80, EveryFrame, {31, -29}, {-31, -29}, 1},
    {81, EveryFrame, {-146, 8}, {146, 8}, 11},
    {101, EveryFrame, {-66, -38}, {-48, 28}, 0},
    {101, EveryFrame, {-47, 28}, {49, 28}, 6},
    {101, EveryFrame, {48, 28}, {66, -36}, 0},
    {101, EveryFrame, {66, -37}, {65, -38}, 0},
    {102, EveryFrame, {-23, 55}, {23, 55}, 0},
    {102, EveryFrame, {-23, -35}, {-23, 55}, 0},
    {102, EveryFrame, {23, 55}, {23, -35}, 0},
};

// A frame may change from one kind of shape to another: actor 44 is a circle with id 2 in frames 0
// and 1, and in frame 2 a walkable segment from the table above. Actor 83 has a separate pair for
// each of its animations because centres and radii shift between them.
inline constexpr CircleRow Circles[] = {
    {1, EveryFrame, {-28, -6}, 32, 10},
    {1, EveryFrame, {29, -6}, 31, 10},
    {44, Frames(0, 1), {0, 0}, 12, 2},
    {46, EveryFrame, {0, -33}, 24, 0},
    {49, EveryFrame, {0, 0}, 17, 0},
    {51, EveryFrame, {0, 0}, 50, 0},
    {53, EveryFrame, {1, 1}, 7, 0},
    {54, InAnimation(0, 0, 0), {-28, -6}, 32, 10},
    {54, InAnimation(0, 0, 0), {29, -6}, 31, 10},
    {58, InAnimation(0, 0, 0), {-28, -6}, 32, 10},
    {58, InAnimation(0, 0, 0), {29, -6}, 31, 10},
    {58, InAnimation(4, 0, 1), {-28, -6}, 32, 10},
    {58, InAnimation(4, 0, 1), {29, -6}, 31, 10},
    {75, InAnimation(0, 0, 0), {-28, -6}, 32, 10},
    {75, InAnimation(0, 0, 0), {29, -6}, 31, 10},
    {78, EveryFrame, {0, 95}, 46, 0},
    {78, EveryFrame, {0, -138}, 10, 0},
    {79, InAnimation(0, 0, 10), {0, 0}, 32, 0},
    {79, InAnimation(1, 0, 0), {-1, 0}, 31, 0},
    {83, InAnimation(0, 0, 0), {-94, -25}, 120, 0},
    {83, InAnimation(0, 0, 0), {103, -25}, 113, 0},
    {83, InAnimation(1, 0, 6), {-95, -30}, 123, 0},
    {83, InAnimation(1, 0, 6), {98, -32}, 124, 0},
    {83, InAnimation(2, 0, 0), {-96, -31}, 124, 0},
    {83, InAnimation(2, 0, 0), {104, -32}, 115, 0},
    {102, EveryFrame, {0, -33}, 24, 0},
};

// Counts animations over all actors, so it is larger than ActorCount; actor 62 alone has twelve.
// It is signed to match the loop variables that run up to it.
constexpr std::int32_t AnimationRowCount = static_cast<std::int32_t>(std::size(Animations));

// The rows of one actor in each row kind: [first, first + count).
struct RowRange {
    // For an actor without rows, count is 0 and first is merely the place where its rows would
    // stand, possibly one past the end of the table. Read first only together with count.
    std::int32_t first = 0;
    std::int32_t count = 0;
};

// IndexActors fills these by position in braces, so the order of the members and the order of the
// RangeOf calls there must stay the same.
struct ActorRows {
    RowRange animations;
    RowRange rectangles;
    RowRange segments;
    RowRange circles;
};

namespace Detail {

// Finds an actor's rows in two steps: skip the smaller actor numbers, then count the equal ones.
// In Segments, actor 43 comes after the single row of actor 1, so its range is first 1, count 4;
// actor 2 has no rows and gets first 1, count 0. This works only on sorted rows, because a row of
// the same actor further down would be left out without a sign; OrderedByActor rules that out.
template <typename Row, std::size_t N>
constexpr RowRange RangeOf(const Row (&rows)[N], std::int32_t actor)
{
    RowRange range;
    std::int32_t i = 0;
    // The bound is tested before the row is read, here and in the second loop, so an actor after
    // the last row ends at N without reading past the table.
    while (i < static_cast<std::int32_t>(N) && rows[i].actor < actor)
        ++i;
    range.first = i;
    while (i < static_cast<std::int32_t>(N) && rows[i].actor == actor)
        ++i;
    range.count = i - range.first;
    return range;
}

// Scans each table from its start for each actor, which costs nothing at run time because the
// result initialises a constexpr array.
constexpr std::array<ActorRows, ActorCount> IndexActors()
{
    std::array<ActorRows, ActorCount> index{};
    for (std::int32_t actor = 0; actor < ActorCount; ++actor) {
        index[static_cast<std::size_t>(actor)] = {RangeOf(Animations, actor), RangeOf(Rectangles, actor),
                                                  RangeOf(Segments, actor), RangeOf(Circles, actor)};
    }
    return index;
}

}  // namespace Detail

// Where each actor's rows lie, by actor index.
inline constexpr std::array<ActorRows, ActorCount> Actors = Detail::IndexActors();

// The row of Rectangles that fills frame `frame` of animation `animation` of `actor`; -1 when there is no such
// frame.
constexpr std::int32_t FindRectangleRow(std::int32_t actor, std::int32_t animation, std::int32_t frame)
{
    // Must come before the array access below, which does no checking of its own.
    if (actor < 0 || actor >= ActorCount)
        return -1;
    const ActorRows& rows = Actors[static_cast<std::size_t>(actor)];
    // The order of the tests matters: the animation number has to be known to lie in the actor's
    // range before it is added to first to reach the row in Animations. For actor 58, animation 2
    // has five frames, so frame 4 passes and frame 5 gives -1.
    if (animation < 0 || animation >= rows.animations.count || frame < 0 ||
        frame >= Animations[rows.animations.first + animation].frameCount)
        return -1;
    // The result is an index into the whole Rectangles table, not one counted within the actor.
    // For actor 56, frame 3, the row with Frames(0, 2) does not cover the frame and the next one,
    // Frames(3, 3), does.
    for (std::int32_t i = rows.rectangles.first; i < rows.rectangles.first + rows.rectangles.count; ++i) {
        if (Rectangles[i].frames.Covers(animation, frame))
            return i;
    }
    // With the checks below fulfilled, an existing frame has found its row by now. The line
    // matters while the checks themselves are evaluated on a table with a gap.
    return -1;
}

// The rectangle of that frame; null when there is no such frame.
constexpr const Rect* FindRectangle(std::int32_t actor, std::int32_t animation, std::int32_t frame)
{
    // The pointer leads into the constant table, so it stays valid for the whole run and is not to
    // be freed.
    const std::int32_t row = FindRectangleRow(actor, animation, frame);
    return row < 0 ? nullptr : &Rectangles[row].rect;
}

// ---- Checks of the rows, at compile time ----

namespace Detail {

// Tests the range of the actor numbers as well as their order. The range keeps Actors[row.actor]
// within bounds in the checks that follow, and the order is what RangeOf depends on. Equal
// neighbours pass, since an actor may have several rows.
template <typename Row, std::size_t N>
constexpr bool OrderedByActor(const Row (&rows)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        // The test i > 0 comes first so that the first row is not compared with one before the
        // table.
        if (rows[i].actor < 0 || rows[i].actor >= ActorCount || (i > 0 && rows[i].actor < rows[i - 1].actor))
            return false;
    }
    return true;
}

// Every actor has an animation, and every animation a frame.
constexpr bool EveryActorHasFrames()
{
    for (const ActorRows& rows : Actors) {
        // A count of 0 means that an actor number was skipped in Animations.
        if (rows.animations.count == 0)
            return false;
    }
    for (const AnimationRow& row : Animations) {
        // Without this, an animation with no frames would pass the other checks unnoticed, because
        // their frame loops would not run for it.
        if (row.frameCount <= 0)
            return false;
    }
    return true;
}

// Exactly one rectangle row fills each frame.
constexpr bool OneRectanglePerFrame()
{
    // Counts the covering rows itself and does not use FindRectangleRow, which stops at the first
    // match and would hide a second one.
    for (std::int32_t actor = 0; actor < ActorCount; ++actor) {
        const ActorRows& rows = Actors[static_cast<std::size_t>(actor)];
        for (std::int32_t a = 0; a < rows.animations.count; ++a) {
            for (std::int32_t f = 0; f < Animations[rows.animations.first + a].frameCount; ++f) {
                std::int32_t covering = 0;
                // Here a and f come from the actor's real animations and frame counts, so a span
                // that runs on to LastFrame counts once for each existing frame.
                for (std::int32_t i = rows.rectangles.first; i < rows.rectangles.first + rows.rectangles.count; ++i)
                    covering += Rectangles[i].frames.Covers(a, f) ? 1 : 0;
                // A count of 0 is a gap between spans, 2 or more an overlap; either one fails the
                // build.
                if (covering != 1)
                    return false;
            }
        }
    }
    return true;
}

// A row that fills no frame of its actor is a mistake in the span.
template <typename Row, std::size_t N>
constexpr bool EveryRowFillsAFrame(const Row (&rows)[N])
{
    for (const Row& row : rows) {
        const ActorRows& actor = Actors[static_cast<std::size_t>(row.actor)];
        bool fills = false;
        // A span whose end lies before its start covers nothing, so it is refused at once.
        if (row.frames.lastFrame < row.frames.firstFrame)
            return false;
        // A row meant for any animation needs just one that it fills, so the search ends at the
        // first hit.
        for (std::int32_t a = 0; a < actor.animations.count && !fills; ++a) {
            const std::int32_t frames = Animations[actor.animations.first + a].frameCount;
            // Testing the first frame is enough: if that frame exists, the row fills at least it,
            // and the end of the span may lie beyond the animation. A segment for actor 52 with
            // Frames(2, 2) would fail, since its animation has two frames and 2 < 2 is false.
            fills = row.frames.Covers(a, row.frames.firstFrame) && row.frames.firstFrame < frames;
        }
        if (!fills)
            return false;
    }
    return true;
}

// Compares characters, because equal string literals need not share an address and the standard
// strcmp is not usable in constant expressions.
constexpr bool SameText(const char* a, const char* b)
{
    // The loop needs no test for the end of b: if b ends first, its null differs from the
    // character in a and the loop stops. The last comparison is then true only when both strings
    // ended together, so credits and creditsButton differ at the null against the B.
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr bool SameRect(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.right == b.right && a.bottom == b.bottom;
}

// A sprite sheet has one frame size, so all frames of all animations of one name have the same rectangle.
constexpr bool OneRectanglePerSheet()
{
    // Takes each animation row in turn and compares the frames of all rows with the same name, its
    // own included. puddingSleep, for example, stands under actors 58, 75 and 101, and all fifteen
    // frames must agree.
    for (std::int32_t i = 0; i < AnimationRowCount; ++i) {
        std::int32_t first = -1;
        for (std::int32_t j = 0; j < AnimationRowCount; ++j) {
            if (!SameText(Animations[i].name, Animations[j].name))
                continue;
            const std::int32_t actor = Animations[j].actor;
            // Turns the position in the whole table into the actor's own animation number, which
            // FindRectangleRow expects; an actor's second row gives 1.
            const std::int32_t animation = j - Actors[static_cast<std::size_t>(actor)].animations.first;
            for (std::int32_t f = 0; f < Animations[j].frameCount; ++f) {
                const std::int32_t row = FindRectangleRow(actor, animation, f);
                // The first frame met sets the rectangle that the others are measured against.
                if (first < 0)
                    first = row;
                // The test for a negative row comes first, so neither table access happens when a
                // frame has no rectangle; in that case first may be -1 as well.
                if (row < 0 || !SameRect(Rectangles[row].rect, Rectangles[first].rect))
                    return false;
            }
        }
    }
    return true;
}

}  // namespace Detail

// The other checks read Actors, whose ranges are right only for sorted rows, so when several
// assertions fail, start with this one.
static_assert(Detail::OrderedByActor(Animations) && Detail::OrderedByActor(Rectangles) &&
                  Detail::OrderedByActor(Segments) && Detail::OrderedByActor(Circles),
              "rows are ordered by actor");
static_assert(Detail::EveryActorHasFrames(), "every actor has animations, every animation frames");
static_assert(Detail::OneRectanglePerFrame(), "every frame has exactly one rectangle");
// Catches a span that names an animation or a first frame its actor does not have; such a shape
// would otherwise vanish without a sign.
static_assert(Detail::EveryRowFillsAFrame(Segments) && Detail::EveryRowFillsAFrame(Circles),
              "every shape row fills a frame");
// This is what lets a single frame size be read for a sheet from any of the actors that use its
// name.
static_assert(Detail::OneRectanglePerSheet(), "an animation name has one frame size");

}  // namespace CollisionActorTable
