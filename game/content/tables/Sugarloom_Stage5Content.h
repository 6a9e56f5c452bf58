#pragma once
// Layer 1 "layer1" of stage 5 (level 8 "gameLevel5"): its 73 objects as rows (Sugarloom_ContentRows.h) in
// creation order, with the animations of the one sheet list (Sugarloom_ContentSheets.h) and the
// few that only this stage shows. Layer 2 holds only the camera; both layers read their collision files after
// their objects.
//
// The stage is one run from west to east on floors at y -181 to -184. The boss "gigaPudding" waits behind the
// walls at x -234, west of the player's start at x 42; the doors "chocoDoor" it eats stand at x -91, 1063, 2206
// and 3480; a gap at x 3752 to 3960 and the cubes at x 4451 to 4780 are jumped. From x 6066 the two platforms
// "platformLevel5_1" and "platformLevel5_2" cover a pit whose floor holds the sleeping "puddingEnemy"; then the
// final door "chocoDoorFinal" at x 6702, the ending switches on their cubes at x 6796 and 7069, the block
// "verticalBlock" that they raise at x 7254, and the goal "winBox" at x 7422 before the east walls. The masters
// the game clones, the sound manager and the block template wait west of the walls.
//
// Order matters beyond the build: of two objects in one collision cell the one registered first decides by its
// accepted groups whether the pair is tested, so the boss (group 3, accepting 1 and 2), made before every floor
// and wall, passes through them and meets only the doors, the player and the player's shots.
#include "game/content/tables/Sugarloom_ContentRows.h"
#include "game/content/tables/Sugarloom_ContentSheets.h"
#include "game/content/tables/Sugarloom_StageRows.h"

