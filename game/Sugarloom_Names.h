/*
 * Gives object and level names as compile-time string views, so a lookup such as FindGameObject
 * takes a constant instead of a quoted literal. The views point at string literals, which live as
 * long as the program, so a view can be kept without copying its text. The pause freeze's group
 * table and StartMusic spell some of these texts themselves, so a text changed here has to change
 * there as well.
 */
#pragma once
// The names by which the game's classes, its content rows and its tests find objects and levels: one spelling
// each, so a lookup and the row that makes the object cannot drift apart. Engine-free, for every layer of the
// game and its tools.
#include <string_view>

namespace Names {

// Objects of every stage.
inline constexpr std::string_view Player = "playerObject";
inline constexpr std::string_view PlayerCamera = "playerCamera";
inline constexpr std::string_view PlayerGun = "playerGun";
inline constexpr std::string_view SoundManager = "soundManager";
inline constexpr std::string_view ChocoShot = "_choco";
// Not among the groups FreezeObjects collects, so unlike ChocoShot an object of this name is not
// stopped by the freeze.
inline constexpr std::string_view BossShot = "_fchoco";
// ChocoShot's text is the beginning of this one and of ChocoKey, so only a comparison of the whole
// name tells the three apart.
inline constexpr std::string_view ChocoBlock = "_chocoBlock";
inline constexpr std::string_view TempChocoBlock = "tempchocoBlock";
inline constexpr std::string_view ChocoKey = "_chocoKey";
inline constexpr std::string_view ChocoKeyMaster = "chocoKeyMaster";
inline constexpr std::string_view PoppingProjectile = "_poppingProjectile";
inline constexpr std::string_view ProjectileMaster = "projectileMaster";
// SpawnJumpEffect clones the object found under this name and places the clone; with no such
// object in the level no effect appears.
inline constexpr std::string_view JumpEffect = "jump";
inline constexpr std::string_view PuddingEnemy = "puddingEnemy";
inline constexpr std::string_view PoppingEnemy = "poppingEnemy";
inline constexpr std::string_view FinalPoppingEnemy = "finalpoppingEnemy";
inline constexpr std::string_view Boss = "gigaPudding";
inline constexpr std::string_view FinalChocoDoor = "chocoDoorFinal";
inline constexpr std::string_view CheckpointFlag = "checkpointFlag";
inline constexpr std::string_view ThoughtBubble = "thoughtBubble";
inline constexpr std::string_view Scenery = "levelObject";

// The stage's HUD and pause menu.
inline constexpr std::string_view OpacityScreen = "opacityScreen";
inline constexpr std::string_view PresentationMode = "presentationMode";
inline constexpr std::string_view StateText = "stateText";
inline constexpr std::string_view PauseMenu = "pauseMenu";
inline constexpr std::string_view PauseCursor = "pauseCursor";
inline constexpr std::string_view ExitButton = "exitButton";
inline constexpr std::string_view ResumeButton = "resumeButton";
inline constexpr std::string_view RestartCheckpoint = "restartCheckpoint";
inline constexpr std::string_view YesButton = "yesButton";
inline constexpr std::string_view NoButton = "noButton";

// The screens.
inline constexpr std::string_view Music = "sound1";
inline constexpr std::string_view Cursor = "cursor";
inline constexpr std::string_view FadeScreen = "fadeScreen";
inline constexpr std::string_view BlackBackground = "blackbg";
inline constexpr std::string_view EndButton = "endButton";
inline constexpr std::string_view Selection = "selection";
inline constexpr std::string_view ConfirmationMenu = "confirmationMenu";
inline constexpr std::string_view ClickSound = "click";
inline constexpr std::string_view GoIndicator = "goIndicator";
inline constexpr std::string_view VolumeBit = "volbit";
inline constexpr std::string_view VolumeSlider = "volslider";
inline constexpr std::string_view ChangeJump = "changeJump";
inline constexpr std::string_view KeyPrompt = "keyprompt";
inline constexpr std::string_view AssignPrompt = "assign";

// Levels, by the names the level table gives them.
inline constexpr std::string_view MainMenuLevel = "mainMenu";
// The endings of the level names vary (Lvl, Menu, Level or none), so a text cannot be worked out
// from its constant.
inline constexpr std::string_view GameOverLevel = "gameOverLvl";
inline constexpr std::string_view GameWinLevel = "gameWinLvl";
inline constexpr std::string_view SettingsLevel = "settingsMenu";
inline constexpr std::string_view SplashLevel = "splash";
inline constexpr std::string_view StoryLevel = "storyLevel";
inline constexpr std::string_view GameFinishLevel = "gameFinish";
inline constexpr std::string_view CreditsLevel = "creditsLevel";

}  // namespace Names
