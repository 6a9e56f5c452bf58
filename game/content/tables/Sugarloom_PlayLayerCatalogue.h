#pragma once
// The animations the play layers of stages 2 to 5 build their sprites from, and the sets in which several always
// appear together, as plain data (Sugarloom_ContentRows.h) that the media tool reads too. An animation's name is
// its sheet's file name ("\Resources\Animations\" + name + ".png"); it is cut into columns x rows cells and has
// one frame per delay, which may be fewer than the cells. Every row that shows an animation uses its one list
// here, so a sheet has one grid and one set of frames wherever it appears; the few that the screens already
// show are the screens' lists (Sugarloom_ContentSheets.h).
//
// A set's order is the animation index by which the game classes switch animations: the player's 0 standing,
// 1 walking, 2 jumping; the thought bubble's index is the hint it shows.
#include "game/content/tables/Sugarloom_ContentRows.h"
#include "game/content/tables/Sugarloom_ContentSheets.h"

namespace PlayLayerCatalogue {

using ContentRows::AnimationRow;

// ---- Frame delays, in seconds ----
inline constexpr float OneSecond[] = {1.0f};
inline constexpr float TwoSeconds[] = {1.0f, 1.0f};
inline constexpr float ThreeSeconds[] = {1.0f, 1.0f, 1.0f};
inline constexpr float FourSeconds[] = {1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr float WallOpening[] = {0.4f, 0.4f, 0.4f, 1.0f};  // the last frame holds
inline constexpr float TwoStartles[] = {0.25f, 0.25f};
inline constexpr float TwoBites[] = {0.2f, 0.2f};
inline constexpr float FourSteps[] = {0.2f, 0.2f, 0.2f, 0.2f};
inline constexpr float SixWaves[] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
inline constexpr float ElevenPops[] = {0.075f, 0.075f, 0.075f, 0.075f, 0.075f, 0.075f,
                                       0.075f, 0.075f, 0.075f, 0.075f, 0.075f};
inline constexpr float OneBurst[] = {0.15f};

// ---- The animations, in the order the stages first show them ----
inline constexpr AnimationRow background[] = {{"background", 1, 1, OneSecond}};
inline constexpr AnimationRow extendTrap[] = {{"extendTrap", 1, 1, OneSecond}};
inline constexpr AnimationRow SPIKES[] = {{"SPIKES", 1, 1, OneSecond}};
inline constexpr AnimationRow pipeMaster[] = {{"pipeMaster", 2, 1, TwoSeconds}};  // 0 empty, 1 carrying
inline constexpr AnimationRow CHOCOWALLBLOCK[] = {{"CHOCOWALLBLOCK", 1, 1, OneSecond}};
inline constexpr AnimationRow question[] = {{"question", 1, 1, OneSecond}};
inline constexpr AnimationRow blockin[] = {{"blockin", 1, 1, OneSecond}};
inline constexpr AnimationRow floor[] = {{"floor", 1, 1, OneSecond}};
inline constexpr AnimationRow wall[] = {{"wall", 1, 1, OneSecond}};
inline constexpr AnimationRow chocoKey[] = {{"chocoKey", 1, 1, OneSecond}};
inline constexpr AnimationRow chocoBlock[] = {{"chocoBlock", 1, 1, OneSecond}};
inline constexpr AnimationRow leftcover[] = {{"leftcover", 1, 1, OneSecond}};
inline constexpr AnimationRow switchButton[] = {{"switch", 2, 1, TwoSeconds}};  // 0 up, 1 pressed
inline constexpr AnimationRow PROJECTILE[] = {{"PROJECTILE", 1, 1, OneSecond}};
inline constexpr AnimationRow CHOCOWALL[] = {{"CHOCOWALL", 2, 2, WallOpening}};
inline constexpr AnimationRow chocolateBits[] = {{"chocolateBits", 2, 2, ThreeSeconds}};  // the fourth cell is unused
using Sheets::puddingAlive;
inline constexpr AnimationRow puddingDead[] = {{"puddingDead", 1, 1, OneSecond}};
using Sheets::puddingSleep;
inline constexpr AnimationRow puddingSurprised[] = {{"puddingSurprised", 2, 1, TwoStartles}};
inline constexpr AnimationRow puddingEat[] = {{"puddingEat", 2, 1, TwoBites}};
inline constexpr AnimationRow inlet[] = {{"inlet", 1, 1, OneSecond}};
inline constexpr AnimationRow outlet[] = {{"outlet", 1, 1, OneSecond}};
using Sheets::playerIdle;
inline constexpr AnimationRow playerWalk[] = {{"playerWalk", 2, 2, FourSteps}};
inline constexpr AnimationRow playerJump[] = {{"playerJump", 1, 1, OneSecond}};
inline constexpr AnimationRow dropTrap[] = {{"dropTrap", 1, 1, OneSecond}};
inline constexpr AnimationRow spinPlatform[] = {{"spinPlatform", 2, 1, TwoSeconds}};  // 0 free, 1 locked
inline constexpr AnimationRow winBox[] = {{"winBox", 1, 1, OneSecond}};
inline constexpr AnimationRow checkpointInactive[] = {{"checkpointInactive", 1, 1, OneSecond}};
inline constexpr AnimationRow checkpointActive[] = {{"checkpointActive", 3, 2, SixWaves}};
inline constexpr AnimationRow tutorialPoint[] = {{"tutorialPoint", 1, 1, OneSecond}};
inline constexpr AnimationRow blockout[] = {{"blockout", 1, 1, OneSecond}};
inline constexpr AnimationRow syruperPointer[] = {{"syruperPointer", 1, 1, OneSecond}};
inline constexpr AnimationRow thoughtStart[] = {{"thoughtStart", 2, 1, TwoStartles}};
inline constexpr AnimationRow keyPrompt[] = {{"keyPrompt", 1, 1, OneSecond}};
inline constexpr AnimationRow puddingTutorial[] = {{"puddingTutorial", 2, 2, FourSeconds}};
inline constexpr AnimationRow lollipopTutorial[] = {{"lollipopTutorial", 1, 1, OneSecond}};
inline constexpr AnimationRow puddingChase[] = {{"puddingChase", 2, 1, TwoSeconds}};
inline constexpr AnimationRow blockTutorial[] = {{"blockTutorial", 2, 2, ThreeSeconds}};  // the fourth cell is unused
inline constexpr AnimationRow droptutorial[] = {{"droptutorial", 2, 2, FourSeconds}};
inline constexpr AnimationRow poppingTutorial[] = {{"poppingTutorial", 2, 1, TwoSeconds}};
inline constexpr AnimationRow spikesTutorial[] = {{"spikesTutorial", 2, 1, TwoSeconds}};
inline constexpr AnimationRow spikeShootTutorial[] = {{"spikeShootTutorial", 2, 1, TwoSeconds}};
inline constexpr AnimationRow teleportTutorial[] = {{"teleportTutorial", 2, 1, TwoSeconds}};
using Sheets::playerGun;
inline constexpr AnimationRow rightcover[] = {{"rightcover", 1, 1, OneSecond}};
inline constexpr AnimationRow lollipop[] = {{"lollipop", 2, 2, ThreeSeconds}};        // 0 standing, 1 hit, 2 fallen
inline constexpr AnimationRow POPPINGALIVE[] = {{"POPPINGALIVE", 4, 3, ElevenPops}};  // the twelfth cell is unused
inline constexpr AnimationRow POPPINGDEAD[] = {{"POPPINGDEAD", 1, 1, OneBurst}};
inline constexpr AnimationRow MOVINGPLATFORM[] = {{"MOVINGPLATFORM", 1, 1, OneSecond}};
inline constexpr AnimationRow ANOTHERMOVINGPLATFORM[] = {{"ANOTHERMOVINGPLATFORM", 1, 1, OneSecond}};
inline constexpr AnimationRow cubePlatform[] = {{"cubePlatform", 1, 1, OneSecond}};
inline constexpr AnimationRow level4Spikes[] = {{"level4Spikes", 1, 1, OneSecond}};

// Every animation above, in its order.
inline constexpr AnimationRow All[] = {
    background[0],
    extendTrap[0],
    SPIKES[0],
    pipeMaster[0],
    CHOCOWALLBLOCK[0],
    question[0],
    blockin[0],
    floor[0],
    wall[0],
    chocoKey[0],
    chocoBlock[0],
    leftcover[0],
    switchButton[0],
    PROJECTILE[0],
    CHOCOWALL[0],
    chocolateBits[0],
    puddingAlive[0],
    puddingDead[0],
    puddingSleep[0],
    puddingSurprised[0],
    puddingEat[0],
    inlet[0],
    outlet[0],
    playerIdle[0],
    playerWalk[0],
    playerJump[0],
    dropTrap[0],
    spinPlatform[0],
    winBox[0],
    checkpointInactive[0],
    checkpointActive[0],
    tutorialPoint[0],
    blockout[0],
    syruperPointer[0],
    thoughtStart[0],
    keyPrompt[0],
    puddingTutorial[0],
    lollipopTutorial[0],
    puddingChase[0],
    blockTutorial[0],
    droptutorial[0],
    poppingTutorial[0],
    spikesTutorial[0],
    spikeShootTutorial[0],
    teleportTutorial[0],
    playerGun[0],
    rightcover[0],
    lollipop[0],
    POPPINGALIVE[0],
    POPPINGDEAD[0],
    MOVINGPLATFORM[0],
    ANOTHERMOVINGPLATFORM[0],
    cubePlatform[0],
    level4Spikes[0],
};
constexpr int AnimationCount = 54;
static_assert(sizeof(All) / sizeof(All[0]) == AnimationCount, "the catalogue holds every animation once");

// ---- The sets, in animation-index order ----
inline constexpr AnimationRow PlayerSet[] = {playerIdle[0], playerWalk[0], playerJump[0]};
inline constexpr AnimationRow PuddingSet[] = {puddingAlive[0], puddingDead[0], puddingSleep[0], puddingSurprised[0],
                                              puddingEat[0]};
// A pudding that never shows itself eating.
inline constexpr AnimationRow ShortPuddingSet[] = {puddingAlive[0], puddingDead[0], puddingSleep[0],
                                                   puddingSurprised[0]};
inline constexpr AnimationRow CheckpointSet[] = {checkpointInactive[0], checkpointActive[0]};
inline constexpr AnimationRow PoppingSet[] = {POPPINGALIVE[0], POPPINGDEAD[0]};
inline constexpr AnimationRow ThoughtBubbleSet[] = {
    thoughtStart[0],   keyPrompt[0],          puddingTutorial[0],  lollipopTutorial[0],
    puddingChase[0],   blockTutorial[0],      droptutorial[0],     poppingTutorial[0],
    spikesTutorial[0], spikeShootTutorial[0], teleportTutorial[0],
};

}  // namespace PlayLayerCatalogue
