// Stage 4's opening and its spike field, played on its real content through the game's level factory, frame by
// frame with the keys, pointer and buttons a player would use; the same inputs at the same frames as the scripted
// play tests/plays/stage4_route.play. The ground at the start ends at x 351; beyond it the floor is spike strips,
// two sleeping puddings lie on them, the popping enemy hovers at (1054, 47), and the next floor starts at x 2376.
// The player runs off the ground growing a chocolate block beside it, bounces high off the puddings, lets the block
// go at the height of the bounce and lands on it where it rests on the spikes. From there it shoots the popping
// enemy down, holds off its burst with more shots, and then crosses the spikes on blocks it grows beside itself,
// drops and walks onto one at a time, to the floor. Off that floor's end a sleeping pudding throws it onto the raised
// floor at (3153, 32). Beyond it a column of walls stands too high for a jump; the player builds a staircase of four
// blocks beside it and jumps from the last over the column onto the floor beyond. There one shot presses the switch
// on the column's left face, and the door under the column rises; the player pushes a grown block off the floor's
// end, follows it down onto the spikes, carries the next block under the risen door and walks under it onto that.
// Three more blocks and a step on the third take it up onto the block where the lollipop enemy stands; shots lay
// the lollipop over, across to the next floor, and the player walks over it onto that floor. Four blocks on the
// spikes and a step of two more take it onto the column at x 5706, to the second checkpoint. Beyond it blocks carry
// it over the sleeping pudding at x 6175 without waking it, and three more and a step of two onto the column at
// x 6760; from there shots bounced off the pudding on the floor beyond press the switch between the walls, the
// platform next to the column sinks, and the player walks along the corridor under that floor. Off its end the
// pudding there throws the player high with a block it grows on the way and lands on, out of the next popping
// enemy's sight; once the pudding sleeps again, lobs from there take that enemy down. Four blocks and three steps
// lift the player high enough that its shots press the switch hovering on the next column, and the door beyond rises.
// Down on blocks under that column, a step short of the wall under the door, and from it over the wall's top while
// held fire takes down the popping enemy over the third checkpoint; the player lands by its flag. From there up the
// cubes, down on blocks on the spikes, one sent through the teleporter to lock the turning platform level, back up a
// staircase of two blocks, across the locked platform and into the pit onto the goal box: the stage is won.

#include "Stage4Play.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "game/enemies/Sugarloom_lollipopEnemy.h"
#include "game/enemies/Sugarloom_poppingEnemy.h"
#include "game/enemies/Sugarloom_puddingEnemy.h"
#include "game/mechanisms/Sugarloom_chocoDoorClass.h"
#include "game/mechanisms/Sugarloom_switchSprite.h"
#include "game/player/Sugarloom_playerClass.h"
#include "input/Input_KeyCodes.h"
#include "platform/PAL_Random.h"
#include "window/PAL_Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Stage4Play::Control;
using Stage4Play::Held;
using Stage4Play::PointerMove;
using namespace Stage4Play::Places;

