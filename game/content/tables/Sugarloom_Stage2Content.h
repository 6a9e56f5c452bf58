#pragma once
// Layer 1 "layer1" of stage 2 (level 5 "gameLevel2"): its 110 objects as rows (Sugarloom_ContentRows.h) in
// creation order, with the animations of the one sheet list (Sugarloom_ContentSheets.h). Layer 2
// holds only the camera; both layers read their collision files after their objects.
//
// The stage runs left to right on ground at y -182 to -178 from x -250 to 6478, broken by three spike pits: the
// key door at x 760, the teleports and switches between x 2144 and 3571, the turning platform near x 4500, the
// switch puzzle from x 5389 to 5839, its wall "puzzleGame" at x 6066 and the goal box at x 6241. The templates
// the game clones and the sound manager wait left of the player's start.
//
// Order matters beyond the build: a name is found at its first object in creation order ("number1" and
// "chocoDoorLevel2_2" are made twice; the first of each is the one found), and of two objects in one collision
// cell the one registered first decides by its accepted groups whether the pair is tested, so the doors precede
// the thought bubble and only the key door, accepting group 10, meets it.
#include "game/content/tables/Sugarloom_ContentRows.h"
#include "game/content/tables/Sugarloom_ContentSheets.h"
#include "game/content/tables/Sugarloom_StageRows.h"

#include <cstdint>

