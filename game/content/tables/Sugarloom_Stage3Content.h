#pragma once
// Layer 1 "layer1" of stage 3 (level 6 "gameLevel3"): its 75 objects as rows (Sugarloom_ContentRows.h) in
// creation order, with the animations of the one sheet list (Sugarloom_ContentSheets.h). Layer 2
// holds only the camera; both layers read their collision files after their objects.
//
// The stage runs left to right from the wall at x -235: ground at y -182 to -181 up to x 2000, broken by the
// spike pit at x 497 under a lollipop; the door at x 1201 under a stack of walls, opened by the bobbing switch
// left of it; a pudding, then raised ground from x 1966 with a popping enemy on the wall at x 1991; the three
// moving platforms (x 2615, 3436 and 5218) and the two fixed ones (x 4572, 4888) over the gaps between floors at
// y -145, 98 and -20, with popping enemies beside them and a second lollipop at x 5962; the goal box at x 6604
// behind the walls at x 6446 and 6757. The templates the game clones and the sound manager wait left of the
// player's start.
//
// Order matters beyond the build: a name is found at its first object in creation order, and of two objects in
// one collision cell the one registered first decides by its accepted groups whether the pair is tested.
#include "game/content/tables/Sugarloom_ContentRows.h"
#include "game/content/tables/Sugarloom_ContentSheets.h"
#include "game/content/tables/Sugarloom_StageRows.h"

#include <cstdint>