constexpr float StartGroundEndX = 351.0f;
constexpr float FirstPuddingX = 422.0f;
constexpr float SecondPuddingX = 552.0f;
// The floor #86 at (2530, -180), whose top lies 30 above its centre from x 2376 to 2686, and the raised floor #37 at
// (3153, 32) from x 2999 to 3309; the player stands 57 above a floor's top. The pudding #90 lies between them.
constexpr float NextFloorStartX = 2376.0f;
constexpr float NextFloorEndX = 2686.0f;
constexpr float StandingOnNextFloorY = -180.0f + 30.0f + 57.0f;
constexpr float ThirdPuddingX = 2757.0f;
constexpr float RaisedFloorStartX = 2999.0f;
constexpr float RaisedFloorEndX = 3309.0f;
constexpr float StandingOnRaisedFloorY = 32.0f + 30.0f + 57.0f;
// Beyond it the walls #102 and #104 make a column at x 3482 from x 3454 to 3509, up to y 434, on the left end of
// the floor #38 at (3608, 70), whose top lies at y 100 and which ends at x 3763.
constexpr float ColumnLeftX = 3454.0f;
constexpr float ColumnRightX = 3509.0f;
constexpr float ColumnTopY = 434.0f;
constexpr float FloorBeyondEndX = 3763.0f;
constexpr float StandingBeyondColumnY = 70.0f + 30.0f + 57.0f;
// The switch #39 at (4049, 352) faces left from the walls above the door #43 at (4083, -21), whose sides stand at
// x 4068 and 4100; opened, the door rises 250 units, its bottom from y -192 to 58.
constexpr float DoorStartY = -21.0f;
constexpr float DoorRightX = 4100.0f;
constexpr float PlayerHalfWidth = 23.0f;
// The block #47 at (4576, -4), from x 4545 to 4607 with its top at y 25, carries the lollipop enemy #46 at
// (4596, 174); the floor #48 at (5003, -4) runs from x 4849 to 5159, its top at y 26.
constexpr float CubeLeftX = 4545.0f;
constexpr float CubeTopY = 25.0f;
constexpr float LollipopX = 4596.0f;
constexpr float FloorPastLollipopStartX = 4849.0f;
constexpr float FloorPastLollipopEndX = 5159.0f;
constexpr float StandingPastLollipopY = -4.0f + 30.0f + 57.0f;
// The walls #109 and #113 make a column at x 5706 from x 5678 to 5733, its top at y 110 (the wall's top segment
// lies 89 above its centre at y 21); the second checkpoint flag #94 stands on it at (5710, 180).
constexpr float CheckpointColumnLeftX = 5678.0f;
constexpr float CheckpointColumnRightX = 5733.0f;
constexpr float CheckpointColumnTopY = 21.0f + 89.0f;
// Beyond it the pudding #55 sleeps on the spikes at (6175, -157); a block resting on it lies 66 above one resting on
// the spikes.
constexpr float SpikePuddingX = 6175.0f;
constexpr float BlockOnPuddingY = BlockOnSpikesY + 66.0f;
// The walls #105 and #106 make a column at x 6760 from x 6732 to 6787, its top at y 93, where the platform #56 starts.
constexpr float SwitchColumnLeftX = 6732.0f;
constexpr float SwitchColumnRightX = 6787.0f;
constexpr float SwitchColumnTopY = 93.0f;
// The platform #56 at y 63 sinks 196 units when the switch #61 at (7319, 227) is pressed, and joins the platform
// #65, whose top lies at y -104, into a corridor under the floor #62 (its bottom at y 33) that ends at x 7405. The
// walls over that floor shut the way on above it from x 7327.
constexpr float SinkingPlatformY = 63.0f;
constexpr float SinkDepth = 196.0f;
constexpr float CorridorWallsRightX = 7327.0f;
// Beyond the corridor's end a pudding sleeps on the spikes at (7480, -156), and a second popping enemy hovers at
// (8024, 24). The switch "switchLevel4_3" hovers on the left face of the wall column at x 8200, above y 235; it raises
// the door "chocoDoorLevel4_2" at (8555, 203).
constexpr float CorridorPuddingX = 7480.0f;
constexpr float SecondEnemyX = 8024.0f;
constexpr float SecondEnemyY = 24.0f;
constexpr float HoveringSwitchY = 235.0f;
constexpr float DoorHalfHeight = 171.0f;
constexpr float HoveringSwitchColumnLeftX = 8172.0f;
constexpr float HoveringSwitchColumnRightX = 8227.0f;
// Under that door the wall #121 from x 8526 to 8581 ends at y 33; beyond it the platform #74 (top -244) carries the
// third checkpoint flag at x 8791, under the popping enemy at (8782, 108).
constexpr float DoorWallLeftX = 8526.0f;
constexpr float DoorWallRightX = 8581.0f;
constexpr float DoorWallTopY = 33.0f;
constexpr float StandingOnCheckpointPlatformY = -244.0f + 57.0f;
constexpr float ThirdEnemyX = 8782.0f;
// Beyond the platforms the sleeping pudding, then the cubes (9376, -176) … (9776, 25), 62 wide, each higher than the
// last. Pressed against a cube's left face from the one below, the player rests on that one's corner: against the top
// cube's face (x 9745) at (9721, 49.5), its foot on the corner of the cube whose top lies at y 2.
constexpr float FirstCubeLeftX = 9345.0f;
constexpr float TopCubeFaceRestX = 9721.0f;
constexpr float TopCubeFaceRestY = 49.5f;
constexpr float TopCubeLeftX = 9745.0f;
constexpr float TopCubeRightX = 9807.0f;
constexpr float StandingOnTopCubeY = 54.0f + 57.0f;
// The route's inputs; tests/plays/stage4_route.play holds the same at the same frames.
const std::vector<PointerMove> Pointer = {
    {150, 900, 300},    // right of and above the player: blocks grow on its right
    {386, 656, 280},    // at the popping enemy, seen from the first block
    {2935, 690, 0},     // high right: a shot from the floor beyond the column lobs onto the switch
    {3214, 720, 200},   // right of and above the player again
    {3735, 592, 0},     // at the lollipop's head, from the step left of its block
    {5140, 720, 200},   // right of and above the player, on the column
    {7200, 750, 75},    // up-right: shots lob onto the pudding beyond the platform, which bounces them at the switch
    {7681, 720, 200},   // right of and above the player again
    {7948, 1000, 0},    // high right: lobs from out of the popping enemy's sight come down on it
    {8230, 720, 200},   // right of and above the player again
    {9325, 570, 40},    // up-right at the hovering switch, from the third step
    {10126, 904, 183},  // at the popping enemy over the third checkpoint
};
const std::vector<Held> Route = {
    // Run off the ground growing a block, let it go high over the puddings and stop over it.
    {100, 385, Control::Walk},
    {200, 330, Control::Block},
    // Shoot the popping enemy down from the first block, step to its right edge and grow the next block; shoot the
    // enemy's burst out of the air.
    {388, 441, Control::Fire},
    {441, 450, Control::Walk},
    {464, 526, Control::Block},
    {535, 650, Control::Fire},
    // Then block after block to the floor at x 2376: grow one beside the player while walking onto the last (short
    // steps where it stops against the gap), let it go, and wait for it to fall before growing the next.
    {656, 684, Control::Walk},
    // Then block after block to the floor at x 2376: grow one beside the player while walking onto the last (short
    // steps where it stops against the gap), let it go, and wait for it to fall before growing the next.
    {656, 718, Control::Block},
    {739, 767, Control::Walk},
    {746, 808, Control::Block},
    {829, 859, Control::Walk},
    {836, 898, Control::Block},
    {919, 947, Control::Walk},
    {926, 988, Control::Block},
    {949, 952, Control::Walk},
    {954, 955, Control::Walk},
    {957, 958, Control::Walk},
    {960, 961, Control::Walk},
    {1009, 1031, Control::Walk},
    {1016, 1078, Control::Block},
    {1034, 1037, Control::Walk},
    {1038, 1040, Control::Walk},
    {1042, 1043, Control::Walk},
    {1044, 1045, Control::Walk},
    {1099, 1122, Control::Walk},
    {1106, 1168, Control::Block},
    {1125, 1128, Control::Walk},
    {1130, 1132, Control::Walk},
    {1134, 1135, Control::Walk},
    {1137, 1138, Control::Walk},
    {1189, 1211, Control::Walk},
    {1196, 1258, Control::Block},
    {1214, 1217, Control::Walk},
    {1219, 1220, Control::Walk},
    {1222, 1223, Control::Walk},
    {1225, 1226, Control::Walk},
    {1279, 1301, Control::Walk},
    {1286, 1348, Control::Block},
    {1302, 1306, Control::Walk},
    {1308, 1310, Control::Walk},
    {1312, 1313, Control::Walk},
    {1315, 1316, Control::Walk},
    {1317, 1318, Control::Walk},
    {1319, 1320, Control::Walk},
    {1369, 1396, Control::Walk},
    {1376, 1438, Control::Block},
    {1459, 1487, Control::Walk},
    {1466, 1528, Control::Block},
    {1549, 1576, Control::Walk},
    {1556, 1618, Control::Block},
    {1639, 1667, Control::Walk},
    {1646, 1708, Control::Block},
    {1729, 1752, Control::Walk},
    {1736, 1798, Control::Block},
    {1756, 1758, Control::Walk},
    {1760, 1761, Control::Walk},
    {1762, 1763, Control::Walk},
    {1764, 1765, Control::Walk},
    {1819, 1845, Control::Walk},
    {1826, 1888, Control::Block},
    {1909, 1944, Control::Walk},
    // Run on along the floor and jump off its end onto the pudding, which throws the player onto the raised floor.
    {1966, 2170, Control::Walk},
    {2016, 2018, Control::Jump},
    // A staircase of four blocks beside the wall column: walk on growing the first and let it go near the raised
    // floor's end, jump onto it; then each time step back growing the next, which falls onto the right edge of the
    // last, jump straight up and walk right only once above the next block's side.
    {2191, 2211, Control::Walk},
    {2191, 2256, Control::Block},
    {2277, 2284, Control::Walk},
    {2281, 2283, Control::Jump},
    {2340, 2405, Control::Block},
    {2345, 2356, Control::Back},
    {2421, 2424, Control::Back},
    {2430, 2432, Control::Jump},
    {2444, 2446, Control::Walk},
    {2500, 2565, Control::Block},
    {2581, 2583, Control::Jump},
    {2597, 2599, Control::Walk},
    {2682, 2687, Control::Back},
    {2692, 2757, Control::Block},
    {2773, 2775, Control::Jump},
    {2787, 2789, Control::Walk},
    // From the fourth block straight up, and right once above the column's top: over it onto the floor beyond.
    {2835, 2837, Control::Jump},
    {2849, 2905, Control::Walk},
    // Toward the floor's end, one shot at the switch on the way; there a block is grown and pushed off, and the
    // player follows it down onto the spikes.
    {2935, 2950, Control::Walk},
    {2936, 2938, Control::Fire},
    {2951, 3014, Control::Block},
    {3015, 3035, Control::Walk},
    // Standing on it, the next block; carried under the risen door and let go beyond it; then under the door.
    {3073, 3150, Control::Block},
    {3115, 3150, Control::Walk},
    {3181, 3204, Control::Walk},
    // Three blocks toward the lollipop's block, each grown from the last one's right edge and walked onto.
    {3214, 3224, Control::Walk},
    {3229, 3291, Control::Block},
    {3324, 3344, Control::Walk},
    {3349, 3411, Control::Block},
    {3439, 3459, Control::Walk},
    {3464, 3526, Control::Block},
    {3554, 3566, Control::Walk},
    // A step on the third's right edge; straight up, then right onto it.
    {3570, 3632, Control::Block},
    {3665, 3667, Control::Jump},
    {3677, 3682, Control::Walk},
    // Fire on the lollipop's head until it lies; then up, over the block and along the lollipop onto the floor.
    {3740, 3880, Control::Fire},
    {3920, 3922, Control::Jump},
    {3932, 4105, Control::Walk},
    {4023, 4025, Control::Jump},
    // From the floor's end a block onto the spikes; the player steps off after it, braking in the air, onto it.
    {4111, 4133, Control::Walk},
    {4141, 4203, Control::Block},
    {4261, 4273, Control::Walk},
    {4276, 4284, Control::Back},
    // Three more blocks the same way.
    {4321, 4331, Control::Walk},
    {4336, 4398, Control::Block},
    {4431, 4451, Control::Walk},
    {4456, 4464, Control::Walk},
    {4469, 4531, Control::Block},
    {4561, 4581, Control::Walk},
    {4606, 4612, Control::Walk},
    {4619, 4681, Control::Block},
    // A step back on the fourth and a block onto its right edge; up onto it.
    {4711, 4731, Control::Walk},
    {4746, 4754, Control::Back},
    {4761, 4823, Control::Block},
    {4856, 4858, Control::Jump},
    {4868, 4871, Control::Walk},
    // A second step, short of the column's face; up onto it, and up onto the column.
    {4916, 4978, Control::Block},
    {5011, 5013, Control::Jump},
    {5023, 5027, Control::Walk},
    {5076, 5078, Control::Jump},
    {5092, 5094, Control::Walk},
    // A block into the gap right of the column; the player steps off after it, braking in the air.
    {5150, 5212, Control::Block},
    {5280, 5291, Control::Walk},
    {5294, 5298, Control::Back},
    // Two blocks on, the second under the next column.
    {5380, 5390, Control::Walk},
    {5395, 5457, Control::Block},
    {5490, 5510, Control::Walk},
    {5515, 5521, Control::Walk},
    {5528, 5590, Control::Block},
    // Two onto the sleeping pudding, and the player up onto them.
    {5620, 5640, Control::Walk},
    {5645, 5651, Control::Walk},
    {5658, 5720, Control::Block},
    {5760, 5762, Control::Jump},
    {5772, 5774, Control::Walk},
    {5865, 5872, Control::Walk},
    {5880, 5942, Control::Block},
    {5980, 6000, Control::Walk},
    {6005, 6009, Control::Walk},
    // One beyond the pudding on the spikes; the player steps down onto it, braking in the air.
    {6015, 6077, Control::Block},
    {6125, 6132, Control::Walk},
    {6140, 6150, Control::Walk},
    {6152, 6160, Control::Back},
    // Three blocks on the spikes toward the column at x 6760, a step on the third's right edge and a second on the
    // step's right edge, short of the column's face; up the steps onto the column.
    {6250, 6265, Control::Walk},
    {6270, 6332, Control::Block},
    {6365, 6385, Control::Walk},
    {6390, 6398, Control::Walk},
    {6403, 6465, Control::Block},
    {6535, 6555, Control::Walk},
    {6560, 6566, Control::Walk},
    {6573, 6635, Control::Block},
    {6665, 6685, Control::Walk},
    {6700, 6708, Control::Back},
    {6715, 6777, Control::Block},
    {6810, 6812, Control::Jump},
    {6822, 6825, Control::Walk},
    {6900, 6910, Control::Back},
    {6925, 6987, Control::Block},
    {7020, 7022, Control::Jump},
    {7032, 7036, Control::Walk},
    {7085, 7087, Control::Jump},
    {7101, 7103, Control::Walk},
    // A step right onto the platform's left end; held fire presses the switch by shots bounced off the sleeping
    // pudding on the floor beyond; once the platform has sunk, walk right down onto it and along the corridor.
    {7190, 7197, Control::Walk},
    {7210, 7300, Control::Fire},
    {7500, 7645, Control::Walk},
    // A block grows beside the player still in the corridor; off its end onto the pudding, which throws the player
    // high; the block is let go on the way up, and the player brakes in the air and lands on it.
    {7682, 7746, Control::Block},
    {7704, 7746, Control::Walk},
    {7747, 7749, Control::Back},
    // Once the pudding sleeps again, lobs from there take the popping enemy down.
    {7950, 8200, Control::Fire},
    // Straight up and right onto the block's middle; three more blocks on the spikes, each grown from the last and
    // walked onto.
    {8230, 8232, Control::Jump},
    {8250, 8252, Control::Walk},
    {8305, 8367, Control::Block},
    {8400, 8420, Control::Walk},
    {8425, 8431, Control::Walk},
    {8435, 8497, Control::Block},
    {8530, 8550, Control::Walk},
    {8555, 8561, Control::Walk},
    {8565, 8627, Control::Block},
    {8665, 8667, Control::Jump},
    {8677, 8679, Control::Walk},
    // Three steps, each grown from the left part of the last onto its right edge; straight up onto each, then right.
    {8740, 8749, Control::Back},
    {8750, 8812, Control::Block},
    {8850, 8852, Control::Jump},
    {8862, 8864, Control::Walk},
    {8930, 8934, Control::Back},
    {8940, 9002, Control::Block},
    {9035, 9037, Control::Jump},
    {9047, 9049, Control::Walk},
    {9135, 9138, Control::Back},
    {9142, 9204, Control::Block},
    {9235, 9237, Control::Jump},
    {9247, 9249, Control::Walk},
    // Shots at the hovering switch.
    {9330, 9360, Control::Fire},
    // To the third step's right edge; a block from there falls past it under the column; off the step's edge onto
    // it, braking in the air. Two more blocks on the spikes, and from the second a block onto the third: a step.
    {9562, 9574, Control::Walk},
    {9580, 9642, Control::Block},
    {9700, 9725, Control::Walk},
    {9727, 9731, Control::Back},
    {9765, 9774, Control::Walk},
    {9780, 9842, Control::Block},
    {9875, 9895, Control::Walk},
    {9900, 9906, Control::Walk},
    {9910, 9972, Control::Block},
    {10005, 10067, Control::Block},
    // Up onto the step; held fire at the popping enemy over the checkpoint while jumping straight up and right over
    // the wall's top under the risen door, and down onto the platform beyond, past the checkpoint flag.
    {10105, 10107, Control::Jump},
    {10119, 10121, Control::Walk},
    {10128, 10300, Control::Fire},
    {10190, 10192, Control::Jump},
    {10206, 10300, Control::Walk},
};
constexpr int LandedOnFirstBlock = 400;
constexpr int EnemyShotDown = 441;
constexpr int BurstOver = 650;
constexpr int OnFourthBlock = 1000;
constexpr int OnNextFloor = 1965;
constexpr int OnRaisedFloor = 2190;
constexpr int OnFourthStair = 2832;
constexpr int BeyondColumn = 2934;
constexpr int DoorRising = 3000;
constexpr int OnSpikesBeforeDoor = 3072;
constexpr int DoorOpen = 3192;
constexpr int BeyondDoor = 3213;
constexpr int OnStep = 3730;
constexpr int LollipopLying = 3919;
constexpr int PastLollipop = 4110;
constexpr int OnSecondStep = 5070;
constexpr int OnCheckpointColumn = 5135;
constexpr int PastSpikePudding = 6200;
constexpr int OnSwitchColumn = 7160;
constexpr int SinkingSwitchPressed = 7300;
constexpr int PlatformSunk = 7495;
constexpr int InCorridor = 7680;
constexpr int OnBlockPastPudding = 7830;
constexpr int SecondEnemyGone = 8230;
constexpr int OnFourthBlockPastPudding = 8735;
constexpr int OnThirdStep = 9320;
constexpr int SecondDoorRisen = 9560;
constexpr int UnderHoveringSwitchColumn = 9760;
constexpr int OnStepBeforeWall = 10185;
constexpr int AtThirdCheckpoint = 10330;

