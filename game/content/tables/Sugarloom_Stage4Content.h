#pragma once
// Layer 1 "layer1" of stage 4 (level 7 "gameLevel4"): its 129 objects as rows (Sugarloom_ContentRows.h) in
// creation order, with the animations of the one sheet list (Sugarloom_ContentSheets.h). Layer 2
// holds only the camera; both layers read their collision files after their objects.
//
// The stage runs left to right over a floor of spike strips at y -202: the ground at its left end (x -250 to
// 360), floors, walls and cube blocks to stand on above the spikes, the door "chocoDoorLevel4_1" at x 4083 that
// "switchLevel4_1" opens, the platform at x 6940 that "switchLevel4_2" lowers, the hovering switches at x 8164
// and 8236 (the first opens "chocoDoorLevel4_2" at x 8555, the second gives a key that opens nothing), the
// turning platform hinged by "dropPlatform1" near x 10250 and the goal box at x 10823. The templates the game
// clones and the sound manager wait left of the player's start, beyond the wall at x -234.
//
// Order matters beyond the build: a name is found at its first object in creation order (only the first of the
// five "platformLevel4_1" is ever lowered), and of two objects in one collision cell the one registered first
// decides by its accepted groups whether the pair is tested, so the doors, which do not accept group 0, never
// meet the thought bubble made after them.
#include "game/content/tables/Sugarloom_ContentRows.h"
#include "game/content/tables/Sugarloom_ContentSheets.h"
#include "game/content/tables/Sugarloom_StageRows.h"

