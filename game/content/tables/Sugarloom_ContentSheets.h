#pragma once
// The one list of the sheets that level content rows give their sprites (Sugarloom_ContentRows.h), as plain data
// that the media tool reads too. A list is named after its one animation, which is also its sheet's file name
// ("\Resources\Animations\" + name + ".png"); it is cut into columns x rows cells and has one frame per delay,
// which may be fewer than the cells. Every row that shows a sheet uses the one list here, so a sheet has one grid
// and one set of frames wherever it appears; a sprite of several animations has its list beside its row or, when
// several stages show it, among the sets below.
#include "game/content/tables/Sugarloom_ContentRows.h"

namespace Sheets {

using ContentRows::AnimationRow;

// ---- Frame delays, in seconds ----
inline constexpr float OneSecond[] = {1.0f};
inline constexpr float TwoSeconds[] = {1.0f, 1.0f};
inline constexpr float ThreeSeconds[] = {1.0f, 1.0f, 1.0f};
inline constexpr float FourSeconds[] = {1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr float FourHalfSeconds[] = {0.5f, 0.5f, 0.5f, 0.5f};
inline constexpr float FourSteps[] = {0.2f, 0.2f, 0.2f, 0.2f};
inline constexpr float TwoQuarters[] = {0.25f, 0.25f};  // a start, a startle
inline constexpr float TwoBites[] = {0.2f, 0.2f};
inline constexpr float SixTenths[] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
inline constexpr float DoorCrumble[] = {0.4f, 0.4f, 0.4f, 1.0f};  // the last frame holds
inline constexpr float NineTenths[] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
inline constexpr float TwoBlinks[] = {0.4f, 0.4f};
inline constexpr float FiveSleeps[] = {0.175f, 0.175f, 0.175f, 0.175f, 0.175f};
inline constexpr float SixteenBanners[] = {0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f,
                                           0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f};
inline constexpr float ElevenPops[] = {0.075f, 0.075f, 0.075f, 0.075f, 0.075f, 0.075f,
                                       0.075f, 0.075f, 0.075f, 0.075f, 0.075f};
inline constexpr float OneBurst[] = {0.15f};

// ---- One picture: a 1 x 1 sheet shown for a second ----
inline constexpr AnimationRow Animation2[] = {{"Animation2", 1, 1, OneSecond}};
inline constexpr AnimationRow Animation3[] = {{"Animation3", 1, 1, OneSecond}};
inline constexpr AnimationRow Animation6[] = {{"Animation6", 1, 1, OneSecond}};
inline constexpr AnimationRow Animation7[] = {{"Animation7", 1, 1, OneSecond}};
inline constexpr AnimationRow Animation8[] = {{"Animation8", 1, 1, OneSecond}};
inline constexpr AnimationRow assignment[] = {{"assignment", 1, 1, OneSecond}};
inline constexpr AnimationRow backgroundWin[] = {{"backgroundWin", 1, 1, OneSecond}};
inline constexpr AnimationRow blackBackground[] = {{"blackBackground", 1, 1, OneSecond}};
inline constexpr AnimationRow blackbg[] = {{"blackbg", 1, 1, OneSecond}};
inline constexpr AnimationRow clear[] = {{"clear", 1, 1, OneSecond}};
inline constexpr AnimationRow confirmation[] = {{"confirmation", 1, 1, OneSecond}};
inline constexpr AnimationRow corvane[] = {{"corvane", 1, 1, OneSecond}};
inline constexpr AnimationRow credits[] = {{"credits", 1, 1, OneSecond}};
inline constexpr AnimationRow exitButton[] = {{"exitButton", 1, 1, OneSecond}};
inline constexpr AnimationRow fullScreenText[] = {{"fullScreenText", 1, 1, OneSecond}};
inline constexpr AnimationRow fullscrn2[] = {{"fullscrn2", 1, 1, OneSecond}};
inline constexpr AnimationRow gameOver[] = {{"gameOver", 1, 1, OneSecond}};
inline constexpr AnimationRow goIndicator[] = {{"goIndicator", 1, 1, OneSecond}};
inline constexpr AnimationRow HUD[] = {{"HUD", 1, 1, OneSecond}};
inline constexpr AnimationRow jumpChange[] = {{"jumpChange", 1, 1, OneSecond}};
inline constexpr AnimationRow leftChange[] = {{"leftChange", 1, 1, OneSecond}};
inline constexpr AnimationRow mute[] = {{"mute", 1, 1, OneSecond}};
inline constexpr AnimationRow opacity[] = {{"opacity", 1, 1, OneSecond}};
inline constexpr AnimationRow playerGun[] = {{"playerGun", 1, 1, OneSecond}};
inline constexpr AnimationRow playerIdle[] = {{"playerIdle", 1, 1, OneSecond}};
inline constexpr AnimationRow puddingAlive[] = {{"puddingAlive", 1, 1, OneSecond}};
inline constexpr AnimationRow rightChange[] = {{"rightChange", 1, 1, OneSecond}};
inline constexpr AnimationRow saveButton[] = {{"saveButton", 1, 1, OneSecond}};
inline constexpr AnimationRow selection[] = {{"selection", 1, 1, OneSecond}};
inline constexpr AnimationRow settingsBackground[] = {{"settingsBackground", 1, 1, OneSecond}};
inline constexpr AnimationRow storyIntro[] = {{"storyIntro", 1, 1, OneSecond}};
inline constexpr AnimationRow storyIntro2[] = {{"storyIntro2", 1, 1, OneSecond}};
inline constexpr AnimationRow storyIntro3[] = {{"storyIntro3", 1, 1, OneSecond}};
inline constexpr AnimationRow storyIntro4[] = {{"storyIntro4", 1, 1, OneSecond}};
inline constexpr AnimationRow storyIntro5[] = {{"storyIntro5", 1, 1, OneSecond}};
inline constexpr AnimationRow tessary[] = {{"tessary", 1, 1, OneSecond}};
inline constexpr AnimationRow victoryExit[] = {{"victoryExit", 1, 1, OneSecond}};
inline constexpr AnimationRow victoryKing[] = {{"victoryKing", 1, 1, OneSecond}};
inline constexpr AnimationRow volslider[] = {{"volslider", 1, 1, OneSecond}};
inline constexpr AnimationRow volumeBar[] = {{"volumeBar", 1, 1, OneSecond}};
inline constexpr AnimationRow whiteBackground[] = {{"whiteBackground", 1, 1, OneSecond}};
inline constexpr AnimationRow zantraLogo[] = {{"zantraLogo", 1, 1, OneSecond}};

// ---- One picture: the stages' pieces ----
inline constexpr AnimationRow ANOTHERMOVINGPLATFORM[] = {{"ANOTHERMOVINGPLATFORM", 1, 1, OneSecond}};
inline constexpr AnimationRow background[] = {{"background", 1, 1, OneSecond}};
inline constexpr AnimationRow blockin[] = {{"blockin", 1, 1, OneSecond}};
inline constexpr AnimationRow blockout[] = {{"blockout", 1, 1, OneSecond}};
inline constexpr AnimationRow checkpointInactive[] = {{"checkpointInactive", 1, 1, OneSecond}};
inline constexpr AnimationRow chocoBlock[] = {{"chocoBlock", 1, 1, OneSecond}};
inline constexpr AnimationRow CHOCOWALLBLOCK[] = {{"CHOCOWALLBLOCK", 1, 1, OneSecond}};
inline constexpr AnimationRow chocoKey[] = {{"chocoKey", 1, 1, OneSecond}};
inline constexpr AnimationRow cubePlatform[] = {{"cubePlatform", 1, 1, OneSecond}};
inline constexpr AnimationRow dropTrap[] = {{"dropTrap", 1, 1, OneSecond}};
inline constexpr AnimationRow extendTrap[] = {{"extendTrap", 1, 1, OneSecond}};
inline constexpr AnimationRow extendVertical[] = {{"extendVertical", 1, 1, OneSecond}};
inline constexpr AnimationRow floor[] = {{"floor", 1, 1, OneSecond}};
inline constexpr AnimationRow inlet[] = {{"inlet", 1, 1, OneSecond}};
inline constexpr AnimationRow keyPrompt[] = {{"keyPrompt", 1, 1, OneSecond}};
inline constexpr AnimationRow leftcover[] = {{"leftcover", 1, 1, OneSecond}};
inline constexpr AnimationRow level4Spikes[] = {{"level4Spikes", 1, 1, OneSecond}};
inline constexpr AnimationRow lollipopTutorial[] = {{"lollipopTutorial", 1, 1, OneSecond}};
inline constexpr AnimationRow MOVINGPLATFORM[] = {{"MOVINGPLATFORM", 1, 1, OneSecond}};
inline constexpr AnimationRow outlet[] = {{"outlet", 1, 1, OneSecond}};
inline constexpr AnimationRow playerJump[] = {{"playerJump", 1, 1, OneSecond}};
inline constexpr AnimationRow PROJECTILE[] = {{"PROJECTILE", 1, 1, OneSecond}};
inline constexpr AnimationRow puddingDead[] = {{"puddingDead", 1, 1, OneSecond}};
inline constexpr AnimationRow question[] = {{"question", 1, 1, OneSecond}};
inline constexpr AnimationRow rightcover[] = {{"rightcover", 1, 1, OneSecond}};
inline constexpr AnimationRow SPIKES[] = {{"SPIKES", 1, 1, OneSecond}};
inline constexpr AnimationRow syruperPointer[] = {{"syruperPointer", 1, 1, OneSecond}};
inline constexpr AnimationRow tutorialPoint[] = {{"tutorialPoint", 1, 1, OneSecond}};
inline constexpr AnimationRow wall[] = {{"wall", 1, 1, OneSecond}};
inline constexpr AnimationRow winBox[] = {{"winBox", 1, 1, OneSecond}};

// ---- Two-cell sheets, a second a cell: buttons, check boxes and pictures whose frame the game chooses ----
// The title's land: 0 with its figures, 1 bare.
inline constexpr AnimationRow Animation1[] = {{"Animation1", 2, 1, TwoSeconds}};
inline constexpr AnimationRow creditsButton[] = {{"creditsButton", 2, 1, TwoSeconds}};
inline constexpr AnimationRow exitButtonPause0[] = {{"exitButtonPause0", 2, 1, TwoSeconds}};
inline constexpr AnimationRow fullScreenCheckBox[] = {{"fullScreenCheckBox", 2, 1, TwoSeconds}};  // 0 off, 1 on
inline constexpr AnimationRow noButton[] = {{"noButton", 2, 1, TwoSeconds}};
inline constexpr AnimationRow pauseMenu0[] = {{"pauseMenu0", 2, 1, TwoSeconds}};  // 0 pause, 1 exit question
inline constexpr AnimationRow quitButton[] = {{"quitButton", 2, 1, TwoSeconds}};
inline constexpr AnimationRow restartButton[] = {{"restartButton", 2, 1, TwoSeconds}};
inline constexpr AnimationRow restartCheckpoint[] = {{"restartCheckpoint", 2, 1, TwoSeconds}};
inline constexpr AnimationRow resumeButton0[] = {{"resumeButton0", 2, 1, TwoSeconds}};
inline constexpr AnimationRow settingsButton[] = {{"settingsButton", 2, 1, TwoSeconds}};
inline constexpr AnimationRow startButton[] = {{"startButton", 2, 1, TwoSeconds}};
inline constexpr AnimationRow yesButton[] = {{"yesButton", 2, 1, TwoSeconds}};
inline constexpr AnimationRow pipeMaster[] = {{"pipeMaster", 2, 1, TwoSeconds}};      // 0 empty, 1 carrying
inline constexpr AnimationRow spinPlatform[] = {{"spinPlatform", 2, 1, TwoSeconds}};  // 0 free, 1 locked
inline constexpr AnimationRow switchButton[] = {{"switch", 2, 1, TwoSeconds}};        // 0 raised, 1 pressed

// ---- Animated sheets ----
inline constexpr AnimationRow Animation4[] = {{"Animation4", 2, 8, SixteenBanners}};  // cells row by row, 2.4 s
inline constexpr AnimationRow indicator[] = {{"indicator", 3, 3, NineTenths}};
inline constexpr AnimationRow level5[] = {{"level5", 2, 1, TwoBlinks}};
inline constexpr AnimationRow pauseCursor0[] = {{"pauseCursor0", 2, 2, FourHalfSeconds}};
inline constexpr AnimationRow puddingSleep[] = {{"puddingSleep", 3, 2, FiveSleeps}};  // the sixth cell is unused
inline constexpr AnimationRow puddingSurprised[] = {{"puddingSurprised", 2, 1, TwoQuarters}};
inline constexpr AnimationRow puddingEat[] = {{"puddingEat", 2, 1, TwoBites}};
inline constexpr AnimationRow playerWalk[] = {{"playerWalk", 2, 2, FourSteps}};
inline constexpr AnimationRow chocolateBits[] = {{"chocolateBits", 2, 2, ThreeSeconds}};  // the fourth cell is unused
inline constexpr AnimationRow CHOCOWALL[] = {{"CHOCOWALL", 2, 2, DoorCrumble}};
inline constexpr AnimationRow checkpointActive[] = {{"checkpointActive", 3, 2, SixTenths}};
inline constexpr AnimationRow lollipop[] = {{"lollipop", 2, 2, ThreeSeconds}};        // 0 standing, 1 hit, 2 fallen
inline constexpr AnimationRow POPPINGALIVE[] = {{"POPPINGALIVE", 4, 3, ElevenPops}};  // the twelfth cell is unused
inline constexpr AnimationRow POPPINGDEAD[] = {{"POPPINGDEAD", 1, 1, OneBurst}};

// ---- The thought bubble's pictures ----
inline constexpr AnimationRow thoughtStart[] = {{"thoughtStart", 2, 1, TwoQuarters}};
inline constexpr AnimationRow puddingTutorial[] = {{"puddingTutorial", 2, 2, FourSeconds}};
inline constexpr AnimationRow puddingChase[] = {{"puddingChase", 2, 1, TwoSeconds}};
inline constexpr AnimationRow blockTutorial[] = {{"blockTutorial", 2, 2, ThreeSeconds}};  // the fourth cell is unused
inline constexpr AnimationRow droptutorial[] = {{"droptutorial", 2, 2, FourSeconds}};
inline constexpr AnimationRow poppingTutorial[] = {{"poppingTutorial", 2, 1, TwoSeconds}};
inline constexpr AnimationRow spikesTutorial[] = {{"spikesTutorial", 2, 1, TwoSeconds}};
inline constexpr AnimationRow spikeShootTutorial[] = {{"spikeShootTutorial", 2, 1, TwoSeconds}};
inline constexpr AnimationRow teleportTutorial[] = {{"teleportTutorial", 2, 1, TwoSeconds}};
inline constexpr AnimationRow controlsTutorial[] = {{"controlsTutorial", 2, 2, ThreeSeconds}};  // 4th cell unused

// ---- The sheets of the stages' play layers ----
// In the order the stages first show them. The media tool cuts these by their own grids before any row shows
// them.
inline constexpr AnimationRow PlayLayerSheets[] = {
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
constexpr int PlayLayerSheetCount = 54;
static_assert(sizeof(PlayLayerSheets) / sizeof(PlayLayerSheets[0]) == PlayLayerSheetCount,
              "the play layers' list holds each of their sheets once");

// ---- The sets the play layers show, in animation-index order ----
// The index is the one by which the game classes switch animations: the player's 0 standing, 1 walking,
// 2 jumping; the thought bubble's index is the hint it shows.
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

}  // namespace Sheets
