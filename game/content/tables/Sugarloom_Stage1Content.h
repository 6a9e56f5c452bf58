#pragma once
// Stage 1's play layer ("layer1" of "gameLevel1"): its 92 objects as object rows (Sugarloom_ContentRows.h) in
// creation order. Layer 2 holds only the camera.
//
// Creation order is content: objects of one name ("background", "levelObject", "puddingEnemy", "checkpointFlag")
// are found in this order, and of two collision objects the earlier-registered one's accepted groups decide
// whether their pair is tested. Names and classes stand letter for letter: the game's classes find their partners
// by them, and all solid terrain (floors, covers, walls) bears the one name "levelObject".
//
// Places are world units, y up. The masters the game copies at run time ("chocolate_bits", "chocoBlock",
// "projectileMaster", "chocoKeyMaster", "pipeMaster", "jump") and "soundManager" stand left of the wall that
// closes the stage at x -235; the player starts at (-29, -93) and the goal "winBox" stands at (7178, -90).
#include "game/content/tables/Sugarloom_ContentRows.h"
#include "game/content/tables/Sugarloom_ContentSheets.h"
#include "game/content/tables/Sugarloom_StageRows.h"

namespace Stage1Content {

using ContentRows::AnimationRow;
using ContentRows::ObjectRow;
using ContentRows::ParticleSystemRow;
using ContentRows::SpriteRow;
using ContentRows::TextRow;

constexpr const char* Sprite = "Zantra::Sprite";
constexpr std::string_view Terrain = Names::Scenery;

// ---- Animation lists of several animations; the classes use them by index ----
// 0 standing (and dead), 1 walking on the ground, 2 in the air.
inline constexpr AnimationRow PlayerLook[] = {Sheets::playerIdle[0], Sheets::playerWalk[0], Sheets::playerJump[0]};
// 0 awake, 1 dead (only "deadPudding" shows it), 2 asleep, 3 surprised, 4 eating.
inline constexpr AnimationRow PuddingLook[] = {Sheets::puddingAlive[0], Sheets::puddingDead[0], Sheets::puddingSleep[0],
                                               Sheets::puddingSurprised[0], Sheets::puddingEat[0]};
inline constexpr AnimationRow DeadPuddingLook[] = {Sheets::puddingAlive[0], Sheets::puddingDead[0]};
// The bubble's pictures by the index the tutorial point the player touches selects; 0 is shown by none.
inline constexpr AnimationRow BubbleLook[] = {
    Sheets::thoughtStart[0],   Sheets::keyPrompt[0],          Sheets::puddingTutorial[0],  Sheets::lollipopTutorial[0],
    Sheets::puddingChase[0],   Sheets::blockTutorial[0],      Sheets::droptutorial[0],     Sheets::poppingTutorial[0],
    Sheets::spikesTutorial[0], Sheets::spikeShootTutorial[0], Sheets::teleportTutorial[0], Sheets::controlsTutorial[0],
};
// 0 not reached yet, 1 reached.
inline constexpr AnimationRow CheckpointLook[] = {Sheets::checkpointInactive[0], Sheets::checkpointActive[0]};

// ---- Backgrounds, floors, covers and walls ----
// Terrain never moves: a body of mass 0 where it has one. The level adds group 3 and drops group 0 from every
// "levelObject" at each update, and shows it only inside the view.

// The backdrop, drawn at three quarters of its size, tested by its rectangle only.
constexpr ObjectRow Background(float x, float y, float scaleX)
{
    return StageRows::Stopped(StageRows::Backdrop(x, y, scaleX));
}

// Floors and walls are still.
inline constexpr StageRows::TerrainSetting StageTerrain{true, false};

constexpr ObjectRow Floor(float x, float y)
{
    return StageRows::Floor(StageTerrain, x, y);
}

// A floor that also accepts group 0 until the level's first update.
constexpr ObjectRow OpenFloor(float x, float y)
{
    return Floor(x, y).Accepts({0, 1, 2});
}

// An end piece beside the floors ("leftcover" on actor 45, "rightcover" on actor 55), accepting group 0 only.
constexpr ObjectRow Cover(ContentRows::List<AnimationRow> look, std::int32_t actor, float x, float y)
{
    return SpriteRow(Terrain, Sprite, look, {x, y}).Playing(false).Loop(false).Actor(actor).Shapes();
}

// A cover without a body, tested while idle, accepting groups 0 to 2 until the level's first update.
constexpr ObjectRow OpenCover(ContentRows::List<AnimationRow> look, std::int32_t actor, float x, float y)
{
    return Cover(look, actor, x, y).Accepts({0, 1, 2}).Idle();
}

// The walls at the stage's left end stand at z-order 0, every other at 0.1.
constexpr ObjectRow Wall(float x, float y, float zOrder = 0.1f)
{
    return StageRows::Wall(StageTerrain, x, y, zOrder);
}

// ---- Enemies ----
// Every pudding starts asleep (its class chooses the animation); its start place is where a checkpoint respawn
// puts it back.
constexpr ObjectRow Pudding(float x, float y)
{
    return SpriteRow(Names::PuddingEnemy, "puddingEnemy", PuddingLook, {x, y})
        .Actor(58)
        .Shapes()
        .Group(1)
        .Accepts({0, 1, 2})
        .Idle()
        .Mass(5)
        .Gravity(9.8f);
}

// ---- Switches ----
// A switch does not play its sheet: the class shows frame 1 once it is pressed, whose actor frame has no pressable
// edge (user id 5), so a switch acts once.
constexpr ObjectRow SwitchAt(const char* name, float x, float y)
{
    return SpriteRow(name, "switchSprite", Sheets::switchButton, {x, y})
        .Playing(false)
        .Loop(false)
        .Actor(52)
        .Shapes()
        .Accepts({0, 1, 2, 3})
        .Idle();
}

// ---- Moving platforms ----
// Mass 1 without gravity: a platform moves by the velocity its class sets once it is started.
constexpr ObjectRow Platform(const char* name, ContentRows::List<AnimationRow> look, std::int32_t actor, float x,
                             float y)
{
    return SpriteRow(name, "movingPlatformClass", look, {x, y})
        .Playing(false)
        .Loop(false)
        .Actor(actor)
        .Shapes()
        .Thickness(2)
        .Accepts({1})
        .Idle()
        .Mass(1);
}

// ---- Tutorial points and checkpoint flags ----
// Tested by their rectangles, and only while something moves into them.
constexpr ObjectRow TutorialPoint(const char* name, float x, float y)
{
    return SpriteRow(name, Sprite, Sheets::tutorialPoint, {x, y}).Actor(63);
}

constexpr ObjectRow CheckpointFlag(float x, float y)
{
    return SpriteRow(Names::CheckpointFlag, "checkpointFlag", CheckpointLook, {x, y}).Actor(64);
}

// ---- Objects named on their own ----
// The first pudding, and the hidden "jump" template the player's jump effect copies: red sparks rising from a
// 32-unit line, fading to clear white while they grow from a tenth to full size (ParticleColumn's defaults).
inline constexpr ObjectRow FirstPudding = Pudding(468, -111);
inline constexpr ContentRows::ParticleColumn JumpSparks{};
inline constexpr ObjectRow JumpParticles =
    ParticleSystemRow(Names::JumpEffect, "MasterPS", JumpSparks, {-777, -42}).Hidden();

// ---- Layer 1, in creation order ----
// clang-format off
inline constexpr ObjectRow Layer1[] = {
    // #1: a hidden copy of the HUD's "stateText"; lookups find the HUD's first.
    TextRow(Names::StateText, "hpText", "MyText", {-28, -264}).Hidden(),
    // #2-#8: the backdrop; every second one mirrored by its scale, #8 by its flip, one unit left of #3.
    Background(-154, -32, 0.75f),
    Background(1381, -32, -0.75f).Playing(true).Loop(true),
    Background(2910, -32, 0.75f),
    Background(4446, -31, -0.75f),
    Background(5980, -31, 0.75f),
    Background(7516, -31, -0.75f).Playing(true).Loop(true),
    Background(1380, -32, 0.75f).Z(-0.9f).FlipHorizontal(),
    // #9: the switch door, carried by "chocoBlockSwitchLevel1_1" (the level's mount link), behind its neighbours.
    SpriteRow("chocoDoorLevel1_3", "chocoDoorClass", Sheets::CHOCOWALLBLOCK, {3684, 138})
        .Z(-0.1f).Playing(false).Loop(false).Actor(43).Shapes().Accepts({1, 2, 3}).Idle().Mass(0),
    // #10: the template of every chocolate shot; its class chooses its frames.
    SpriteRow("chocolate_bits", "chocoClass", Sheets::chocolateBits, {-753, 5})
        .Playing(false).Actor(44).Shapes().Group(2).Accepts({2, 0, 3}).Idle().Mass(0.5f),
    // #11: the left end's cover; of the covers only it has a body, and only it is not tested while idle.
    Cover(Sheets::leftcover, 45, -250, -181).Mass(0),
    // #12
    SpriteRow(Names::Player, "playerClass", PlayerLook, {-29, -93})
        .Actor(46).Shapes().Thickness(19).Group(1).Accepts({0, 1, 3}).Idle().Mass(0.7f).Gravity(10),
    // #13-#22: the left end's wall column, the first floors.
    Wall(-235, -66, 0),
    OpenFloor(196, -181).Playing(true).Loop(true),
    Floor(821, -181),
    Floor(-87, -181),
    Floor(479, -181),
    Floor(1668, -181),
    Floor(1951, -181),
    Floor(2235, -181),
    Floor(2550, -181),
    Wall(-235, 94, 0),
    // #23-#25: the key template, which also holds the key count; the block template; the goal.
    SpriteRow(Names::ChocoKeyMaster, "chocoKeyClass", Sheets::chocoKey, {-839, 31})
        .Actor(49).Group(1).Accepts({0, 1}).Idle().Mass(1),
    SpriteRow("chocoBlock", Sprite, Sheets::chocoBlock, {-804, 142})
        .Actor(50).Shapes().Group(3).Accepts({0, 1, 2, 3}).Idle().Mass(1),
    SpriteRow("winBox", Sprite, Sheets::winBox, {7178, -90}).Actor(51).Shapes().Accepts({0, 1, 2}).Idle(),
    // #26-#38
    OpenFloor(1386, -181),
    Floor(3056, 30),
    SwitchAt("verPlatSwitchLevel1_1", 709, -141),
    SpriteRow(Names::ProjectileMaster, "projectileClass", Sheets::PROJECTILE, {-796, 4})
        .Actor(53).Shapes().Accepts({0, 1, 2}).Idle().Mass(1),
    SpriteRow("deadPudding", Sprite, DeadPuddingLook, {3690, -113})
        .Animation(1).Actor(54).Shapes().Accepts({1, 2}).Idle().Mass(0).Gravity(9.8f),
    OpenCover(Sheets::rightcover, 55, 463, -741).Playing(true).Loop(true),
    SwitchAt("platformSwitchLevel1_2", 4995, -58),
    SpriteRow("chocoDoorLevel1_1", "chocoDoorClass", Sheets::CHOCOWALL, {1860, 19})
        .Playing(false).Loop(false).Actor(56).Shapes().Accepts({1, 2, 10}).Idle().Mass(0),
    SwitchAt("platformSwitchLevel1_1", 4065, -141),
    OpenCover(Sheets::leftcover, 45, 6701, -181),
    OpenFloor(5513, 299),
    SpriteRow("pipeMaster", "pipeClass", Sheets::pipeMaster, {-763, 61}).Playing(false).Loop(false).Actor(57),
    OpenFloor(1104, -181),
    // #39-#50: two keys' places (the level spawns the first key, "keySwitchLevel1_1" the second), puddings.
    FirstPudding,
    Pudding(1187, -112),
    SpriteRow("placeholderkey2", Sprite, Sheets::chocoKey, {2642, 211})
        .Playing(false).Loop(false).Actor(49).NoCollision().Opacity(0.4f),
    SpriteRow("placeholderkey1", Sprite, Sheets::chocoKey, {1555, 179})
        .Playing(false).Loop(false).Actor(49).NoCollision().Opacity(0.4f).Hidden(),
    Pudding(2164, -113),
    Floor(2776, -181),
    Pudding(2678, -111),
    SwitchAt("keySwitchLevel1_1", 2973, 69).Accepts({0, 1, 2}),
    SpriteRow("chocoDoorLevel1_2", "chocoDoorClass", Sheets::CHOCOWALL, {3194, 231})
        .Playing(false).Loop(false).Actor(56).Shapes().Accepts({1, 2, 10}).Idle().Mass(0),
    Pudding(4859, -32),
    SwitchAt("chocoBlockSwitchLevel1_1", 3755, -33).Accepts({0, 1, 2}).Rotation(180).Mass(0),
    OpenCover(Sheets::rightcover, 55, 4092, -181),
    // #51-#62: the platforms over the pit, the floors beyond it, the bar the first switch raises.
    Platform("movingPlatformLevel1_1", Sheets::ANOTHERMOVINGPLATFORM, 59, 4277, -112),
    Platform("movingPlatformLevel1_2", Sheets::MOVINGPLATFORM, 60, 5314, -61),
    SwitchAt("platformSwitchLevel1_3", 5562, 260).Rotation(180),
    Platform("movingPlatformLevel1_3", Sheets::ANOTHERMOVINGPLATFORM, 59, 5798, -121),
    Platform("movingPlatformLevel1_4", Sheets::ANOTHERMOVINGPLATFORM, 59, 6283, -78).Thickness(4),
    Floor(3928, -181),
    Floor(3758, -181),
    Floor(3435, -114),
    Floor(4882, -98),
    Floor(6864, -181),
    Floor(7147, -181),
    SpriteRow("extendVerTrapLevel1_1", "platfromExtendVertical", Sheets::extendVertical, {980, 2})
        .Actor(61).Shapes().Accepts({1, 2, 3}).Idle().Rotation(90).Mass(0),
    // #63-#71: the bubble (group 10, which the key doors accept), tutorial points, checkpoints.
    SpriteRow(Names::ThoughtBubble, "thoughtBubbleClass", BubbleLook, {131, -5}).Actor(62).Group(10),
    TutorialPoint("puddingTutorialPoint", 298, -16),
    TutorialPoint("doorTutorialPoint", 1755, -128),
    TutorialPoint("pudding2TutorialPoint", 1072, -131),
    CheckpointFlag(1616, -81),
    CheckpointFlag(3989, -81),
    Floor(3321, -114),
    SpriteRow(Names::SoundManager, "soundManagerClass", Sheets::syruperPointer, {-848, -45}).Actor(65),
    TutorialPoint("controlsTutorialPoint", -30, -136),
    // #72-#90: the right end's wall column at x 7277 and the walls on the way.
    Wall(7277, 3),
    Wall(3615, -173),
    Wall(7277, -125),
    Wall(299, -122),
    Wall(1861, 276),
    Wall(1861, 451),
    Wall(5064, -125),
    Wall(5063, -299),
    Wall(7277, 163),
    Wall(642, -122),
    Wall(2924, -125),
    Wall(2924, -29),
    Wall(2393, -124),
    Wall(4701, -299),
    Wall(4702, -125),
    Wall(3186, -29),
    Wall(642, 6),
    Wall(3186, -125),
    Wall(2393, 36),
    // #91-#92: the gun, which the player mounts when it starts, and the jump effect's template.
    SpriteRow(Names::PlayerGun, Sprite, Sheets::playerGun, {-30, -94})
        .Z(0.5f).Actor(66).Group(2).Idle().Mass(1),
    JumpParticles,
};
// clang-format on

}  // namespace Stage1Content