// From the third checkpoint to the goal, counted from the frame after the player stands by the flag. It runs right
// and jumps from the platforms' end over the sleeping pudding onto the first cube, into the next one's face; three
// times it lets go, jumps straight up and walks right once above the next top, into the next face, and from the rest
// against the top cube's face it goes up onto that cube. Blocks grown right of it on the spikes are hopped onto; from
// x about 10090 one falls into the teleporter "inblock1", comes out of "outblock1" onto the turning platform's short
// right arm and levers it level and locked. A hop back, a staircase of two blocks onto the cube, a running jump onto
// the locked platform, straight up and right over the teleported block, along "dropPlatform1" and off its end into
// the pit onto the goal box.
constexpr int TailStart = AtThirdCheckpoint + 1;
const std::vector<PointerMove> TailPointer = {
    {510, 722, 83},    // right of and above the player: blocks grow on its right
    {1290, 300, 300},  // left of it: blocks grow on its left
};
const std::vector<Held> TailRoute = {
    {0, 200, Control::Walk},     {96, 98, Control::Jump},     {215, 217, Control::Jump},   {227, 260, Control::Walk},
    {275, 277, Control::Jump},   {287, 320, Control::Walk},   {335, 337, Control::Jump},   {347, 380, Control::Walk},
    {415, 417, Control::Jump},   {427, 443, Control::Walk},   {445, 447, Control::Back},   {520, 582, Control::Block},
    {590, 592, Control::Jump},   {600, 601, Control::Walk},   {690, 696, Control::Walk},   {705, 767, Control::Block},
    {795, 797, Control::Jump},   {805, 806, Control::Walk},   {885, 895, Control::Walk},   {910, 972, Control::Block},
    {1000, 1002, Control::Jump}, {1010, 1011, Control::Walk}, {1095, 1111, Control::Walk}, {1120, 1182, Control::Block},
    {1200, 1202, Control::Jump}, {1210, 1212, Control::Back}, {1285, 1288, Control::Walk}, {1295, 1357, Control::Block},
    {1385, 1387, Control::Jump}, {1397, 1399, Control::Back}, {1462, 1466, Control::Walk}, {1472, 1534, Control::Block},
    {1560, 1562, Control::Jump}, {1572, 1575, Control::Back}, {1640, 1642, Control::Jump}, {1662, 1683, Control::Back},
    {1705, 1832, Control::Walk}, {1713, 1715, Control::Jump}, {1838, 1840, Control::Jump}, {1852, 2081, Control::Walk},
};
constexpr int OnFirstCube = TailStart + 190;
constexpr int AgainstTopCube = TailStart + 410;
constexpr int OnTopCube = TailStart + 500;
constexpr int OnFirstLowBlock = TailStart + 700;
constexpr int TeleportBlockDropped = TailStart + 1182;
constexpr int TrapLocked = TailStart + 1440;
constexpr int BackOnCube = TailStart + 1700;
constexpr int OffTrap = TailStart + 1920;
constexpr int Cleared = TailStart + 2081;
constexpr int StageClearFrame = 12407;