namespace Stage5Content {

namespace Cat = Sheets;
using ContentRows::AnimationRow;
using ContentRows::ObjectRow;
using ContentRows::ParticleSystemRow;
using ContentRows::SpriteRow;
using ContentRows::TextRow;

constexpr const char* Sprite = "Zantra::Sprite";

// ---- The animations only this stage shows ----
inline constexpr float SevenBites[] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
inline constexpr AnimationRow GIGAPUDDING[] = {{"GIGAPUDDING", 1, 1, Cat::OneSecond}};
inline constexpr AnimationRow EATING[] = {{"EATING", 3, 3, SevenBites}};  // the last two cells are unused
inline constexpr AnimationRow gigaTired[] = {{"gigaTired", 1, 1, Cat::OneSecond}};
inline constexpr AnimationRow extendVertical[] = {{"extendVertical", 1, 1, Cat::OneSecond}};
inline constexpr AnimationRow shocked[] = {{"shocked", 1, 1, Cat::OneSecond}};
inline constexpr AnimationRow defeatHim[] = {{"defeatHim", 1, 1, Cat::OneSecond}};
inline constexpr AnimationRow walkAway[] = {{"walkAway", 1, 1, Cat::OneSecond}};

// The boss: 0 running, 1 eating a door, 2 tired at the final door.
inline constexpr AnimationRow BossSet[] = {GIGAPUDDING[0], EATING[0], gigaTired[0]};
// The pudding the chocolate shots show dead: 0 alive, 1 dead.
inline constexpr AnimationRow DeadPuddingSet[] = {Cat::puddingAlive[0], Cat::puddingDead[0]};

// The hidden template of the jump effect, which the player clones under itself: the defaults of the column.
inline constexpr ContentRows::ParticleColumn JumpEffect{};

// ---- Kinds of object the stage places many times ----
// Backdrops, three quarters of their sheet's size; mirrored ones have a negative x scale. Only one plays.
constexpr ObjectRow Backdrop(float x, float scaleX)
{
    return StageRows::Stopped(StageRows::Backdrop(x, -32, scaleX));
}
constexpr ObjectRow Cube(float x, float y)
{
    return SpriteRow("cubePlatform", Sprite, Cat::cubePlatform, {x, y})
        .Z(-0.5f)
        .Actor(80)
        .Shapes()
        .Accepts({1, 2})
        .Idle();
}
// Solid ground: the floors and walls both answer to "levelObject"; each is a body nothing moves. Floors play
// their animation; walls are still.
inline constexpr StageRows::TerrainSetting StageTerrain{false, false};
constexpr ObjectRow Floor(float x, float y)
{
    return StageRows::Floor(StageTerrain, x, y);
}
// The east end's floors and walls are made still.
constexpr ObjectRow StillFloor(float x, float y)
{
    return Floor(x, y).Playing(false).Loop(false);
}
constexpr ObjectRow Wall(float x, float y)
{
    return StageRows::Stopped(StageRows::Wall(StageTerrain, x, y));
}
// The platforms the king's switch lowers.
constexpr ObjectRow LoweringPlatform(const char* name, float x)
{
    return SpriteRow(name, "platfromExtendVertical", Cat::floor, {x, -183})
        .Playing(false)
        .Loop(false)
        .Actor(48)
        .Shapes()
        .Thickness(8)
        .Accepts({1, 2, 3})
        .Idle()
        .Mass(0);
}
// The doors: the player lifts each once, the boss eats those named "chocoDoor".
constexpr ObjectRow Door(ContentRows::RowName name, float x, float y)
{
    return SpriteRow(name, "finalDoorClass", Cat::CHOCOWALL, {x, y})
        .Playing(false)
        .Loop(false)
        .Actor(56)
        .Shapes()
        .Group(1)
        .Accepts({1, 2, 3})
        .Idle()
        .Mass(0);
}
constexpr ObjectRow EndingSwitch(const char* name, float x, float y)
{
    return SpriteRow(name, "finishButton", Cat::switchButton, {x, y})
        .Playing(false)
        .Loop(false)
        .Actor(52)
        .Shapes()
        .Accepts({1, 2, 3})
        .Idle();
}
// The boss's two signs, shown when it tires; nothing collides with them.
constexpr ObjectRow Sign(const char* name, ContentRows::List<AnimationRow> look, std::int32_t actor, float x, float y)
{
    return SpriteRow(name, Sprite, look, {x, y}).Z(0.1f).Actor(actor).Accepts({});
}

// ---- Layer 1, in creation order ----
inline constexpr ObjectRow Layer1[] = {
    // 1-8: the hidden debug text and the backdrops; #3 and #4 lie one unit apart, and only #3 plays.
    TextRow(Names::StateText, "hpText", "MyText", {-80, -292}).Hidden(),
    Backdrop(-154, 0.75f),
    Backdrop(1381, -0.75f).Playing(true).Loop(true),
    Backdrop(1382, -0.75f),
    Backdrop(2918, 0.75f),
    Backdrop(4454, -0.75f),
    Backdrop(5990, 0.75f),
    Backdrop(7526, -0.75f),
    // 9-13: the cubes over the gap and under the ending switches.
    Cube(4614, -182),
    Cube(4780, -182),
    Cube(4451, -182),
    Cube(6795, 17),
    Cube(7069, 15),
    // 14-22: the shot master, the first platform, the bubble, the boss, its first door and four floors.
    SpriteRow(Names::ProjectileMaster, "projectileClass", Cat::PROJECTILE, {-796, 4})
        .Actor(53)
        .Shapes()
        .Accepts({1, 2})
        .Idle()
        .Mass(1),
    LoweringPlatform("platformLevel5_1", 6246),
    SpriteRow(Names::ThoughtBubble, "thoughtBubbleClass", Cat::ThoughtBubbleSet, {140, -15}).Actor(77),
    SpriteRow(Names::Boss, "gigaPudding", BossSet, {-505, -15})
        .FlipHorizontal()
        .Actor(83)
        .Shapes()
        .Thickness(100)
        .Group(3)
        .Accepts({1, 2})
        .Idle()
        .Mass(1),
    Door("chocoDoor", -91, 21),
    Floor(478, -181),
    Floor(1044, -181),
    Floor(761, -181),
    Floor(2176, -181),
    // 23-46: floors, doors 2 and 3, the shot and key masters with the reinforcements' master, the fourth door
    // and the pudding in the pit.
    Floor(1894, -181),
    Floor(1610, -181),
    Floor(1327, -181),
    StillFloor(-652, -181),
    Floor(-370, -181),
    Door("chocoDoor", 1063, 21),
    Door("chocoDoor", 2206, 21),
    Floor(3024, -182),
    Floor(2741, -182),
    Floor(2458, -182),
    SpriteRow("chocolate_bits", "chocoClass", Cat::chocolateBits, {-753, 5})
        .Playing(false)
        .Loop(false)
        .Actor(44)
        .Shapes()
        .Group(2)
        .Accepts({2, 0, 3})
        .Idle()
        .Mass(0.5f),
    SpriteRow(Names::PoppingEnemy, "finalpoppingEnemy", Cat::PoppingSet, {-840, -16})
        .Actor(79)
        .Shapes()
        .Group(9)
        .Accepts({})
        .Idle()
        .Mass(0),
    Floor(4123, -182),
    Floor(3589, -182),
    Floor(3307, -182),
    Floor(195, -181),
    StillFloor(-87, -181),
    SpriteRow(Names::ChocoKeyMaster, "chocoKeyClass", Cat::chocoKey, {-828, 40})
        .Actor(49)
        .Group(1)
        .Accepts({0, 1})
        .Idle()
        .Mass(1),
    Door("chocoDoor", 3480, 21).Accepts({1}),  // shots and blocks pass it
    Floor(5373, -182),
    Floor(5090, -182),
    SpriteRow(Names::PuddingEnemy, "puddingEnemy", Cat::ShortPuddingSet, {6909, -564})
        .Actor(75)
        .Shapes()
        .Group(1)
        .Accepts({0, 1, 2, 3})
        .Idle()
        .Mass(5)
        .Gravity(9.8f),
    Floor(5655, -182),
    Floor(5938, -183),
    // 47-55: the east end: the second platform, the block the switches raise, the switches, the final door.
    LoweringPlatform("platformLevel5_2", 6530),
    StillFloor(6839, -184),
    StillFloor(7122, -184),
    SpriteRow("verticalBlock", Sprite, extendVertical, {7254, -1}).Rotation(90).Actor(61).Accepts({1, 2}),
    EndingSwitch("switchExit", 7069, 53),
    EndingSwitch("switchKing", 6796, 57),
    Door(Names::FinalChocoDoor, 6702, 17),
    StillFloor(7404, -184),
    StillFloor(7436, 182),
    // 56-60: the sound manager, the intro's hidden picture, the block master, the goal, the dead pudding.
    SpriteRow(Names::SoundManager, "soundManagerClass", Cat::syruperPointer, {-874, -63}).Actor(65),
    SpriteRow("shock", Sprite, shocked, {-40, -14}).Playing(false).Loop(false).Hidden().Actor(84).NoCollision(),
    SpriteRow("chocoBlock", "chocoBlock", Cat::chocoBlock, {-795, 126})
        .Actor(50)
        .Shapes()
        .Group(3)
        .Accepts({0, 1, 2, 3})
        .Idle()
        .Mass(0.5f),
    SpriteRow("winBox", Sprite, Cat::winBox, {7422, -100}).Actor(51).Shapes().Accepts({0, 1, 2}).Idle(),
    SpriteRow("deadPudding", Sprite, DeadPuddingSet, {6938, -120})
        .Animation(1)
        .Actor(54)
        .Shapes()
        .Accepts({1, 2})
        .Idle()
        .Mass(0)
        .Gravity(9.8f),
    // 61-70: walls of the pit, the signs, the east and west walls.
    Wall(6066, -301),
    Wall(6066, -429),
    Wall(6706, -302),
    Sign("defeatHim", defeatHim, 85, 6701, 119),
    Sign("walkAway", walkAway, 86, 7150, 118),
    Wall(7563, 62),
    Wall(7564, -67),
    Wall(6706, -431),
    Wall(-234, -65),
    Wall(-234, 109),
    // 71-73: the player and its gun, and last the hidden jump effect.
    SpriteRow(Names::Player, "playerClass", Cat::PlayerSet, {42, -93})
        .Z(0.2f)
        .Actor(46)
        .Shapes()
        .Thickness(19)
        .Group(1)
        .Accepts({0, 1, 3})
        .Idle()
        .Mass(0.7f)
        .Gravity(10),
    SpriteRow(Names::PlayerGun, Sprite, Cat::playerGun, {41, -94}).Z(0.5f).Actor(66).Shapes().Group(2).Idle().Mass(1),
    ParticleSystemRow(Names::JumpEffect, "MasterPS", JumpEffect, {-785, -56}).Hidden(),
};

}  // namespace Stage5Content
