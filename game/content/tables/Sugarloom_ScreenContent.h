#pragma once
// The content of the eight screen levels: each filled layer's object rows (Sugarloom_ContentRows.h) in creation
// order. Every other layer of a screen holds no object of its own (layer 2 holds the level's camera). The level
// classes find these objects by their names, and the classes of the named controls act on them, so names and
// classes stand letter for letter. Screen positions are world units around the camera at (0, 0): the 1024 x 768
// view spans -512..512 by -384..384.
//
// Layer 0 is the HUD layer: the creator sets the HUD flag of its objects (the splash and the game-over screen).
#include "game/content/tables/Sugarloom_ContentRows.h"
#include "game/content/tables/Sugarloom_ContentSheets.h"
#include "game/content/tables/Sugarloom_LevelTable.h"

namespace ScreenContent {

using ContentRows::AnimationRow;
using ContentRows::List;
using ContentRows::ObjectRow;
using ContentRows::SoundRow;
using ContentRows::SpriteRow;
using ContentRows::TextRow;

constexpr const char* Sprite = "Zantra::Sprite";
constexpr const char* Text = "Zantra::Text";

// A picture of the view's size behind everything else of a layer at layerZ: one unit behind the layer, scaled to
// fill the view at that depth, its frame chosen, not played.
constexpr float BackdropZ = -1.0f;
constexpr ObjectRow Backdrop(const char* name, List<AnimationRow> sheet, std::int32_t actor, std::int32_t frame = 0,
                             float layerZ = 0.0f)
{
    const float scale = LevelTable::ViewFillingScale(layerZ + BackdropZ);
    return SpriteRow(name, Sprite, sheet, {0, 0})
        .Z(BackdropZ)
        .Actor(actor)
        .Scale(scale, scale)
        .Playing(false)
        .Frame(frame);
}
// The title's land: frame 0 with the hero and the game's name (the title), frame 1 alone (the screens whose panels
// stand over it).
constexpr std::int32_t TitleLandFull = 0;
constexpr std::int32_t TitleLandBare = 1;
constexpr float SettingsLayerZ = LevelTable::Levels[3].playLayerZ;  // level 3, "settingsMenu"

// ---- Level 0 "mainMenu", layer 1: the title menu ----
// The two-cell buttons do not animate: the level shows the highlight by choosing the frame. "QuitButton" starts
// on frame 1, the others on frame 0. "fadeScreen" is clear until a choice fades the screen out.
inline constexpr ObjectRow Click = SoundRow(Names::ClickSound, "\\Resources\\Sounds\\Sfx_click.wav", {-542, -69});
inline constexpr ObjectRow MainMenuBackground = Backdrop("mainMenuBackground", Sheets::Animation1, 0, TitleLandFull);

inline constexpr ObjectRow MainMenuLayer1[] = {
    Click,
    MainMenuBackground,
    SpriteRow("menuPudding1", "menuPudding", Sheets::puddingAlive, {606, -320}).Actor(1).Mass(1),
    SpriteRow("menuPudding2", "menuPudding", Sheets::puddingAlive, {748, -321}).Actor(1).Mass(1),
    SpriteRow("menuPudding3", "menuPudding", Sheets::puddingAlive, {890, -318}).Actor(1).Mass(1),
    SpriteRow(Names::Selection, Sprite, Sheets::selection, {9, -117}).Actor(2),
    SpriteRow("settingsButton", Sprite, Sheets::settingsButton, {11, -114}).Z(0.1f).Actor(3).Playing(false),
    SpriteRow("creditsButton", Sprite, Sheets::creditsButton, {9, -278}).Z(0.1f).Actor(4).Playing(false).Idle(),
    SpriteRow("QuitButton", Sprite, Sheets::quitButton, {326, -114}).Z(0.1f).Actor(5).Playing(false).Frame(1),
    SpriteRow("StartButton", Sprite, Sheets::startButton, {-302, -114}).Z(0.1f).Actor(6).Playing(false),
    SpriteRow(Names::ConfirmationMenu, Sprite, Sheets::confirmation, {6, -11}).Z(0.2f).Actor(7),
    SpriteRow(Names::YesButton, "confirmationClass", Sheets::yesButton, {-132, -108})
        .Z(0.3f)
        .Actor(8)
        .Playing(false)
        .Idle(),
    SpriteRow(Names::NoButton, "confirmationClass", Sheets::noButton, {129, -107})
        .Z(0.3f)
        .Actor(9)
        .Playing(false)
        .Idle(),
    SpriteRow(Names::FadeScreen, Sprite, Sheets::opacity, {0, 0}).Z(1).Actor(10).Opacity(0),
    SpriteRow(Names::Cursor, Sprite, Sheets::pauseCursor0, {-40, -132}).Z(1).Actor(11).Idle(),
};

// ---- Level 1 "gameOverLvl", layer 0: the game-over screen ----
// The level stretches "blackbg" over the view, moves "cursor" to the mouse, chooses the buttons' frames and
// clears "opacityScreen".
inline constexpr ObjectRow GameOverLayer0[] = {
    SpriteRow(Names::BlackBackground, Sprite, Sheets::blackbg, {0, 0}).Z(-1).Actor(12),
    SpriteRow("background", Sprite, Sheets::gameOver, {0, 68}).Actor(13),
    SpriteRow(Names::EndButton, Sprite, Sheets::quitButton, {336, -300}).Actor(5).Idle().Playing(false),
    SpriteRow("restartButton", Sprite, Sheets::restartButton, {-289, -303}).Actor(14).Idle().Playing(false),
    SpriteRow(Names::Cursor, Sprite, Sheets::pauseCursor0, {-83, -271}).Z(1).Actor(11),
    SpriteRow(Names::OpacityScreen, Sprite, Sheets::opacity, {0, 0}).Z(1).Actor(10),
};

// ---- Level 2 "gameWinLvl", layer 1: the stage-clear map ----
// "level1Indicator" to "level4Indicator" mark the places of stages 2 to 5, "startIndicator" (clear) that of stage
// 1; "clear1" to "clear4" are the stamps of stages 1 to 4; "sprite0" blinks beside the fifth place.
inline constexpr ContentRows::AnimationRow PlayerIndicatorLook[] = {
    {"playerVictory", 1, 1, Sheets::OneSecond},
    {"playerHead", 1, 1, Sheets::OneSecond},
};

inline constexpr ObjectRow GameWinLayer1[] = {
    Backdrop("background", Sheets::backgroundWin, 15),
    SpriteRow("level1Indicator", Sprite, Sheets::indicator, {-162, -313}).Actor(16),
    SpriteRow("level2Indicator", Sprite, Sheets::indicator, {279, -61}).Actor(16),
    SpriteRow("level3Indicator", Sprite, Sheets::indicator, {140, 201}).Actor(16),
    SpriteRow("level4Indicator", Sprite, Sheets::indicator, {-184, 215}).Actor(16),
    SpriteRow(Names::GoIndicator, Sprite, Sheets::goIndicator, {-285, 49}).Actor(17),
    SpriteRow("startIndicator", Sprite, Sheets::indicator, {-413, -39}).Actor(16).Opacity(0),
    SpriteRow("clear1", Sprite, Sheets::clear, {-349, -44}).Actor(18),
    SpriteRow("clear2", Sprite, Sheets::clear, {-155, -297}).Actor(18),
    SpriteRow("clear3", Sprite, Sheets::clear, {272, -38}).Actor(18),
    SpriteRow("clear4", Sprite, Sheets::clear, {151, 210}).Actor(18),
    SpriteRow("sprite0", Sprite, Sheets::level5, {-323, 234}).Actor(19),
    SpriteRow("playerIndicator", Sprite, PlayerIndicatorLook, {-379, -44}).Z(0.5f).Actor(20),
    SpriteRow(Names::FadeScreen, Sprite, Sheets::opacity, {0, 0}).Z(1).Actor(10),
};

// ---- Level 3 "settingsMenu", layer 1: the settings screen ----
// The key labels' "MyText" is replaced in the first frame. "fullScreenCheck" and "muteButton" share sheet and
// actor 24; "exitButton" and "assign" start hidden; "opacityScreen" stands far right of the view.
inline constexpr ObjectRow SettingsLayer1[] = {
    TextRow("jumpKey", Text, "MyText", {-254, 90}).Font("Font0"),
    TextRow("leftKey", Text, "MyText", {-362, -78}).Font("Font0"),
    TextRow("rightKey", Text, "MyText", {-129, -80}).Font("Font0"),
    Backdrop("background", Sheets::Animation1, 0, TitleLandBare, SettingsLayerZ),
    SpriteRow("menuPudding1", "menuPudding", Sheets::puddingAlive, {596, -334}).Z(-0.5f).Actor(1).Mass(1),
    SpriteRow("menuPudding2", "menuPudding", Sheets::puddingAlive, {731, -332}).Z(-0.5f).Actor(1).Mass(1),
    SpriteRow("menuPudding3", "menuPudding", Sheets::puddingAlive, {867, -331}).Z(-0.5f).Actor(1).Mass(1),
    SpriteRow("settingsBackground", Sprite, Sheets::settingsBackground, {0, 0}).Z(-0.2f).Actor(21),
    SpriteRow("volumeBackground", Sprite, Sheets::volumeBar, {207, 10}).Z(-0.1f).Actor(22),
    SpriteRow("sprite0", Sprite, Sheets::assignment, {-202, 28}).Z(-0.1f).Actor(23),
    SpriteRow("fullScreenCheck", "checkboxClass", Sheets::fullScreenCheckBox, {325, -151})
        .Actor(24)
        .Playing(false)
        .Loop(false),
    SpriteRow("fullScreenText", Sprite, Sheets::fullScreenText, {163, -166}).Actor(25),
    SpriteRow(Names::VolumeSlider, Sprite, Sheets::volslider, {208, 25}).Actor(26),
    SpriteRow(Names::ExitButton, Sprite, Sheets::exitButton, {-265, -257}).Actor(27).Idle().Hidden(),
    SpriteRow("saveButton", "saveButtonClass", Sheets::saveButton, {265, -259}).Actor(28),
    SpriteRow("changeLeft", "changeControl", Sheets::leftChange, {-313, -138}).Actor(29),
    SpriteRow("changeRight", "changeControl", Sheets::rightChange, {-84, -141}).Actor(30),
    SpriteRow(Names::ChangeJump, "changeControl", Sheets::jumpChange, {-206, 25}).Actor(31),
    SpriteRow(Names::AssignPrompt, Sprite, Sheets::Animation8, {-273, 254}).Actor(32).Hidden(),
    SpriteRow("sprite1", Sprite, Sheets::mute, {183, -54}).Actor(33),
    SpriteRow("muteButton", "muteVolumeClass", Sheets::fullScreenCheckBox, {302, -46}).Actor(24).Playing(false),
    SpriteRow(Names::VolumeBit, "volBitClass", Sheets::Animation6, {338, 27})
        .Z(0.5f)
        .Actor(34)
        .Playing(false)
        .Loop(false),
    SpriteRow(Names::OpacityScreen, Sprite, Sheets::opacity, {3357, -159}).Z(1).Actor(10),
    SpriteRow(Names::Cursor, "cursorClass", Sheets::pauseCursor0, {-74, -218}).Z(1).Actor(11).Idle(),
};

// ---- Level 9 "splash", layer 0: the logo screen ----
// The level clears the three logos and stretches "background" and "blackbg" over the view when it starts.
inline constexpr ObjectRow SplashLayer0[] = {
    SpriteRow("background", Sprite, Sheets::whiteBackground, {9, 0}).Z(-0.5f).Actor(87),
    SpriteRow("zanLogo", Sprite, Sheets::zantraLogo, {0, 0}).Actor(88),
    SpriteRow("tessaryLogo", Sprite, Sheets::tessary, {0, 0}).Actor(89).Scale(0.5f, 0.5f),
    SpriteRow("corvaneLogo", Sprite, Sheets::corvane, {0, 0}).Actor(90),
    SpriteRow(Names::BlackBackground, Sprite, Sheets::blackBackground, {45, -8}).Z(1).Actor(82).Opacity(0),
};

// ---- Level 10 "storyLevel", layer 1: the story ----
// The level shows the pictures one after another: "frame1" first, "frame2" to "frame5" start clear.
inline constexpr ObjectRow StoryLayer1[] = {
    TextRow(Names::KeyPrompt, Text, "Press any key to skip...", {173, -362}).Font("DefaultFont00"),
    SpriteRow(Names::BlackBackground, Sprite, Sheets::blackbg, {0, 0}).Z(-1).Actor(12),
    SpriteRow("frame2", Sprite, Sheets::storyIntro2, {0, 0}).Actor(91).Opacity(0),
    SpriteRow("frame4", Sprite, Sheets::storyIntro4, {0, 0}).Actor(92).Opacity(0),
    SpriteRow("frame3", Sprite, Sheets::storyIntro3, {0, 0}).Actor(93).Opacity(0),
    SpriteRow("frame5", Sprite, Sheets::storyIntro5, {0, 0}).Actor(94).Opacity(0),
    SpriteRow("frame1", Sprite, Sheets::storyIntro, {0, 0}).Actor(95),
};

// ---- Level 11 "gameFinish", layer 1: the ending ----
// The level hides the ending picture that was not earned and clears "opacityScreen".
inline constexpr ObjectRow GameFinishLayer1[] = {
    SpriteRow(Names::BlackBackground, Sprite, Sheets::blackbg, {0, 0}).Z(-1).Actor(12),
    SpriteRow("victoryExit", Sprite, Sheets::victoryExit, {0, 70}).Actor(96),
    SpriteRow("congratulation", Sprite, Sheets::Animation4, {0, -227}).Actor(97),
    SpriteRow("victoryKing", Sprite, Sheets::victoryKing, {0, 60}).Actor(98),
    SpriteRow(Names::EndButton, Sprite, Sheets::quitButton, {373, -317}).Actor(5).Idle().Playing(false),
    SpriteRow(Names::OpacityScreen, Sprite, Sheets::opacity, {0, 0}).Actor(10),
    SpriteRow(Names::Cursor, Sprite, Sheets::pauseCursor0, {-181, -90}).Z(1).Actor(11),
};

// ---- Level 12 "creditsLevel", layer 1: the credits ----
// "sprite2" is the logo at a fifth of its size; "sprite4" and "sprite5" are the player and its gun.
inline constexpr ObjectRow CreditsLayer1[] = {
    Backdrop("sprite1", Sheets::Animation1, 0, TitleLandBare),
    SpriteRow("background", Sprite, Sheets::credits, {-159, 72}).Z(-0.1f).Actor(99),
    SpriteRow("sprite3", Sprite, Sheets::Animation7, {-240, -298}).Z(-0.1f).Actor(100),
    SpriteRow("sprite2", Sprite, Sheets::tessary, {-249, -288}).Actor(89).Scale(0.2f, 0.2f),
    SpriteRow("sprite0", Sprite, Sheets::puddingSleep, {33, -170}).Actor(101),
    SpriteRow(Names::EndButton, Sprite, Sheets::quitButton, {311, -95}).Actor(5).Idle().Playing(false),
    SpriteRow("sprite4", Sprite, Sheets::playerIdle, {-359, -149}).Actor(102),
    SpriteRow("sprite5", Sprite, Sheets::playerGun, {-361, -149}).Actor(66),
    SpriteRow("sprite6", Sprite, Sheets::Animation2, {249, -298}).Actor(103),
    SpriteRow(Names::Cursor, Sprite, Sheets::pauseCursor0, {-250, 38}).Z(0.5f).Actor(11),
    SpriteRow(Names::OpacityScreen, Sprite, Sheets::opacity, {0, 0}).Z(1).Actor(10),
};

}  // namespace ScreenContent
