#pragma once
// Layer 0 of the five stages ("gameLevel1_HUD" to "gameLevel5_HUD"): the HUD texts and panel, the pause menu with
// its buttons and options, the presentation marker and the fade cover, as object rows (Sugarloom_ContentRows.h).
// Every stage holds the same 24 objects, stage 5 a 25th ("viewChange"). The objects below are stage 1's; a
// stage's list gives its own creation order and, with At and WithText, where its objects differ: the title
// text and a few positions.
//
// Being in layer 0, every object is a HUD item: positions are window pixels around the window's centre, x right
// and y up. The stage level re-places "playerHUD", "hpText" and "chocoKeyHold" by screen size and hides the
// pause menu and the debug texts when it starts. Creation order matters: a name is found in creation order, and
// the earlier-registered collision object's accepted groups decide whether a pair is tested.
#include "game/content/tables/Sugarloom_ContentRows.h"
#include "game/content/tables/Sugarloom_ContentSheets.h"

namespace StageHudContent {

using ContentRows::ObjectRow;
using ContentRows::SpriteRow;
using ContentRows::TextRow;

constexpr const char* Sprite = "Zantra::Sprite";
constexpr const char* Text = "Zantra::Text";

// ---- Texts and the panel ----
// "FPS" is created hidden; the level hides the six other debug texts, into which game code goes on writing.
// The stage title ends as far from the right edge as the HUD panel starts from the left (32 pixels).
inline constexpr ObjectRow Title = TextRow("text0", Text, "STAGE 1", {340, 320}).Font("Font0");
inline constexpr ObjectRow ChocoText = TextRow("chocoText", Text, "amt", {-234, -286});
inline constexpr ObjectRow ViewPort = TextRow("viewPort", Text, "MyText", {86, -288});
inline constexpr ObjectRow AngleVelo = TextRow("angleVelo", Text, "MyText", {171, -288});
inline constexpr ObjectRow Fps = TextRow("FPS", "FPSText", "MyText", {-32, 247}).Hidden();
inline constexpr ObjectRow StateText = TextRow(Names::StateText, "hpText", "MyText", {-20, -287});
inline constexpr ObjectRow Velocity = TextRow("velocity", Text, "MyText", {-168, -288});
inline constexpr ObjectRow DistanceText = TextRow("distanceText", Text, "MyText", {-335, -287});
inline constexpr ObjectRow ChocoKeyHold =
    TextRow("chocoKeyHold", "chocoKeyAmount", "Amt", {-976, 236}).Z(1).Scale(2, 2);
inline constexpr ObjectRow HpText = TextRow("hpText", "hpText", "0\n", {-200, 278}).Z(1).Scale(3, 3);
inline constexpr ObjectRow PlayerHud = SpriteRow("playerHUD", Sprite, Sheets::HUD, {-210, 215}).Actor(37);

// ---- The pause menu's panel and buttons ----
// None plays its animation: the classes show frame 1 while the pause cursor touches a button. The buttons are
// tested while they stand still, so that the cursor's touch is found.
inline constexpr ObjectRow PauseMenu =
    SpriteRow(Names::PauseMenu, Sprite, Sheets::pauseMenu0, {0, -40}).Z(-0.1f).Playing(false).Actor(35);
inline constexpr ObjectRow ExitButton =
    SpriteRow(Names::ExitButton, "exitButton", Sheets::exitButtonPause0, {123, -91}).Playing(false).Actor(36).Idle();
inline constexpr ObjectRow ResumeButton =
    SpriteRow(Names::ResumeButton, Sprite, Sheets::resumeButton0, {-125, -91}).Playing(false).Actor(38).Idle();
inline constexpr ObjectRow YesButton =
    SpriteRow(Names::YesButton, "confirmationClass", Sheets::yesButton, {-125, 18}).Playing(false).Actor(8).Idle();
inline constexpr ObjectRow NoButton =
    SpriteRow(Names::NoButton, "confirmationClass", Sheets::noButton, {-125, -91}).Playing(false).Actor(9).Idle();
inline constexpr ObjectRow RestartCheckpoint =
    SpriteRow(Names::RestartCheckpoint, "restartClass", Sheets::restartCheckpoint, {-1, 18})
        .Playing(false)
        .Actor(40)
        .Idle();

// ---- Options, pointer and overlays ----
inline constexpr ObjectRow MuteCheck =
    SpriteRow("muteCheck", "muteVolumeClass", Sheets::fullScreenCheckBox, {-28, -174}).Playing(false).Actor(24).Idle();
inline constexpr ObjectRow FullScreenCheck =
    SpriteRow("fullScreenCheck", "checkboxClass", Sheets::fullScreenCheckBox, {222, -176})
        .Playing(false)
        .Actor(24)
        .Idle();
inline constexpr ObjectRow MuteText = SpriteRow("muteText", Sprite, Sheets::mute, {-142, -186}).Actor(33);
inline constexpr ObjectRow FullscreenText =
    SpriteRow("fullscreenText", Sprite, Sheets::fullscrn2, {86, -189}).Actor(39);
inline constexpr ObjectRow PresentationMode =
    SpriteRow(Names::PresentationMode, Sprite, Sheets::Animation3, {425, 305}).Playing(false).Actor(41);
inline constexpr ObjectRow PauseCursor =
    SpriteRow(Names::PauseCursor, Sprite, Sheets::pauseCursor0, {-69, -42}).Z(1).Actor(11);
inline constexpr ObjectRow OpacityScreen =
    SpriteRow(Names::OpacityScreen, Sprite, Sheets::opacity, {0, 0}).Z(1).Actor(10);
// Stage 5's wipe panel, which the level slides out to the left; it accepts no collision group.
inline constexpr ObjectRow ViewChange = SpriteRow("viewChange", Sprite, Sheets::blackBackground, {-372, -39})
                                            .Playing(false)
                                            .Loop(false)
                                            .Actor(82)
                                            .Accepts({})
                                            .Scale(10, 15);

// ---- The five layers, each in its stage's creation order ----
inline constexpr ObjectRow Stage1Hud[] = {
    Title,     ChocoText,      ViewPort,          AngleVelo,        Fps,         StateText,
    Velocity,  DistanceText,   ChocoKeyHold,      HpText,           PauseMenu,   ExitButton,
    PlayerHud, ResumeButton,   YesButton,         NoButton,         MuteCheck,   FullScreenCheck,
    MuteText,  FullscreenText, RestartCheckpoint, PresentationMode, PauseCursor, OpacityScreen,
};

inline constexpr ObjectRow Stage2Hud[] = {
    ViewPort,
    AngleVelo,
    Fps,
    StateText,
    Velocity,
    DistanceText,
    Title.WithText("STAGE 2"),
    ChocoText,
    ChocoKeyHold.At(-997, 229),
    HpText,
    PauseMenu,
    PlayerHud.At(-231, 209),
    ExitButton,
    ResumeButton,
    YesButton,
    NoButton,
    RestartCheckpoint.At(-2, 19),
    MuteText.At(-143, -185),
    MuteCheck.At(-29, -173),
    FullscreenText.At(85, -188),
    FullScreenCheck.At(221, -175),
    PresentationMode,
    PauseCursor.At(0, 0),
    OpacityScreen,
};

inline constexpr ObjectRow Stage3Hud[] = {
    ViewPort,
    AngleVelo,
    Fps,
    StateText,
    Velocity,
    DistanceText,
    Title.WithText("STAGE 3"),
    ChocoText,
    ChocoKeyHold.At(-997, 229),
    HpText,
    PauseMenu,
    PlayerHud.At(-243, 209),
    ExitButton,
    ResumeButton,
    YesButton,
    NoButton,
    RestartCheckpoint.At(-2, 19),
    MuteText.At(-143, -185),
    MuteCheck.At(-29, -173),
    FullscreenText.At(85, -188),
    FullScreenCheck.At(221, -175),
    PresentationMode,
    PauseCursor.At(0, 0),
    OpacityScreen,
};

inline constexpr ObjectRow Stage4Hud[] = {
    ViewPort,
    AngleVelo,
    Fps,
    StateText,
    Velocity,
    DistanceText,
    Title.WithText("STAGE 4"),
    ChocoText,
    ChocoKeyHold.At(-997, 229),
    HpText,
    PauseMenu,
    PlayerHud.At(-231, 220),
    ExitButton,
    ResumeButton,
    YesButton,
    NoButton,
    RestartCheckpoint.At(-2, 18),
    MuteText.At(-143, -186),
    MuteCheck.At(-29, -174),
    FullscreenText.At(85, -189),
    FullScreenCheck.At(221, -176),
    PresentationMode,
    PauseCursor.At(0, 0),
    OpacityScreen,
};

// Stage 5 makes "hpText" before "chocoKeyHold" and "viewChange" before the marker.
inline constexpr ObjectRow Stage5Hud[] = {
    ViewPort,
    AngleVelo,
    Fps,
    StateText,
    Velocity,
    DistanceText,
    Title.WithText("STAGE 5"),
    ChocoText,
    HpText,
    ChocoKeyHold.At(-997, 229),
    PauseMenu,
    PlayerHud.At(-231, 209),
    ExitButton,
    ResumeButton,
    YesButton,
    NoButton,
    RestartCheckpoint,
    MuteText,
    MuteCheck,
    FullscreenText,
    FullScreenCheck,
    ViewChange,
    PresentationMode,
    PauseCursor.At(0, 0),
    OpacityScreen,
};

}  // namespace StageHudContent