class Stage4Route : public Stage4Play::Stage4Scene {
protected:
    void StartRoute() { StartStage(); }

    // Runs the route's inputs up to and including frame `last`, calling `watch` after every frame.
    void PlayUntil(int last, const std::function<void()>& watch = nullptr)
    {
        Stage4Scene::PlayUntil(last, 0, Route, Pointer, watch);
    }

    // Runs the inputs from the third checkpoint to the goal up to and including frame `last`, or until the level
    // changes.
    void PlayTailUntil(int last, const std::function<void()>& watch = nullptr)
    {
        Stage4Scene::PlayUntil(last, TailStart, TailRoute, TailPointer, watch);
    }
};

TEST_F(Stage4Route, ThePlayerCrossesTheSpikesOnGrownBlocksPassesBothDoorsLocksTheTurningPlatformAndReachesTheGoal)
{
    StartRoute();
    playerClass* player = Player();
    ASSERT_NE(player, nullptr);

    // The player runs to the end of the ground and starts growing a block there.
    PlayUntil(199);
    EXPECT_FALSE(player->phases.IsOpening());
    EXPECT_GT(player->GetPositionX(), StartGroundEndX - 10.0f);
    EXPECT_LT(player->GetPositionX(), FirstPuddingX);
    EXPECT_NEAR(player->GetPositionY(), -93.0f, 1.0f);

    // Off the ground it falls onto the first pudding, which throws it up; the second throws it higher, over the
    // spikes, with the grown block beside it.
    float highest = player->GetPositionY();
    PlayUntil(339, [&] { highest = std::max(highest, player->GetPositionY()); });
    EXPECT_GT(player->GetPositionX(), SecondPuddingX);
    EXPECT_GT(highest, 100.0f) << "the puddings throw the player high";
    EXPECT_TRUE(player->GetVisible());
    const Zantra::Sprite* block = FindGameObject<Zantra::Sprite>("_chocoBlock");
    ASSERT_NE(block, nullptr) << "the block was let go";
    EXPECT_EQ(FindGameObject<Zantra::Sprite>("tempchocoBlock"), nullptr);

    // The block comes to rest on the spike strips; the player lands on it and stands there, alive.
    PlayUntil(LandedOnFirstBlock);
    block = FindGameObject<Zantra::Sprite>("_chocoBlock");
    ASSERT_NE(block, nullptr);
    EXPECT_NEAR(block->GetPositionY(), BlockOnSpikesY, 1.0f);
    EXPECT_GT(block->GetPositionX(), SecondPuddingX + 200.0f);
    EXPECT_TRUE(player->GetVisible()) << "the player did not touch the spikes";
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 2.0f) << "standing on the block";
    EXPECT_NEAR(player->GetPositionX(), block->GetPositionX(), 60.0f);
    const float standingX = player->GetPositionX();
    PlayUntil(410);
    EXPECT_EQ(player->GetPositionX(), standingX);
    EXPECT_TRUE(player->GetVisible());
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    const poppingEnemy* enemy = FindGameObject<poppingEnemy>("poppingEnemy");
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->GetPositionX(), 1054.0f) << "the first of the name is the one over the spikes";

    // From the first block the shots take the enemy's five hit points; it pops.
    PlayUntil(EnemyShotDown);
    EXPECT_LT(enemy->hitPoints, 1);
    EXPECT_TRUE(enemy->popping);
    EXPECT_TRUE(enemy->GetVisible()) << "it blinks and bursts before it goes";

    // Its burst does not reach the player, whose shots meet it; when it is over the enemy is gone.
    bool seenAlways = true;
    PlayUntil(BurstOver, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_FALSE(enemy->GetVisible());

    // Every block grown after that comes to rest on the spikes beside the one before and further right, and the
    // player walks from one to the next without touching a spike or sinking between two. (The play goes on this way
    // to the floor at x 2376.) restingAt: where each dropped block first comes to rest, in the order they do; rested:
    // the blocks still there that have come to rest (a block's storage is reused once it has gone).
    std::vector<const Zantra::GameObject*> rested;
    std::vector<float> restingAt;
    float lowest = player->GetPositionY();
    const auto watchBlocks = [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (player->GetPositionX() < NextFloorStartX - 40.0f)
            lowest = std::min(lowest, player->GetPositionY());
        std::vector<Zantra::GameObject*> blocks;
        GetGameObjectsByName("_chocoBlock", blocks);
        rested.erase(std::remove_if(rested.begin(), rested.end(),
                                    [&](const Zantra::GameObject* block) {
                                        return std::find(blocks.begin(), blocks.end(), block) == blocks.end();
                                    }),
                     rested.end());
        for (const Zantra::GameObject* dropped : blocks) {
            if (std::fabs(dropped->GetPositionY() - BlockOnSpikesY) < 1.5f &&
                std::find(rested.begin(), rested.end(), dropped) == rested.end()) {
                rested.push_back(dropped);
                restingAt.push_back(dropped->GetPositionX());
            }
        }
    };
    PlayUntil(OnFourthBlock, watchBlocks);
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    EXPECT_GT(lowest, StandingOnBlockY - 3.0f) << "it never sank between two blocks";
    ASSERT_EQ(restingAt.size(), 5u) << "the first block and four more";
    for (std::size_t i = 1; i < restingAt.size(); ++i) {
        const float step = restingAt[i] - restingAt[i - 1];
        EXPECT_GT(step, 74.0f) << "block " << i << " rests beside the one before, not on it";
        EXPECT_LT(step, 74.0f + 48.0f) << "block " << i << " leaves no gap the player falls through";
    }
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 1.0f);
    EXPECT_GT(player->GetPositionX(), restingAt.back());
    EXPECT_LT(player->GetPositionX(), restingAt.back() + 37.0f);

    // Ten more blocks the same way; the last falls onto the floor beyond the spikes, and the player steps down onto
    // that floor.
    PlayUntil(OnNextFloor, watchBlocks);
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(lowest, StandingOnBlockY - 3.0f) << "it never sank between two blocks";
    EXPECT_EQ(restingAt.size(), 15u);
    for (std::size_t i = 1; i < restingAt.size(); ++i)
        EXPECT_GT(restingAt[i] - restingAt[i - 1], 74.0f) << "block " << i << " rests beside the one before";
    EXPECT_GT(player->GetPositionX(), NextFloorStartX);
    EXPECT_NEAR(player->GetPositionY(), StandingOnNextFloorY, 1.0f) << "standing on the floor";

    // Off the floor's end it lands on the sleeping pudding, which throws it high enough to land on the raised floor.
    float bounceTop = player->GetPositionY();
    float bounceBottom = std::numeric_limits<float>::max();  // the lowest point past the floor's end
    float bouncedAt = 0.0f;
    PlayUntil(OnRaisedFloor, [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (player->GetPositionX() > NextFloorEndX && player->GetPositionY() < bounceBottom) {
            bounceBottom = player->GetPositionY();
            bouncedAt = player->GetPositionX();
        }
        bounceTop = std::max(bounceTop, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_NEAR(bouncedAt, ThirdPuddingX, 60.0f) << "it came down on the pudding";
    EXPECT_GT(bounceTop, StandingOnRaisedFloorY);
    EXPECT_GT(player->GetPositionX(), RaisedFloorStartX);
    EXPECT_LT(player->GetPositionX(), RaisedFloorEndX);
    EXPECT_NEAR(player->GetPositionY(), StandingOnRaisedFloorY, 1.0f) << "standing on the raised floor";

    // Four blocks make a staircase toward the column: each rests on the right edge of the one before, one block's
    // height higher, and the last ends short of the column; the player stands on that last.
    PlayUntil(OnFourthStair, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    std::vector<Zantra::GameObject*> stairs;
    GetGameObjectsByName("_chocoBlock", stairs);
    stairs.erase(
        std::remove_if(stairs.begin(), stairs.end(),
                       [](const Zantra::GameObject* block) { return block->GetPositionX() < RaisedFloorStartX; }),
        stairs.end());
    std::sort(stairs.begin(), stairs.end(), [](const Zantra::GameObject* a, const Zantra::GameObject* b) {
        return a->GetPositionX() < b->GetPositionX();
    });
    ASSERT_EQ(stairs.size(), 4u);
    EXPECT_NEAR(stairs[0]->GetPositionY(), StandingOnRaisedFloorY - 57.0f + 37.0f, 2.0f) << "on the raised floor";
    for (std::size_t i = 1; i < stairs.size(); ++i) {
        EXPECT_NEAR(stairs[i]->GetPositionY() - stairs[i - 1]->GetPositionY(), 72.0f, 2.0f)
            << "block " << i << " rests on the one before";
        EXPECT_LT(stairs[i]->GetPositionX() - stairs[i - 1]->GetPositionX(), 74.0f)
            << "block " << i << " overlaps the one before";
    }
    EXPECT_LE(stairs.back()->GetPositionX() + 37.0f, ColumnLeftX);
    EXPECT_NEAR(player->GetPositionY(), stairs.back()->GetPositionY() + 37.0f + 56.0f, 1.0f) << "on the fourth";
    EXPECT_LT(player->GetPositionY() - 56.0f, ColumnTopY) << "its feet are below the column's top";

    // From there it jumps over the column and lands on the floor beyond it.
    float lowestOverColumn = std::numeric_limits<float>::max();
    PlayUntil(BeyondColumn, [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (player->GetPositionX() >= ColumnLeftX && player->GetPositionX() <= ColumnRightX)
            lowestOverColumn = std::min(lowestOverColumn, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(lowestOverColumn - 56.0f, ColumnTopY) << "it passed over the column";
    EXPECT_GT(player->GetPositionX(), ColumnRightX);
    EXPECT_LT(player->GetPositionX(), FloorBeyondEndX);
    EXPECT_NEAR(player->GetPositionY(), StandingBeyondColumnY, 1.0f) << "standing on the floor beyond the column";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // One shot on the way to the floor's end presses the switch, and the door starts to rise.
    const auto* doorSwitch = FindGameObject<switchSprite>("switchLevel4_1");
    const Zantra::Sprite* door = FindGameObject<Zantra::Sprite>("chocoDoorLevel4_1");
    ASSERT_NE(doorSwitch, nullptr);
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(doorSwitch->pressed);
    int shots = 0;
    PlayUntil(DoorRising, [&] { shots = std::max(shots, CountNamed("_choco")); });
    EXPECT_EQ(shots, 1);
    EXPECT_TRUE(doorSwitch->pressed);
    EXPECT_EQ(doorSwitch->GetCurrentFrameIndex(), switchSprite::FramePressed);
    EXPECT_GT(door->GetPositionY(), DoorStartY);

    // The pushed block rests on the spikes short of the door, and the player followed it down onto it.
    PlayUntil(OnSpikesBeforeDoor, [&] { seenAlways = seenAlways && player->GetVisible(); });
    const auto restingBelowPlayer = [&]() -> const Zantra::GameObject* {
        std::vector<Zantra::GameObject*> blocks;
        GetGameObjectsByName("_chocoBlock", blocks);
        for (const Zantra::GameObject* dropped : blocks) {
            if (std::fabs(dropped->GetPositionY() - BlockOnSpikesY) < 1.5f &&
                std::fabs(dropped->GetPositionX() - player->GetPositionX()) < 37.0f + 24.0f)
                return dropped;
        }
        return nullptr;
    };
    const Zantra::GameObject* firstBelow = restingBelowPlayer();
    ASSERT_NE(firstBelow, nullptr) << "standing on a block on the spikes";
    EXPECT_LT(firstBelow->GetPositionX() + 37.0f, 4068.0f) << "short of the door";
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 3.0f);

    // The door rises its full height; the player walks under it onto the next block, beyond it.
    PlayUntil(DoorOpen, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_NEAR(door->GetPositionY(), DoorStartY + chocoDoorClass::RiseDistance, 0.01f);
    PlayUntil(BeyondDoor, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(player->GetPositionX() - PlayerHalfWidth, DoorRightX) << "past the door";
    const Zantra::GameObject* beyond = restingBelowPlayer();
    ASSERT_NE(beyond, nullptr);
    EXPECT_GT(beyond->GetPositionX(), DoorRightX);
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 1.0f);
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // Three more blocks rest on the spikes in a row short of the lollipop's block, and a fourth on the third's right
    // edge, one block higher; the player stands on that step, left of the block and clear of the lollipop.
    const auto* lollipop = FindGameObject<lollipopEnemy>("lollipopEnemyLevel4_1");
    ASSERT_NE(lollipop, nullptr);
    PlayUntil(OnStep, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    std::vector<Zantra::GameObject*> row;
    GetGameObjectsByName("_chocoBlock", row);
    row.erase(std::remove_if(row.begin(), row.end(),
                             [](const Zantra::GameObject* block) { return block->GetPositionX() < DoorRightX; }),
              row.end());
    std::sort(row.begin(), row.end(), [](const Zantra::GameObject* a, const Zantra::GameObject* b) {
        return a->GetPositionX() < b->GetPositionX();
    });
    ASSERT_EQ(row.size(), 5u) << "the block under the door, three more and the step";
    for (std::size_t i = 0; i + 1 < row.size(); ++i)
        EXPECT_NEAR(row[i]->GetPositionY(), BlockOnSpikesY, 1.5f) << "block " << i << " rests on the spikes";
    const Zantra::GameObject* step = row.back();
    EXPECT_NEAR(step->GetPositionY() - row[3]->GetPositionY(), 72.0f, 2.0f) << "the step rests on the third";
    EXPECT_LT(step->GetPositionX() + 37.0f, CubeLeftX);
    EXPECT_NEAR(player->GetPositionY(), step->GetPositionY() + 37.0f + 56.0f, 2.0f) << "on the step";
    EXPECT_FALSE(lollipop->hit);

    // Held fire lays the lollipop over to the right, pinned at its block.
    PlayUntil(LollipopLying, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(lollipop->hit);
    EXPECT_LE(lollipop->GetRotationAngle(), lollipopEnemy::LyingAngle);
    EXPECT_EQ(lollipop->GetCurrentFrameIndex(), lollipopEnemy::FrameLying);
    EXPECT_GT(lollipop->GetPositionX(), LollipopX + 100.0f) << "lying toward the floor beyond";

    // The player goes up over the block and the fallen lollipop and stands on the floor beyond.
    float lowestOverGap = std::numeric_limits<float>::max();
    PlayUntil(PastLollipop, [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (player->GetPositionX() > CubeLeftX && player->GetPositionX() < FloorPastLollipopStartX)
            lowestOverGap = std::min(lowestOverGap, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(lowestOverGap - 57.0f, CubeTopY - 2.0f) << "it never dropped below the block's top";
    EXPECT_GT(player->GetPositionX(), FloorPastLollipopStartX);
    EXPECT_LT(player->GetPositionX(), FloorPastLollipopEndX);
    EXPECT_NEAR(player->GetPositionY(), StandingPastLollipopY, 1.0f) << "standing on the floor beyond";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // Four blocks on the spikes toward the column, then two steps beside it, each one block higher and the higher
    // short of the column's face; the player stands on the higher.
    float lowestToColumn = std::numeric_limits<float>::max();
    PlayUntil(OnSecondStep, [&] {
        seenAlways = seenAlways && player->GetVisible();
        lowestToColumn = std::min(lowestToColumn, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(lowestToColumn, StandingOnBlockY - 3.0f) << "it never sank between two blocks";
    std::vector<Zantra::GameObject*> toColumn;
    GetGameObjectsByName("_chocoBlock", toColumn);
    toColumn.erase(
        std::remove_if(toColumn.begin(), toColumn.end(),
                       [](const Zantra::GameObject* block) { return block->GetPositionX() < FloorPastLollipopEndX; }),
        toColumn.end());
    std::sort(toColumn.begin(), toColumn.end(), [](const Zantra::GameObject* a, const Zantra::GameObject* b) {
        return a->GetPositionX() < b->GetPositionX();
    });
    ASSERT_EQ(toColumn.size(), 6u) << "four on the spikes and two steps";
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(toColumn[i]->GetPositionY(), BlockOnSpikesY, 1.5f) << "block " << i << " rests on the spikes";
    EXPECT_NEAR(toColumn[4]->GetPositionY() - toColumn[3]->GetPositionY(), 72.0f, 2.0f) << "the first step";
    EXPECT_NEAR(toColumn[5]->GetPositionY() - toColumn[4]->GetPositionY(), 72.0f, 2.0f) << "the second step";
    EXPECT_LE(toColumn[5]->GetPositionX() + 37.0f, CheckpointColumnLeftX);
    EXPECT_NEAR(player->GetPositionY(), toColumn[5]->GetPositionY() + 37.0f + 56.0f, 2.0f) << "on the second step";
    EXPECT_LT(player->GetPositionY() - 56.0f, CheckpointColumnTopY) << "its feet are below the column's top";

    // Up onto the column: the second checkpoint is raised, and the player would come back there.
    PlayUntil(OnCheckpointColumn, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(player->GetPositionX(), CheckpointColumnLeftX);
    EXPECT_LT(player->GetPositionX(), CheckpointColumnRightX);
    EXPECT_NEAR(player->GetPositionY(), CheckpointColumnTopY + 57.0f, 1.0f) << "standing on the column";
    EXPECT_EQ(player->respawnX, SecondCheckpointX);
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // Down into the gap on blocks, under the next column, over the sleeping pudding on two blocks resting on it, and
    // down onto a block beyond it on the spikes; the pudding never wakes.
    const puddingEnemy* pudding = nullptr;
    std::vector<Zantra::GameObject*> puddings;
    GetGameObjectsByName("puddingEnemy", puddings);
    for (Zantra::GameObject* candidate : puddings) {
        if (candidate->GetPositionX() == SpikePuddingX)
            pudding = static_cast<const puddingEnemy*>(candidate);
    }
    ASSERT_NE(pudding, nullptr);
    bool puddingSlept = true;
    PlayUntil(PastSpikePudding, [&] {
        seenAlways = seenAlways && player->GetVisible();
        puddingSlept = puddingSlept && !pudding->awake;
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_TRUE(puddingSlept) << "the pudding woke";
    std::vector<Zantra::GameObject*> pastColumn;
    GetGameObjectsByName("_chocoBlock", pastColumn);
    pastColumn.erase(
        std::remove_if(pastColumn.begin(), pastColumn.end(),
                       [](const Zantra::GameObject* block) { return block->GetPositionX() < CheckpointColumnRightX; }),
        pastColumn.end());
    std::sort(pastColumn.begin(), pastColumn.end(), [](const Zantra::GameObject* a, const Zantra::GameObject* b) {
        return a->GetPositionX() < b->GetPositionX();
    });
    ASSERT_GE(pastColumn.size(), 5u);
    const Zantra::GameObject* beyondPudding = pastColumn.back();
    const Zantra::GameObject* onPudding = pastColumn[pastColumn.size() - 2];
    EXPECT_NEAR(beyondPudding->GetPositionY(), BlockOnSpikesY, 1.5f) << "the last rests on the spikes";
    EXPECT_GT(beyondPudding->GetPositionX() - 37.0f, SpikePuddingX) << "beyond the pudding";
    EXPECT_NEAR(onPudding->GetPositionY(), BlockOnPuddingY, 2.0f) << "the one before rests on the pudding";
    EXPECT_NEAR(pastColumn[pastColumn.size() - 3]->GetPositionY(), BlockOnPuddingY, 2.0f);
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 2.0f) << "standing on the block beyond the pudding";
    EXPECT_NEAR(player->GetPositionX(), beyondPudding->GetPositionX(), 37.0f + PlayerHalfWidth);
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // Three more blocks on the spikes and two steps beside the next column, the higher short of its face; up the
    // steps onto the column's top.
    float lowestToSwitchColumn = std::numeric_limits<float>::max();
    PlayUntil(OnSwitchColumn, [&] {
        seenAlways = seenAlways && player->GetVisible();
        puddingSlept = puddingSlept && !pudding->awake;
        lowestToSwitchColumn = std::min(lowestToSwitchColumn, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_TRUE(puddingSlept) << "the pudding woke";
    EXPECT_GT(lowestToSwitchColumn, StandingOnBlockY - 3.0f) << "it never sank between two blocks";
    std::vector<Zantra::GameObject*> toSwitchColumn;
    GetGameObjectsByName("_chocoBlock", toSwitchColumn);
    toSwitchColumn.erase(
        std::remove_if(toSwitchColumn.begin(), toSwitchColumn.end(),
                       [](const Zantra::GameObject* block) { return block->GetPositionX() < SpikePuddingX + 150.0f; }),
        toSwitchColumn.end());
    std::sort(
        toSwitchColumn.begin(), toSwitchColumn.end(),
        [](const Zantra::GameObject* a, const Zantra::GameObject* b) { return a->GetPositionX() < b->GetPositionX(); });
    ASSERT_EQ(toSwitchColumn.size(), 5u) << "three on the spikes and two steps";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(toSwitchColumn[i]->GetPositionY(), BlockOnSpikesY, 1.5f) << "block " << i << " rests on the spikes";
        if (i > 0) {
            EXPECT_LT(toSwitchColumn[i]->GetPositionX() - toSwitchColumn[i - 1]->GetPositionX(), 74.0f + 48.0f)
                << "block " << i << " leaves no gap the player falls through";
        }
    }
    EXPECT_NEAR(toSwitchColumn[3]->GetPositionY() - toSwitchColumn[2]->GetPositionY(), 72.0f, 2.0f) << "the first step";
    EXPECT_NEAR(toSwitchColumn[4]->GetPositionY() - toSwitchColumn[3]->GetPositionY(), 72.0f, 2.0f)
        << "the second step";
    EXPECT_LE(toSwitchColumn[4]->GetPositionX() + 37.0f, SwitchColumnLeftX);
    EXPECT_GT(player->GetPositionX(), SwitchColumnLeftX);
    EXPECT_LT(player->GetPositionX(), SwitchColumnRightX);
    EXPECT_NEAR(player->GetPositionY(), SwitchColumnTopY + 57.0f, 1.0f) << "standing on the column";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // From the platform's left end held fire presses the switch beyond the walls, and the platform sinks.
    const auto* sinkSwitch = FindGameObject<switchSprite>("switchLevel4_2");
    ASSERT_NE(sinkSwitch, nullptr);
    std::vector<Zantra::GameObject*> platforms;
    GetGameObjectsByName("platformLevel4_1", platforms);
    ASSERT_FALSE(platforms.empty());
    const Zantra::GameObject* sinking = platforms[0];
    ASSERT_EQ(sinking->GetPositionY(), SinkingPlatformY) << "the first of the name is the one the switch sinks";
    EXPECT_FALSE(sinkSwitch->pressed);
    PlayUntil(SinkingSwitchPressed, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(sinkSwitch->pressed);
    EXPECT_EQ(sinkSwitch->GetCurrentFrameIndex(), switchSprite::FramePressed);
    EXPECT_GT(player->GetPositionX(), SwitchColumnRightX) << "on the platform's left end";
    EXPECT_GT(player->GetPositionY(), SwitchColumnTopY + 57.0f - 10.0f) << "still up";
    PlayUntil(PlatformSunk, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_EQ(sinking->GetPositionY(), SinkingPlatformY - SinkDepth);

    // Down onto it and along the corridor under the floor, past the walls that shut the way above it.
    float highestInCorridor = StandingInCorridorY;
    PlayUntil(InCorridor, [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (player->GetPositionX() > CorridorWallsRightX - 200.0f)
            highestInCorridor = std::max(highestInCorridor, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    EXPECT_NEAR(player->GetPositionY(), StandingInCorridorY, 1.0f) << "standing in the corridor";
    EXPECT_LT(highestInCorridor + 55.0f, CorridorCeilingY) << "under the floor";
    EXPECT_GT(player->GetPositionX(), CorridorWallsRightX);
    EXPECT_LT(player->GetPositionX(), CorridorEndX);

    // Off the corridor's end the pudding throws the player high; the block grown on the way comes to rest on the
    // spikes beyond the pudding, and the player lands on it, out of the popping enemy's sight.
    const puddingEnemy* corridorPudding = nullptr;
    for (Zantra::GameObject* candidate : puddings) {
        if (candidate->GetPositionX() == CorridorPuddingX)
            corridorPudding = static_cast<const puddingEnemy*>(candidate);
    }
    ASSERT_NE(corridorPudding, nullptr);
    std::vector<Zantra::GameObject*> poppingEnemies;
    GetGameObjectsByName("poppingEnemy", poppingEnemies);
    const auto secondEnemyAt = std::find_if(poppingEnemies.begin(), poppingEnemies.end(),
                                            [](const auto* enemy) { return enemy->GetPositionX() == SecondEnemyX; });
    ASSERT_NE(secondEnemyAt, poppingEnemies.end());
    const auto* secondEnemy = static_cast<const poppingEnemy*>(*secondEnemyAt);
    const auto distanceToSecondEnemy = [&] {
        return std::hypot(player->GetPositionX() - SecondEnemyX, player->GetPositionY() - SecondEnemyY);
    };
    float highestPastCorridor = StandingInCorridorY;
    PlayUntil(OnBlockPastPudding, [&] {
        seenAlways = seenAlways && player->GetVisible();
        highestPastCorridor = std::max(highestPastCorridor, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(highestPastCorridor, CorridorCeilingY + 100.0f) << "the pudding threw the player high";
    EXPECT_TRUE(corridorPudding->awake) << "woken by the bounce";
    const Zantra::GameObject* pastPudding = restingBelowPlayer();
    ASSERT_NE(pastPudding, nullptr) << "standing on a block on the spikes";
    EXPECT_GT(pastPudding->GetPositionX(), CorridorPuddingX + 74.0f) << "beyond the pudding";
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 1.0f);
    EXPECT_GT(distanceToSecondEnemy(), poppingEnemy::SightRange) << "out of the enemy's sight";

    // There the pudding falls asleep again; then lobs take the enemy's hit points, it pops and its burst is over,
    // while the player stays out of its sight and the pudding sleeps on.
    bool puddingSleptAgain = false;
    bool puddingWokeAgain = false;
    float nearestToSecondEnemy = distanceToSecondEnemy();
    PlayUntil(SecondEnemyGone, [&] {
        seenAlways = seenAlways && player->GetVisible();
        nearestToSecondEnemy = std::min(nearestToSecondEnemy, distanceToSecondEnemy());
        if (!corridorPudding->awake)
            puddingSleptAgain = true;
        else if (puddingSleptAgain)
            puddingWokeAgain = true;
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_TRUE(puddingSleptAgain);
    EXPECT_FALSE(puddingWokeAgain) << "a shot woke the pudding";
    EXPECT_GT(nearestToSecondEnemy, poppingEnemy::SightRange);
    EXPECT_LT(secondEnemy->hitPoints, 1) << "shot down";
    EXPECT_FALSE(secondEnemy->GetVisible()) << "its burst is over";

    // Three more blocks on the spikes, each beside the one before, close enough not to sink between; the player
    // walks onto the last. The first has gone by then (a block lasts 15 s).
    float lowestPastPudding = std::numeric_limits<float>::max();
    const auto watchPastPudding = [&] {
        seenAlways = seenAlways && player->GetVisible();
        lowestPastPudding = std::min(lowestPastPudding, player->GetPositionY());
    };
    PlayUntil(OnFourthBlockPastPudding, watchPastPudding);
    std::vector<Zantra::GameObject*> rowPastPudding;
    GetGameObjectsByName("_chocoBlock", rowPastPudding);
    std::sort(
        rowPastPudding.begin(), rowPastPudding.end(),
        [](const Zantra::GameObject* a, const Zantra::GameObject* b) { return a->GetPositionX() < b->GetPositionX(); });
    ASSERT_EQ(rowPastPudding.size(), 3u);
    for (std::size_t i = 0; i < rowPastPudding.size(); ++i) {
        EXPECT_NEAR(rowPastPudding[i]->GetPositionY(), BlockOnSpikesY, 1.5f) << "block " << i << " rests on the spikes";
        if (i > 0) {
            const float pitch = rowPastPudding[i]->GetPositionX() - rowPastPudding[i - 1]->GetPositionX();
            EXPECT_GT(pitch, 74.0f) << "block " << i << " rests beside the one before";
            EXPECT_LT(pitch, 74.0f + 48.0f) << "block " << i << " leaves no gap the player falls through";
        }
    }
    EXPECT_EQ(restingBelowPlayer(), rowPastPudding.back()) << "on the last";

    // Then three steps, each on the right edge of the one below; the player stands on the third. Two more blocks
    // have gone by then.
    PlayUntil(OnThirdStep, watchPastPudding);
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(lowestPastPudding, StandingOnBlockY - 3.0f) << "it never sank between two blocks";
    std::vector<Zantra::GameObject*> toSwitch;
    GetGameObjectsByName("_chocoBlock", toSwitch);
    std::sort(toSwitch.begin(), toSwitch.end(), [](const Zantra::GameObject* a, const Zantra::GameObject* b) {
        return a->GetPositionX() < b->GetPositionX();
    });
    ASSERT_EQ(toSwitch.size(), 5u) << "the last two blocks on the spikes and three steps";
    EXPECT_NEAR(toSwitch[0]->GetPositionY(), BlockOnSpikesY, 1.5f);
    EXPECT_NEAR(toSwitch[1]->GetPositionY(), BlockOnSpikesY, 1.5f);
    for (std::size_t i = 2; i < toSwitch.size(); ++i) {
        EXPECT_NEAR(toSwitch[i]->GetPositionY() - toSwitch[i - 1]->GetPositionY(), 72.0f, 2.0f) << "step " << i - 1;
        EXPECT_GT(toSwitch[i]->GetPositionX() - toSwitch[i - 1]->GetPositionX(), 37.0f) << "on the right edge";
        EXPECT_LT(toSwitch[i]->GetPositionX() - toSwitch[i - 1]->GetPositionX(), 74.0f) << "on the right edge";
    }
    EXPECT_NEAR(player->GetPositionY(), toSwitch.back()->GetPositionY() + 37.0f + 56.0f, 1.0f) << "on the third step";
    EXPECT_NEAR(player->GetPositionX(), toSwitch.back()->GetPositionX(), 37.0f);
    const auto* hoveringSwitch = FindGameObject<switchSprite>("switchLevel4_3");
    const Zantra::Sprite* secondDoor = FindGameObject<Zantra::Sprite>("chocoDoorLevel4_2");
    ASSERT_NE(hoveringSwitch, nullptr);
    ASSERT_NE(secondDoor, nullptr);
    EXPECT_FALSE(hoveringSwitch->pressed);
    EXPECT_EQ(secondDoor->GetPositionY(), SecondDoorY);

    // Shots up from there press the switch while it hovers, and the door rises its full height.
    float pressedAtY = 0.0f;
    PlayUntil(SecondDoorRisen, [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (pressedAtY == 0.0f && hoveringSwitch->pressed)
            pressedAtY = hoveringSwitch->GetPositionY();
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    EXPECT_GT(pressedAtY, HoveringSwitchY) << "pressed while hovering";
    EXPECT_EQ(hoveringSwitch->GetCurrentFrameIndex(), switchSprite::FramePressed);
    EXPECT_NEAR(secondDoor->GetPositionY(), SecondDoorY + chocoDoorClass::RiseDistance, 0.01f);

    // Off the third step's edge down onto a block grown past it onto the spikes under the switch's column.
    PlayUntil(UnderHoveringSwitchColumn, [&] { seenAlways = seenAlways && player->GetVisible(); });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    ASSERT_NE(restingBelowPlayer(), nullptr) << "standing on a block on the spikes";
    EXPECT_NEAR(player->GetPositionY(), StandingOnBlockY, 1.0f);
    EXPECT_GT(player->GetPositionX(), HoveringSwitchColumnLeftX);
    EXPECT_LT(player->GetPositionX(), HoveringSwitchColumnRightX);

    // Two more blocks on the spikes, and a step on the second, short of the wall under the door; the player on it.
    float lowestToWall = std::numeric_limits<float>::max();
    PlayUntil(OnStepBeforeWall, [&] {
        seenAlways = seenAlways && player->GetVisible();
        lowestToWall = std::min(lowestToWall, player->GetPositionY());
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_GT(lowestToWall, StandingOnBlockY - 3.0f) << "it never sank between two blocks";
    std::vector<Zantra::GameObject*> toWall;
    GetGameObjectsByName("_chocoBlock", toWall);
    toWall.erase(std::remove_if(
                     toWall.begin(), toWall.end(),
                     [](const Zantra::GameObject* block) { return block->GetPositionX() < HoveringSwitchColumnLeftX; }),
                 toWall.end());
    std::sort(toWall.begin(), toWall.end(), [](const Zantra::GameObject* a, const Zantra::GameObject* b) {
        return a->GetPositionY() < b->GetPositionY() ||
               (a->GetPositionY() == b->GetPositionY() && a->GetPositionX() < b->GetPositionX());
    });
    ASSERT_EQ(toWall.size(), 4u) << "three on the spikes and the step";
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(toWall[i]->GetPositionY(), BlockOnSpikesY, 1.5f) << "block " << i << " rests on the spikes";
    const Zantra::GameObject* wallStep = toWall[3];
    EXPECT_NEAR(wallStep->GetPositionY() - toWall[2]->GetPositionY(), 72.0f, 2.0f) << "the step rests on the third";
    EXPECT_LT(wallStep->GetPositionX() + 37.0f, DoorWallLeftX);
    EXPECT_NEAR(player->GetPositionY(), wallStep->GetPositionY() + 37.0f + 56.0f, 1.0f) << "on the step";

    // Held fire takes the popping enemy over the checkpoint down, while the player goes over the wall's top under the
    // risen door and down onto the platform beyond, past the flag: the third checkpoint is raised, and the player
    // stands there.
    std::vector<Zantra::GameObject*> flags;
    GetGameObjectsByName("checkpointFlag", flags);
    const auto thirdFlagAt = std::find_if(flags.begin(), flags.end(), [](const Zantra::GameObject* flag) {
        return flag->GetPositionX() == ThirdCheckpointX;
    });
    ASSERT_NE(thirdFlagAt, flags.end());
    const auto* thirdFlag = static_cast<const Zantra::Sprite*>(*thirdFlagAt);
    const auto thirdEnemyAt = std::find_if(poppingEnemies.begin(), poppingEnemies.end(),
                                           [](const auto* enemy) { return enemy->GetPositionX() == ThirdEnemyX; });
    ASSERT_NE(thirdEnemyAt, poppingEnemies.end());
    const auto* thirdEnemy = static_cast<const poppingEnemy*>(*thirdEnemyAt);
    float lowestOverWall = std::numeric_limits<float>::max();
    float highestOverWall = std::numeric_limits<float>::lowest();
    float stillX = 0.0f;
    PlayUntil(AtThirdCheckpoint, [&] {
        seenAlways = seenAlways && player->GetVisible();
        if (player->GetPositionX() > DoorWallLeftX && player->GetPositionX() < DoorWallRightX) {
            lowestOverWall = std::min(lowestOverWall, player->GetPositionY());
            highestOverWall = std::max(highestOverWall, player->GetPositionY());
        }
        if (frame == AtThirdCheckpoint - 10)
            stillX = player->GetPositionX();
    });
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);
    EXPECT_GT(lowestOverWall - 57.0f, DoorWallTopY - 1.0f) << "over the wall's top";
    EXPECT_LT(highestOverWall + 55.0f, secondDoor->GetPositionY() - DoorHalfHeight) << "under the risen door";
    EXPECT_LT(thirdEnemy->hitPoints, 1) << "shot down";
    EXPECT_EQ(player->respawnX, ThirdCheckpointX) << "the player respawns there";
    EXPECT_EQ(thirdFlag->GetCurrentAnimationIndex(), 1) << "the third checkpoint is reached";
    EXPECT_NEAR(player->GetPositionY(), StandingOnCheckpointPlatformY, 1.0f) << "standing on the platform";
    EXPECT_NEAR(player->GetPositionX(), ThirdCheckpointX, 23.0f) << "by the flag";
    EXPECT_EQ(player->GetPositionX(), stillX) << "standing still";

    // Over the pudding onto the first cube, and up the cubes: against the top cube's face the player rests at one
    // spot, then goes up onto that cube.
    const auto watchPlayer = [&] { seenAlways = seenAlways && player->GetVisible(); };
    PlayTailUntil(OnFirstCube, watchPlayer);
    EXPECT_GT(player->GetPositionX(), FirstCubeLeftX) << "over the pudding onto the first cube";
    PlayTailUntil(AgainstTopCube, watchPlayer);
    EXPECT_NEAR(player->GetPositionX(), TopCubeFaceRestX, 0.6f);
    EXPECT_NEAR(player->GetPositionY(), TopCubeFaceRestY, 0.8f);
    PlayTailUntil(OnTopCube, watchPlayer);
    EXPECT_GT(player->GetPositionX(), TopCubeLeftX);
    EXPECT_LT(player->GetPositionX(), TopCubeRightX);
    EXPECT_NEAR(player->GetPositionY(), StandingOnTopCubeY, 1.0f) << "on the top cube";
    const Zantra::Sprite* trap = Sprite("chocoPlatform1");
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->GetCurrentFrameIndex(), 0) << "not locked";
    const float unlockedAngle = trap->GetRotationAngle();

    // Down on a block on the spikes; the block grown from x about 10090 drops into the teleporter, comes out above
    // the turning platform's right arm and falls onto it: the platform turns level and locks.
    PlayTailUntil(OnFirstLowBlock, watchPlayer);
    EXPECT_NEAR(player->GetPositionY(), BlockOnLowSpikesY + 37.0f + 56.0f, 1.0f) << "on a block on the spikes";
    PlayTailUntil(TeleportBlockDropped, watchPlayer);
    EXPECT_GT(player->GetPositionX(), 10085.0f);
    bool cameOut = false;
    PlayTailUntil(TrapLocked, [&] {
        watchPlayer();
        std::vector<Zantra::GameObject*> blocks;
        GetGameObjectsByName("_chocoBlock", blocks);
        for (const Zantra::GameObject* dropped : blocks) {
            cameOut =
                cameOut || (std::fabs(dropped->GetPositionX() - OutletX) < 1.0f && dropped->GetPositionY() > 150.0f);
        }
    });
    EXPECT_TRUE(cameOut) << "a block came out of the outlet";
    EXPECT_EQ(trap->GetCurrentFrameIndex(), 1) << "locked";
    EXPECT_LT(std::fabs(trap->GetRotationAngle()), 1.0f) << "level, from " << unlockedAngle << " degrees";

    // Up a staircase of two blocks back onto the cube; a running jump onto the locked platform and along it, never
    // lower than standing on it: it holds level.
    PlayTailUntil(BackOnCube, watchPlayer);
    EXPECT_NEAR(player->GetPositionY(), StandingOnTopCubeY, 4.0f) << "back on the cube, or on its right corner";
    EXPECT_LT(player->GetPositionX(), TopCubeRightX + 24.0f);
    float lowestOnTrap = StandingOnTrapY;
    float furthest = 0.0f;
    PlayTailUntil(OffTrap, [&] {
        watchPlayer();
        if (player->GetPositionX() > TrapLeftX && player->GetPositionX() < TrapRightX) {
            lowestOnTrap = std::min(lowestOnTrap, player->GetPositionY());
            furthest = std::max(furthest, player->GetPositionX());
        }
    });
    EXPECT_GT(lowestOnTrap, StandingOnTrapY - 3.0f) << "it never slid down the platform";
    EXPECT_GT(furthest, TrapRightX - 30.0f) << "it crossed the platform";
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(player->hitPoints, playerClass::StartHitPoints);

    // Off the anchor's end into the pit onto the goal box: the stage is won, never hit, its progress stored.
    PlayTailUntil(Cleared, watchPlayer);
    EXPECT_EQ(game->GetCurrentLevelIndex(), StageClear);
    EXPECT_EQ(frame, StageClearFrame);
    EXPECT_TRUE(seenAlways) << "the player was hit";
    EXPECT_EQ(game->stageProgress, static_cast<std::int32_t>(Stage4Play::Stage4));
}

}  // namespace