namespace Stage4Content {

namespace Cat = Sheets;
using ContentRows::ObjectRow;
using ContentRows::ParticleSystemRow;
using ContentRows::SpriteRow;
using ContentRows::TextRow;

constexpr const char* Sprite = "Zantra::Sprite";

// The hidden template of the jump effect, which the player clones under itself: the defaults of the column.
inline constexpr ContentRows::ParticleColumn JumpEffect{};

// ---- Kinds of object the stage places many times ----
using StageRows::Stopped;
// Backdrops, three quarters of their sheet's size; mirrored ones have a negative x scale, never a flip.
constexpr ObjectRow Backdrop(float x, float y, float scaleX)
{
    return StageRows::Backdrop(x, y, scaleX);
}
constexpr ObjectRow StillBackdrop(float x, float y, float scaleX)
{
    return Stopped(Backdrop(x, y, scaleX));
}
// Blocks to stand on, walkable on top and underneath; no body.
constexpr ObjectRow Cube(float x, float y, float z)
{
    return SpriteRow("cubePlatform", Sprite, Cat::cubePlatform, {x, y}).Z(z).Actor(80).Shapes().Accepts({1, 2}).Idle();
}
// A strip whose one segment (user id 11) kills the player; tested only when something moves against it.
constexpr ObjectRow Spike(float x, float y)
{
    return SpriteRow("level4Spike", Sprite, Cat::level4Spikes, {x, y}).Actor(81).Shapes().Accepts({1, 2, 3});
}
// Solid ground: the floors, walls and the cover all answer to "levelObject". Floors and walls are still.
inline constexpr StageRows::TerrainSetting StageTerrain{true, false};
constexpr ObjectRow Floor(float x, float y)
{
    return StageRows::Floor(StageTerrain, x, y);
}
constexpr ObjectRow Wall(float x, float y)
{
    return StageRows::Wall(StageTerrain, x, y);
}
// Switches pressed by the player, a shot or a block; two of them hover.
constexpr ObjectRow Switch(const char* name, float x, float y, float rotation)
{
    return SpriteRow(name, "switchSprite", Cat::switchButton, {x, y})
        .Playing(false)
        .Rotation(rotation)
        .Actor(52)
        .Shapes()
        .Accepts({0, 1, 2})
        .Idle();
}
constexpr ObjectRow Door(const char* name, float x, float y)
{
    return SpriteRow(name, "chocoDoorClass", Cat::CHOCOWALL, {x, y})
        .Playing(false)
        .Actor(56)
        .Shapes()
        .Accepts({1, 2, 3})
        .Mass(0);
}
// Floors a switch can lower; only the first of the name ever moves.
constexpr ObjectRow LoweringPlatform(float x, float y)
{
    return Stopped(SpriteRow("platformLevel4_1", "platfromExtendVertical", Cat::floor, {x, y}))
        .Actor(48)
        .Shapes()
        .Thickness(8)
        .Accepts({1, 2})
        .Idle()
        .Mass(0);
}
constexpr ObjectRow PoppingEnemy(float x, float y)
{
    return SpriteRow(Names::PoppingEnemy, "poppingEnemy", Cat::PoppingSet, {x, y})
        .Actor(79)
        .Shapes()
        .Group(1)
        .Accepts({0, 1, 2})
        .Idle()
        .Mass(0);
}
constexpr ObjectRow PuddingEnemy(float x, float y)
{
    return SpriteRow(Names::PuddingEnemy, "puddingEnemy", Cat::PuddingSet, {x, y})
        .Actor(58)
        .Shapes()
        .Group(1)
        .Accepts({0, 1, 2, 3})
        .Idle()
        .Mass(5)
        .Gravity(9.8f);
}
constexpr ObjectRow Checkpoint(float x, float y)
{
    return SpriteRow(Names::CheckpointFlag, "checkpointFlag", Cat::CheckpointSet, {x, y}).Actor(64);
}

// ---- Layer 1, in creation order ----
inline constexpr ObjectRow Layer1[] = {
    TextRow(Names::StateText, "hpText", "MyText", {-80, -292}).Hidden(),
    // 2-12
    StillBackdrop(-154, -32, 0.75f),
    Backdrop(1381, -32, -0.75f),
    StillBackdrop(2910, -32, 0.75f),
    StillBackdrop(4446, -31, -0.75f),
    Backdrop(7516, -32, -0.75f),
    StillBackdrop(1382, -32, -0.75f),
    StillBackdrop(4446, -32, -0.75f),
    StillBackdrop(5981, -32, 0.75f),
    Backdrop(9052, -32, 0.75f),
    Backdrop(10587, -32, -0.75f),
    Backdrop(12123, -32, 0.75f),
    // 13-19
    Cube(7127, 96, -0.5f),
    Cube(9474, -127, -0.5f),
    Cube(9571, -79, -0.5f),
    Cube(9671, -27, -0.5f),
    Cube(9776, 25, -0.5f),
    Cube(9376, -176, -0.5f),
    Cube(7319, 96, -0.5f),
    // 20
    SpriteRow("chocolate_bits", "chocoClass", Cat::chocolateBits, {-753, 5})
        .Playing(false)
        .Actor(44)
        .Shapes()
        .Group(2)
        .Accepts({0, 2, 3})
        .Idle()
        .Mass(0.5f),
    // 21-33
    Spike(497, -202),
    Spike(786, -202),
    Spike(1075, -202),
    Spike(1363, -202),
    Spike(1653, -202),
    Spike(1944, -202),
    Spike(2234, -202),
    Spike(2830, -202),
    Spike(3119, -202),
    Spike(3409, -202),
    Spike(3699, -202),
    Spike(3988, -202),
    Spike(4276, -202),
    // 34-35
    PoppingEnemy(1054, 47),
    PuddingEnemy(422, -155),
    // 36-38
    Stopped(SpriteRow(Names::Scenery, Sprite, Cat::leftcover, {-250, -181})).Actor(45).Shapes().Mass(0),
    Floor(3153, 32),
    Floor(3608, 70),
    // 39-41
    Switch("switchLevel4_1", 4049, 352, 90),
    Spike(4564, -202),
    Spike(4852, -202),
    // 42
    SpriteRow(Names::Player, "playerClass", Cat::PlayerSet, {-33, -93})
        .Actor(46)
        .Shapes()
        .Thickness(19)
        .Group(1)
        .Accepts({0, 1, 3})
        .Idle()
        .Mass(0.7f)
        .Gravity(10),
    // 43-48
    Door("chocoDoorLevel4_1", 4083, -21),
    Spike(5140, -202),
    Spike(5430, -202),
    Stopped(SpriteRow("lollipopEnemyLevel4_1", "lollipopEnemy", Cat::lollipop, {4596, 174}))
        .Actor(78)
        .Shapes()
        .Thickness(16)
        .Accepts({0, 1, 2, 3})
        .Mass(0),
    Cube(4576, -4, 0),
    Floor(5003, -4),
    // 49-52
    Spike(5720, -202),
    Spike(6009, -202),
    Spike(6298, -202),
    Spike(6588, -202),
    // 53-54
    SpriteRow("inbits1", "teleportClass", Cat::inlet, {5849, 119}).Rotation(90).Actor(71).Accepts({0, 1, 2, 3}),
    SpriteRow("outbits1", Sprite, Cat::outlet, {6164, 211}).Rotation(-90).Actor(72).Mass(0).CentreOfMass(0, 10),
    // 55-60
    PuddingEnemy(6175, -157),
    LoweringPlatform(6940, 63),
    Spike(6933, -202),
    Spike(7223, -202),
    Spike(7513, -202),
    PuddingEnemy(7222, 129).Accepts({0, 1, 2}),
    // 61-65
    Switch("switchLevel4_2", 7319, 227, 90),
    Floor(7249, 63),
    Floor(195, -181).Playing(true).Loop(true),
    Floor(-87, -181),
    LoweringPlatform(7249, -134),
    // 66-70
    Spike(7803, -202),
    Spike(8094, -202),
    PuddingEnemy(7480, -156),
    SpriteRow(Names::ChocoKeyMaster, "chocoKeyClass", Cat::chocoKey, {-828, 40})
        .Actor(49)
        .Group(1)
        .Accepts({0, 1})
        .Idle()
        .Mass(1),
    Spike(8383, -202),
    // 71-77
    PoppingEnemy(8024, 24),
    Switch("switchLevel4_4", 8236, 233, 270),
    Switch("switchLevel4_3", 8164, 235, 90),
    LoweringPlatform(8733, -274),
    Door("chocoDoorLevel4_2", 8555, 203).Loop(false),
    PoppingEnemy(8782, 108),
    LoweringPlatform(9042, -274),
    // 78-82
    Spike(9343, -293),
    Spike(9633, -293),
    Spike(9923, -293),
    PuddingEnemy(9265, -248),
    SpriteRow("chocoBlock", "chocoBlock", Cat::chocoBlock, {-795, 126})
        .Actor(50)
        .Shapes()
        .Group(3)
        .Accepts({0, 1, 2, 3})
        .Idle()
        .Mass(0.5f),
    // 83-86
    SpriteRow("winBox", Sprite, Cat::winBox, {10823, -183}).Actor(51).Shapes().Accepts({0, 1, 2}).Idle(),
    SpriteRow(Names::ProjectileMaster, "projectileClass", Cat::PROJECTILE, {-796, 4})
        .Actor(53)
        .Shapes()
        .Accepts({0, 1, 2})
        .Idle()
        .Mass(1),
    Stopped(SpriteRow("pipeMaster", "pipeClass", Cat::pipeMaster, {-763, 61})).Actor(57),
    Floor(2530, -180),
    // 87-90: the turning platform hangs on a hinge placed by the sprite before it.
    SpriteRow("dropPlatform1", Sprite, Cat::dropTrap, {10450, 26}).Actor(73).Shapes().Accepts({0, 3}).Idle(),
    Stopped(SpriteRow("chocoPlatform1", "rotatingTrap", Cat::spinPlatform, {10176, 62}))
        .Actor(74)
        .Shapes()
        .Thickness(10)
        .Accepts({0, 3})
        .Idle()
        .Mass(1),
    Spike(10051, -292),
    PuddingEnemy(2757, -157),
    // 91-92
    LoweringPlatform(10804, -273),
    PuddingEnemy(552, -155),
    // 93-95
    Checkpoint(2530, -80),
    Checkpoint(5710, 180),
    Checkpoint(8791, -174),
    // 96-99
    SpriteRow(Names::ThoughtBubble, "thoughtBubbleClass", Cat::ThoughtBubbleSet, {140, -15}).Actor(77),
    SpriteRow("inblock1", "teleportClass", Cat::blockin, {10219, -291}).Actor(70).Accepts({1, 2, 3}),
    SpriteRow("outblock1", Sprite, Cat::blockout, {10285, 234}).Rotation(-90).Actor(76),
    SpriteRow(Names::SoundManager, "soundManagerClass", Cat::syruperPointer, {-848, -40}).Actor(65),
    // 100-127
    Wall(5890, 184),
    Wall(5890, 344),
    Wall(3482, 185),
    Wall(-234, -65),
    Wall(3482, 345),
    Wall(6760, -124),
    Wall(6760, 4),
    Wall(4085, 237),
    Wall(4085, 397),
    Wall(5706, -107),
    Wall(8200, 296),
    Wall(10276, -216),
    Wall(8200, 456),
    Wall(5706, 21),
    Wall(10276, -88),
    Wall(10624, -89),
    Wall(10624, -217),
    Wall(-234, 109),
    Wall(10987, -88),
    Wall(10987, -216),
    Wall(8554, -216),
    Wall(8554, -56),
    Wall(7218, 292),
    Wall(7218, 452),
    Wall(8556, 361),
    Wall(7355, 282),
    Wall(7355, 442),
    Wall(3335, -27),
    // 128-129
    SpriteRow(Names::PlayerGun, Sprite, Cat::playerGun, {-34, -94})
        .Z(0.5f)
        .Actor(66)
        .Shapes()
        .Group(2)
        .Accepts({0})
        .Idle()
        .Mass(1),
    ParticleSystemRow(Names::JumpEffect, "MasterPS", JumpEffect, {-785, -56}).Hidden(),
};
static_assert(sizeof(Layer1) / sizeof(Layer1[0]) == 129, "stage 4's play layer holds 129 objects");

}  // namespace Stage4Content