namespace Stage3Content {

namespace Cat = Sheets;
using ContentRows::ObjectRow;
using ContentRows::ParticleSystemRow;
using ContentRows::SpriteRow;
using ContentRows::TextRow;

constexpr const char* Sprite = "Zantra::Sprite";

// The hidden template of the jump effect, which the player clones under itself: the defaults of the column.
inline constexpr ContentRows::ParticleColumn JumpEffect{};

// ---- Kinds of object the stage places many times ----
// Backdrops, three quarters of their sheet's size; mirrored by a negative x scale or by the flip flag.
constexpr ObjectRow Backdrop(float x, float y, float scaleX)
{
    return StageRows::Backdrop(x, y, scaleX);
}
// Solid ground: the floors, walls and covers all answer to "levelObject". Only the two covers at the left end
// have a body, and they are tested only while something moves against them. Floors and walls are still; the
// floors also accept group 3.
inline constexpr StageRows::TerrainSetting StageTerrain{true, true};
constexpr ObjectRow Floor(float x, float y)
{
    return StageRows::Floor(StageTerrain, x, y);
}
constexpr ObjectRow Wall(float x, float y, float z)
{
    return StageRows::Wall(StageTerrain, x, y, z);
}
constexpr ObjectRow LeftCover(float x, float y)
{
    return SpriteRow(Names::Scenery, Sprite, Cat::leftcover, {x, y}).Actor(45).Shapes().Accepts({0, 1, 2}).Idle();
}
constexpr ObjectRow RightCover(float x, float y)
{
    return SpriteRow(Names::Scenery, Sprite, Cat::rightcover, {x, y}).Actor(55).Shapes().Accepts({0, 1, 2}).Idle();
}
// The bobbing switch opens the door; the other has no partner.
constexpr ObjectRow Switch(const char* name, float x, float y)
{
    return SpriteRow(name, "switchSprite", Cat::switchButton, {x, y})
        .Rotation(90)
        .Actor(52)
        .Shapes()
        .Accepts({0, 1, 2, 3})
        .Idle()
        .Mass(0);
}
// Each stands until its start holds, then shuttles for the rest of the level, carrying the player.
constexpr ObjectRow MovingPlatform(const char* name, float x, float y)
{
    return SpriteRow(name, "movingPlatformClass", Cat::MOVINGPLATFORM, {x, y})
        .Playing(false)
        .Loop(false)
        .Actor(60)
        .Shapes()
        .Thickness(10)
        .Accepts({1, 3})
        .Idle()
        .Mass(1);
}
constexpr ObjectRow StationaryPlatform(float x, float y)
{
    return SpriteRow("stationaryPlatform", Sprite, Cat::ANOTHERMOVINGPLATFORM, {x, y})
        .Playing(false)
        .Loop(false)
        .Actor(59)
        .Shapes()
        .Accepts({1, 3})
        .Idle()
        .Mass(0);
}
constexpr ObjectRow Checkpoint(float x, float y)
{
    return SpriteRow(Names::CheckpointFlag, "checkpointFlag", Cat::CheckpointSet, {x, y}).Actor(64);
}
constexpr ObjectRow Lollipop(float x, float y)
{
    return SpriteRow("lollipopEnemy", "lollipopEnemy", Cat::lollipop, {x, y})
        .Playing(false)
        .Loop(false)
        .Actor(78)
        .Shapes()
        .Thickness(16)
        .Accepts({0, 1, 2, 3})
        .Mass(0);
}
// The popping enemies stand still and shoot; one accepts no group 0, one starts in group 2.
constexpr ObjectRow Popping(float x, float y)
{
    return SpriteRow(Names::PoppingEnemy, "poppingEnemy", Cat::PoppingSet, {x, y})
        .Actor(79)
        .Shapes()
        .Group(1)
        .Accepts({0, 1, 2})
        .Idle()
        .Mass(0);
}

// ---- Layer 1, in creation order ----
inline constexpr ObjectRow Layer1[] = {
    // 1-10: the hidden debug text, the backdrops (two look-alike pairs, one of each mirrored by its scale and the
    // other by its flip flag) and the spike strip in the pit.
    TextRow(Names::StateText, "hpText", "MyText", {-80, -292}).Hidden(),
    Backdrop(-154, -32, 0.75f),
    Backdrop(1381, -32, -0.75f),
    Backdrop(2909, -31, 0.75f),
    Backdrop(4446, -31, -0.75f),
    Backdrop(5981, -32, 0.75f),
    Backdrop(4445, -31, 0.75f).FlipHorizontal(),
    Backdrop(7516, -32, 0.75f).FlipHorizontal(),
    Backdrop(1380, -31, 0.75f).Z(-0.9f).FlipHorizontal(),
    SpriteRow("longspikes", Sprite, Cat::SPIKES, {497, -203})
        .Z(-0.1f)
        .Playing(false)
        .Loop(false)
        .Actor(68)
        .Shapes()
        .Accepts({1, 2, 3})
        .Idle()
        .Mass(0),
    // 11-20
    Floor(768, -181),
    Floor(-87, -182).Accepts({1, 2}),
    Floor(994, -181),
    Floor(3965, -145).Playing(true).Loop(true),
    Floor(1277, -181),
    Floor(3795, -145).Playing(true).Loop(true),
    Wall(-235, 94, 0),
    SpriteRow(Names::ChocoKeyMaster, "chocoKeyClass", Cat::chocoKey, {-818, 57})
        .Actor(49)
        .Shapes()
        .Group(1)
        .Accepts({0, 1})
        .Idle()
        .Mass(1),
    Floor(6593, -20).Playing(true).Loop(true).Accepts({1, 2}),
    SpriteRow("chocoBlock", Sprite, Cat::chocoBlock, {-794, 125})
        .Actor(50)
        .Shapes()
        .Group(3)
        .Accepts({0, 1, 2, 3})
        .Idle()
        .Mass(1),
    // 21-30
    LeftCover(3632, -145),
    SpriteRow(Names::ProjectileMaster, "projectileClass", Cat::PROJECTILE, {-796, 4})
        .Actor(53)
        .Shapes()
        .Accepts({2, 3})
        .Idle()
        .Mass(1),
    SpriteRow("pipeMaster", "pipeClass", Cat::pipeMaster, {-763, 61}).Playing(false).Loop(false).Actor(57),
    RightCover(2285, 63),
    LeftCover(6430, -21),
    // The two covers at the left end share one place; the second is tested only against group 0.
    SpriteRow(Names::Scenery, Sprite, Cat::leftcover, {-250, -182}).Actor(45).Shapes().Accepts({0, 1, 2}).Mass(0),
    SpriteRow("chocolate_bits", "chocoClass", Cat::chocolateBits, {-753, 5})
        .Playing(false)
        .Actor(44)
        .Shapes()
        .Group(2)
        .Accepts({0, 2, 3})
        .Idle()
        .Mass(0.5f),
    SpriteRow(Names::Scenery, Sprite, Cat::leftcover, {-250, -182})
        .Playing(false)
        .Loop(false)
        .Actor(45)
        .Shapes()
        .Mass(0),
    Switch("verPlatSwitchLevel3_1", 1164, 105),
    SpriteRow(Names::PuddingEnemy, "puddingEnemy", Cat::PuddingSet, {1886, -109})
        .Actor(58)
        .Shapes()
        .Group(1)
        .Accepts({0, 1, 2})
        .Idle()
        .Mass(5)
        .Gravity(9.8f),
    // 31-40
    Switch("verPlatSwitchLevel3_2", 1099, 474),
    SpriteRow("winBox", Sprite, Cat::winBox, {6604, 59}).Actor(51).Shapes().Accepts({0, 1, 2}).Idle(),
    SpriteRow(Names::Player, "playerClass", Cat::PlayerSet, {-62, -89})
        .Actor(46)
        .Shapes()
        .Thickness(19)
        .Group(1)
        .Accepts({0, 1, 3})
        .Idle()
        .Mass(0.7f)
        .Gravity(10),
    LeftCover(1915, -180),
    Lollipop(329, 112),
    Floor(1560.5f, -181),
    Floor(2120.5f, 63),
    Floor(1843.5f, -181),
    Wall(-235, -66, 0),
    Popping(1990, 126).Accepts({1, 2}),
    // 41-50
    MovingPlatform("movingPlatformLevel3_1", 2615, -22),
    MovingPlatform("movingPlatformLevel3_2", 3436, -19),
    Popping(3734, 105),
    Popping(3888, -68),
    Floor(4225, 98),
    RightCover(4390, 98),
    MovingPlatform("movingPlatformLevel3_3", 5218, 0),
    StationaryPlatform(4572, -40),
    StationaryPlatform(4888, -40),
    Popping(5059, 78),
    // 51-58
    Popping(5574, 18).Group(2),
    Lollipop(5962, 149),
    Floor(196, -182).Accepts({1, 2}),
    SpriteRow("chocoDoorLevel3_1", "chocoDoorClass", Cat::CHOCOWALL, {1201, 19})
        .Playing(false)
        .Loop(false)
        .Actor(56)
        .Shapes()
        .Accepts({0, 1})
        .Idle()
        .Mass(0),
    Checkpoint(1643, -81),
    Checkpoint(4236, 199),
    SpriteRow(Names::ThoughtBubble, "thoughtBubbleClass", Cat::ThoughtBubbleSet, {108, -20}).Actor(77),
    SpriteRow(Names::SoundManager, "soundManagerClass", Cat::syruperPointer, {-848, -51}).Actor(65),
    // 59-73: the walls made last stand in front of the play objects.
    Wall(6446, -137, 0.1f).Playing(true).Loop(true),
    Wall(1201, 234, 0.1f).Playing(true).Loop(true).Accepts({0, 1, 2}),
    Wall(1201, 106, 0.1f).Playing(true).Loop(true).Accepts({0, 1, 2}),
    Wall(1201, 330, 0.1f).Playing(true).Loop(true).Accepts({0, 1, 2}),
    Wall(6757, 35, 0.1f).Playing(true).Loop(true),
    Wall(5959, -89, 0.1f),
    Wall(6757, 195, 0.1f).Playing(true).Loop(true),
    Wall(6226, -91, 0.1f),
    Wall(6446, -265, 0.1f).Playing(true).Loop(true).Accepts({0, 1, 2}),
    Wall(326, -126, 0.1f),
    Wall(1991, -124, 0.1f).Playing(true).Loop(true).Accepts({1, 2, 3}),
    Wall(4096, -89, 0.1f).Playing(true).Loop(true).Accepts({1, 2, 3}),
    Wall(4096, 39, 0.1f).Playing(true).Loop(true).Accepts({1, 2, 3}),
    Wall(593, -125, 0.1f),
    Wall(1991, 4, 0.1f).Playing(true).Loop(true).Accepts({1, 2, 3}),
    // 74-75: the gun, in front of the player, and the hidden jump effect.
    SpriteRow(Names::PlayerGun, Sprite, Cat::playerGun, {-63, -90}).Z(0.5f).Actor(66).Shapes().Group(2).Idle().Mass(1),
    ParticleSystemRow(Names::JumpEffect, "MasterPS", JumpEffect, {-795, -44}).Hidden(),
};

}  // namespace Stage3Content