namespace Stage2Content {

namespace Cat = Sheets;
using ContentRows::ObjectRow;
using ContentRows::ParticleSystemRow;
using ContentRows::SpriteRow;
using ContentRows::TextRow;

constexpr const char* Sprite = "Zantra::Sprite";
constexpr const char* Text = "Zantra::Text";

// The hidden template of the jump effect, which the player clones under itself: the defaults of the column.
inline constexpr ContentRows::ParticleColumn JumpEffect{};

// ---- Kinds of object the stage places many times ----
// Backdrops, three quarters of their sheet's size; mirrored ones have a negative x scale.
constexpr ObjectRow Backdrop(float x, float y, float scaleX)
{
    return StageRows::Backdrop(x, y, scaleX);
}
// Solid ground: the floors, walls and covers all answer to "levelObject". Floors and walls play their animation.
inline constexpr StageRows::TerrainSetting StageTerrain{false, false};
constexpr ObjectRow Floor(float x, float y)
{
    return StageRows::Floor(StageTerrain, x, y);
}
constexpr ObjectRow Wall(float x, float y, float z)
{
    return StageRows::Wall(StageTerrain, x, y, z);
}
constexpr ObjectRow Cover(float x, float y)
{
    return SpriteRow(Names::Scenery, Sprite, Cat::leftcover, {x, y}).Actor(45).Shapes();
}
constexpr ObjectRow Spikes(const char* name, float x, float y, float z)
{
    return SpriteRow(name, Sprite, Cat::SPIKES, {x, y}).Z(z).Actor(68).Shapes().Accepts({1, 2, 3}).Idle().Mass(0);
}
// The switches that sink a bar or move a door; pressed by the player, a shot or a block.
constexpr ObjectRow Switch(const char* name, float x, float y, float rotation)
{
    return SpriteRow(name, "switchSprite", Cat::switchButton, {x, y})
        .Rotation(rotation)
        .Actor(52)
        .Shapes()
        .Accepts({0, 1, 2, 3})
        .Idle();
}
// The puzzle's switches, named "puzzleSwitch" and the number each records; pressed by the player only.
constexpr ObjectRow PuzzleSwitch(const char* name, float x, float y)
{
    return SpriteRow(name, "puzzleSwitchClass", Cat::switchButton, {x, y})
        .Playing(false)
        .Loop(false)
        .Actor(52)
        .Shapes()
        .Accepts({1, 2})
        .Idle()
        .Mass(0);
}
constexpr ObjectRow Door(const char* name, float x, float y)
{
    return SpriteRow(name, "chocoDoorClass", Cat::CHOCOWALL, {x, y})
        .Playing(false)
        .Loop(false)
        .Actor(56)
        .Shapes()
        .Idle()
        .Mass(0);
}
constexpr ObjectRow SinkingBar(const char* name, float x, float y)
{
    return SpriteRow(name, "platfromExtendVertical", Cat::extendTrap, {x, y})
        .Rotation(90)
        .Z(-0.5f)
        .Actor(67)
        .Shapes()
        .Idle()
        .Mass(0);
}
// Teleport inlets take the passengers their name gives; their exits only mark where and which way they come out.
constexpr ObjectRow ShotInlet(const char* name, float x, float y)
{
    return SpriteRow(name, "teleportClass", Cat::inlet, {x, y}).Actor(71).Group(2).Accepts({1, 2, 3});
}
constexpr ObjectRow BlockInlet(const char* name, float x, float y)
{
    return SpriteRow(name, "teleportClass", Cat::blockin, {x, y}).Actor(70).Group(2).Accepts({1, 2, 3});
}
// Every exit points down.
constexpr ObjectRow ShotExit(const char* name, float x, float y)
{
    return SpriteRow(name, Sprite, Cat::outlet, {x, y}).Rotation(-90).Actor(72);
}
constexpr ObjectRow BlockExit(const char* name, float x, float y)
{
    return SpriteRow(name, Sprite, Cat::blockout, {x, y}).Rotation(-90).Actor(76).Accepts({});
}
constexpr ObjectRow PuzzleText(const char* name, const char* text, float x, float y, float z)
{
    return TextRow(name, Text, text, {x, y}).Font("Font0").Z(z);
}
constexpr ObjectRow Pudding(ContentRows::List<ContentRows::AnimationRow> set, std::int32_t actor, float x, float y)
{
    return SpriteRow(Names::PuddingEnemy, "puddingEnemy", set, {x, y})
        .Actor(actor)
        .Shapes()
        .Group(1)
        .Accepts({0, 1, 2})
        .Idle()
        .Mass(5)
        .Gravity(9.8f);
}
// The puzzle's chalkboard stands low enough for its heading to stay below the HUD panel (the stage camera keeps y 0);
// the texts the puzzle writes into its slots stand at fixed heights from it.
constexpr float PuzzleBoardY = 82.0f;

// Tutorial points tell the thought bubble which hint to show while the player touches them.
constexpr ObjectRow TutorialPoint(const char* name, float x, float y)
{
    return SpriteRow(name, Sprite, Cat::tutorialPoint, {x, y}).Actor(63);
}

// ---- Layer 1, in creation order ----
inline constexpr ObjectRow Layer1[] = {
    // 1-10: the hidden debug text, the puzzle's box texts and the number labels under its switches.
    TextRow(Names::StateText, "hpText", "MyText", {-80, -292}).Hidden(),
    PuzzleText("puzzleBox3", "MyText", 5767, PuzzleBoardY - 87, 0.1f),
    PuzzleText("puzzleBox1", "MyText", 5766, PuzzleBoardY + 13, 0.1f),
    PuzzleText("puzzleBox2", "MyText", 5766, PuzzleBoardY - 35, 0.1f),
    PuzzleText("number1", "1", 5382, -188, 0.5f),
    PuzzleText("number2", "2", 5468, -188, 0.5f),
    PuzzleText("number3", "3", 5559, -188, 0.5f),
    PuzzleText("number4", "4\n", 5646, -188, 0.5f),
    PuzzleText("number5", "5", 5736, -188, 0.5f),
    PuzzleText("number1", "6\n", 5829, -188, 0.5f),
    // 11-16: the backdrops; #16 lies over #12 mirrored by its flip flag instead of its scale.
    Backdrop(-154, -32, 0.75f),
    Backdrop(1381, -32, -0.75f),
    Backdrop(2910, -31, 0.75f),
    Backdrop(4446, -31, -0.75f),
    Backdrop(5981, -32, 0.75f),
    Backdrop(1380, -31, 0.75f).Z(-0.9f).FlipHorizontal(),
    // 17-24
    SinkingBar("extendVerTrapLevel2_2", 5216, 3).Accepts({1, 2, 3}),
    SinkingBar("extendVerTrapLevel2_1", 2283, -55).Thickness(10).Accepts({1, 2}),
    Spikes("spikes", 4942, -200, -0.1f),
    SpriteRow("pipeMaster", "pipeClass", Cat::pipeMaster, {-763, 61}).Z(-0.1f).Playing(false).Loop(false).Actor(57),
    SpriteRow("chocoDoorLevel2_3", "chocoDoorClass", Cat::CHOCOWALLBLOCK, {3571, 14})
        .Z(-0.1f)
        .Playing(false)
        .Loop(false)
        .Actor(43)
        .Shapes()
        .Accepts({1, 2, 3})
        .Idle()
        .Mass(0),
    Spikes("spikes", 1891, -200, -0.1f),
    SpriteRow("questionBackground", Sprite, Cat::question, {5645, PuzzleBoardY}).Scale(0.9f, 0.9f).Z(-0.1f).Actor(69),
    BlockInlet("inblock2", 3273, -130).Z(-0.1f).Idle(),
    // 25-34
    Floor(196, -182),
    Floor(-87, -182),
    Floor(793, -181),
    Floor(2769, -179),
    Floor(3052, -179),
    Floor(2098, -178),
    Floor(2487, -179),
    Floor(3333, -179),
    Floor(6315, 90),
    Wall(-235, 94, 0),
    // 35-45
    SpriteRow(Names::ChocoKeyMaster, "chocoKeyClass", Cat::chocoKey, {-783, -65})
        .Actor(49)
        .Group(1)
        .Accepts({0, 1})
        .Idle()
        .Mass(1),
    Floor(5133, -179),
    SpriteRow("chocoBlock", Sprite, Cat::chocoBlock, {-815, 215})
        .Actor(50)
        .Shapes()
        .Group(3)
        .Accepts({0, 1, 2, 3})
        .Idle()
        .Mass(1),
    Cover(2324, -179).Accepts({1, 2}).Idle(),
    Floor(2322, 166),
    Floor(5413, -178),
    Switch("verPlatSwitchLevel2_4", 5268, 175, 90),
    SpriteRow(Names::ProjectileMaster, "projectileClass", Cat::PROJECTILE, {-796, 4})
        .Actor(53)
        .Shapes()
        .Accepts({0, 1, 2, 3})
        .Idle()
        .Mass(1),
    Door("chocoDoorLevel2_1", 760, 21).Accepts({1, 2, 10}),
    Floor(6261, -178),
    SpriteRow("chocolate_bits", "chocoClass", Cat::chocolateBits, {-753, 5})
        .Playing(false)
        .Actor(44)
        .Shapes()
        .Group(2)
        .Accepts({0, 2, 3})
        .Idle()
        .Mass(0.5f),
    // 46-54
    Spikes("spikes", 4369, -200, 0),
    Spikes("spikes", 4656, -200, 0),
    Cover(4970, -179).Accepts({1, 2}).Idle(),
    Spikes("longspikes", 497, -203, 0),
    Cover(-250, -182).Accepts({0}).Mass(0),
    Pudding(Cat::PuddingSet, 58, 212, -117),
    ShotInlet("inbits1", 2144, 86).Rotation(180).Idle(),
    ShotExit("outbits1", 2311, 286),
    SpriteRow(Names::Player, "playerClass", Cat::PlayerSet, {-85, -94})
        .Actor(46)
        .Shapes()
        .Thickness(19)
        .Group(1)
        .Accepts({0, 1, 3})
        .Idle()
        .Mass(0.7f)
        .Gravity(10),
    // 55-63
    Switch("verPlatSwitchLevel2_1", 2313, 206, 0),
    Pudding(Cat::PuddingSet, 58, 2715, -112),
    Door("chocoDoorLevel2_2", 2951, 21).Accepts({1, 2}),
    Door("chocoDoorLevel2_2", 2951, 361).Accepts({0, 1}),
    ShotExit("outbits2", 3005, 255),
    ShotInlet("inbits2", 2865, 153).Rotation(90).Accepts({0, 1, 2, 3}).Idle(),
    Switch("verPlatSwitchLevel2_2", 3000, -140, 0),
    Switch("verPlatSwitchLevel2_3", 3398, 161, -90),
    Floor(5695, -178),
    // 64-74: the puzzle's switches, the turning platform with its anchor, the wall that the solved puzzle lifts,
    // the goal.
    PuzzleSwitch("puzzleSwitch3", 5568, -139),
    PuzzleSwitch("puzzleSwitch2", 5478, -138),
    PuzzleSwitch("puzzleSwitch4", 5655, -139),
    PuzzleSwitch("puzzleSwitch1", 5389, -138),
    PuzzleSwitch("puzzleSwitch5", 5744, -139),
    PuzzleSwitch("puzzleSwitch6", 5839, -139),
    SpriteRow("dropPlatform2", Sprite, Cat::dropTrap, {4736, -119})
        .Actor(73)
        .Shapes()
        .Thickness(10)
        .Accepts({1, 2, 3})
        .Idle()
        .Mass(0),
    SpriteRow("chocoPlatform2", "rotatingTrap", Cat::spinPlatform, {4497, -86})
        .Playing(false)
        .Loop(false)
        .Actor(74)
        .Shapes()
        .Thickness(10)
        .Accepts({1, 2, 3})
        .Idle()
        .Mass(1),
    Pudding(Cat::ShortPuddingSet, 75, 5093, -112),
    SpriteRow("puzzleGame", "puzzleClass", Cat::CHOCOWALLBLOCK, {6066, 12})
        .Playing(false)
        .Loop(false)
        .Actor(43)
        .Shapes()
        .Accepts({1, 2, 3})
        .Idle()
        .Mass(0),
    SpriteRow("winBox", Sprite, Cat::winBox, {6241, -95}).Actor(51).Shapes().Accepts({0, 1, 2}).Idle(),
    // 75-83
    Floor(5978, -178),
    Spikes("spikes", 1604, -201, 0),
    Spikes("spikes", 1317, -202, 0),
    SpriteRow(Names::CheckpointFlag, "checkpointFlag", Cat::CheckpointSet, {2541, -78}).Actor(64),
    TutorialPoint("spikeTutorialPoint", 328, -17),
    TutorialPoint("spikeShootTutorialPoint", 1125, -132),
    TutorialPoint("teleportTutorialPoint", 2052, -131),
    TutorialPoint("dropTutorialPoint", 4018, -130),
    TutorialPoint("blockTutorialPoint", 3164, -130),
    // 84-93
    Floor(1020, -181),
    Floor(3844, -179),
    Floor(3618, -179),
    Floor(4071, -179),
    Cover(-250, -182).Accepts({1, 2}).Mass(0),
    Wall(-235, -66, 0),
    BlockExit("outblock2", 3434, 256),
    BlockInlet("inblock1", 4158, -133),
    BlockExit("outblock1", 4579, 137),
    SpriteRow(Names::SoundManager, "soundManagerClass", Cat::syruperPointer, {-848, -51}).Actor(65),
    // 94-107: the walls made last stand in front of the floors.
    Wall(2503, 287, 0.1f),
    Wall(5305, 216, 0.1f),
    Wall(326, -125, 0.1f),
    Wall(2144, 223, 0.1f),
    Wall(2144, 287, 0.1f),
    Wall(2905, 206, 0.1f),
    Wall(2905, 334, 0.1f),
    Wall(2503, 223, 0.1f),
    Wall(3363, 361, 0.1f),
    Wall(5214, 288, 0.1f),
    Wall(5305, 344, 0.1f),
    Wall(3363, 201, 0.1f),
    Wall(6443, -121, 0.1f),
    Wall(6443, -25, 0.1f),
    // 108-110: the thought bubble and the gun, in front of the player, and the hidden jump effect.
    SpriteRow(Names::ThoughtBubble, "thoughtBubbleClass", Cat::ThoughtBubbleSet, {77, -23}).Z(0.5f).Actor(77).Group(10),
    SpriteRow(Names::PlayerGun, Sprite, Cat::playerGun, {-86, -95}).Z(0.5f).Actor(66).Group(2).Idle().Mass(1),
    ParticleSystemRow(Names::JumpEffect, "MasterPS", JumpEffect, {-866, 28}).Hidden(),
};

}  // namespace Stage2Content
