// The screens' and the stages' interface: buttons in their two states, panels, the settings widgets, the pause
// menu, the HUD panel, the cursor and the plain covers.

#include "tools/media/Media_ArtPieces.h"
#include "tools/media/Media_ArtTables.h"

#include "game/content/tables/Sugarloom_PictureBoxes.h"

#include <cairo.h>

#include <cmath>
#include <utility>

namespace Media {

namespace {

// The pause menu's buttons (resume, exit, yes, no) fill frames this tall.
constexpr double PauseButtonHeight = 70.0;

// A button sheet: `lit` is the frame that shows the highlighted look.
void ButtonFrame(const Frame& f, const char* label, int lit, const Colour& base = Palette::Chocolate)
{
    const Box& b = f.figure;
    Button(f.cr, *f.type, b.left, b.top, b.Width(), b.Height(), label, f.index == lit, base);
}

void StartButton(const Frame& f)
{
    ButtonFrame(f, "START", 0);
}
// Shared by the title's QUIT and the end buttons of the game-over, ending and credits screens, each of which shows
// frame 0 while the pointer is on the button.
void QuitButton(const Frame& f)
{
    ButtonFrame(f, "QUIT", 0);
}
void SettingsButton(const Frame& f)
{
    ButtonFrame(f, "SETTINGS", 1);
}
void CreditsButton(const Frame& f)
{
    ButtonFrame(f, "CREDITS", 1);
}
void YesButton(const Frame& f)
{
    ButtonFrame(f, "YES", 1, Palette::Mint.Shade(-0.35));
}
void NoButton(const Frame& f)
{
    ButtonFrame(f, "NO", 1);
}
void RestartButton(const Frame& f)
{
    ButtonFrame(f, "RESTART", 0);
}
void ExitButtonPause(const Frame& f)
{
    ButtonFrame(f, "EXIT", 1);
}
void ResumeButton(const Frame& f)
{
    ButtonFrame(f, "RESUME", 1, Palette::Mint.Shade(-0.35));
}
// Drawn as tall as the pause menu's other buttons (its frame is taller), so the panel's line fits above it.
void RestartCheckpoint(const Frame& f)
{
    const Box& b = f.figure;
    const double trim = (b.Height() - PauseButtonHeight) * 0.5;
    Button(f.cr, *f.type, b.left, b.top + trim, b.Width(), PauseButtonHeight, "CHECKPOINT", f.index == 1,
           Palette::Grape.Shade(-0.2));
}
void BackButton(const Frame& f)
{
    ButtonFrame(f, "BACK", -1);
}
// Smaller than its frame, which reaches past the settings card's edge.
void SaveButton(const Frame& f)
{
    const Box& b = f.figure;
    constexpr double Width = 236, Height = 58;
    Button(f.cr, *f.type, b.CentreX() - Width / 2, b.CentreY() - Height / 2, Width, Height, "SAVE", false,
           Palette::Mint.Shade(-0.35));
}
void LeftChange(const Frame& f)
{
    ButtonFrame(f, "LEFT", -1, Palette::Caramel);
}
void RightChange(const Frame& f)
{
    ButtonFrame(f, "RIGHT", -1, Palette::Caramel);
}
void JumpChange(const Frame& f)
{
    ButtonFrame(f, "JUMP", -1, Palette::Caramel);
}

// The glow that marks the selected title button.
void Selection(const Frame& f)
{
    cairo_t* cr = f.cr;
    for (int i = 3; i >= 0; --i) {
        RoundedRect(cr, -170 + i * 6, -50 + i * 6, 340 - i * 12, 100 - i * 12, 46 - i * 6);
        SetColour(cr, Palette::Lemon.Alpha(0.12 + 0.08 * (3 - i)));
        cairo_fill(cr);
    }
    RoundedRect(cr, -150, -36, 300, 72, 34);
    cairo_set_line_width(cr, 4);
    const double dashes[] = {10, 8};
    cairo_set_dash(cr, dashes, 2, 0);
    SetColour(cr, Palette::White.Alpha(0.9));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    Sparkle(cr, -152, -30, 10);
    Sparkle(cr, 154, 28, 8);
}

// The quit question over the title.
void Confirmation(const Frame& f)
{
    cairo_t* cr = f.cr;
    Panel(cr, *f.type, -300, -175, 600, 350, "QUIT");
    TextStyle style;
    style.size = 34;
    style.fill = Palette::ChocolateDark;
    DrawText(cr, *f.type, "Leave Sugarloom already?", 0, -55, style);
    style.size = 20;
    style.face = Face::SerifItalic;
    style.fill = Palette::Chocolate;
    DrawText(cr, *f.type, "The puddings will miss you.", 0, -15, style);
}

// The black cover every screen fades with.
void Opacity(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_new_path(cr);
    cairo_rectangle(cr, -f.width / 2, -f.height / 2, f.width, f.height);
    SetColour(cr, Palette::Black);
    cairo_fill(cr);
}

void Solid(const Frame& f, const Colour& colour)
{
    cairo_t* cr = f.cr;
    cairo_new_path(cr);
    cairo_rectangle(cr, -f.width / 2, -f.height / 2, f.width, f.height);
    SetColour(cr, colour);
    cairo_fill(cr);
}

void BlackBackground(const Frame& f)
{
    Solid(f, Palette::Black);
}

// The last stage's opening curtain ("viewChange"): black, stretched ten times across and fifteen times down with
// its middle 39 below the view's, slid out to the left. The stage's HUD panel is drawn under it and the HUD's
// numbers over it, so the curtain stops short of the HUD's band: its top rows are clear, the black starting 171
// above the view's middle, under the panel's foot at 187. The splash's cover, the same sheet stretched over the
// whole view, shows only the black middle texels.
void Curtain(const Frame& f)
{
    cairo_t* cr = f.cr;
    constexpr double StretchDown = 15.0;
    constexpr double MiddleBelowView = 39.0;
    constexpr double TopAboveView = 171.0;
    const double top = -(TopAboveView + MiddleBelowView) / StretchDown;  // the cell's pixels, y down
    cairo_new_path(cr);
    cairo_rectangle(cr, -f.width / 2, top, f.width, f.height / 2 - 1 - top);
    SetColour(cr, Palette::Black);
    cairo_fill(cr);
}

void WhiteBackground(const Frame& f)
{
    Solid(f, Palette::White);
}

// The menu pointer: a swirl candy centred on the mouse, turning a quarter each frame.
void Cursor(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 12, 0, 2 * Pi);
    FillOutlined(cr, Palette::White, 2.5);
    cairo_save(cr);
    cairo_arc(cr, 0, 0, 12, 0, 2 * Pi);
    cairo_clip(cr);
    cairo_rotate(cr, f.Phase() * Pi / 2);
    for (int i = 0; i < 4; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, 14, i * Pi / 2, i * Pi / 2 + Pi / 4);
        cairo_close_path(cr);
        SetColour(cr, Palette::Strawberry);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 12, 0, 2 * Pi);
    cairo_set_line_width(cr, 2.5);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
    Gloss(cr, -4, -5, 4, 2.5, 0.8);
}

// A map marker of the next stages: a ring that pulses and turns.
void Indicator(const Frame& f)
{
    cairo_t* cr = f.cr;
    const double pulse = 0.5 + 0.5 * std::sin(f.Phase() * 2 * Pi);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 9 + 5 * pulse, 0, 2 * Pi);
    RadialSource(cr, 0, 0, 14, Palette::Lemon.Alpha(0.9), Palette::Lemon.Alpha(0));
    cairo_fill(cr);
    Star(cr, 0, 0, 9 + 2 * pulse, 4.5, 5, f.Phase() * 2 * Pi / 5);
    FillOutlinedVertical(cr, Palette::Lemon, Palette::Gold, 2.0);
}

void GoIndicator(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_new_path(cr);
    cairo_move_to(cr, -72, -24);
    cairo_line_to(cr, 36, -24);
    cairo_line_to(cr, 36, -34);
    cairo_line_to(cr, 72, 0);
    cairo_line_to(cr, 36, 34);
    cairo_line_to(cr, 36, 24);
    cairo_line_to(cr, -72, 24);
    cairo_close_path(cr);
    FillOutlinedVertical(cr, Palette::Mint.Shade(0.2), Palette::Mint.Shade(-0.3));
    TextStyle style;
    style.size = 34;
    style.fill = Palette::White;
    style.outline = 2.5;
    DrawText(cr, *f.type, "GO!", -10, 0, style);
}

// A stamp pressed on a cleared stage.
void Clear(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_save(cr);
    cairo_rotate(cr, -0.18);
    RoundedRect(cr, -84, -44, 168, 88, 14);
    SetColour(cr, Palette::Cream.Alpha(0.85));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 6);
    SetColour(cr, Palette::Strawberry);
    cairo_stroke(cr);
    RoundedRect(cr, -74, -34, 148, 68, 9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    TextStyle style;
    style.size = 40;
    style.fill = Palette::Strawberry;
    style.spacing = 3;
    style.maxWidth = 128;  // inside the inner border
    DrawText(cr, *f.type, "CLEAR!", 0, 0, style);
    cairo_restore(cr);
}

// The final stage's sign on the map: a banner on a post pointing right at the castle, blinking.
void Level5(const Frame& f)
{
    cairo_t* cr = f.cr;
    const bool lit = f.index == 0;
    RoundedRect(cr, -170, -40, 14, 150, 5);
    FillOutlinedVertical(cr, Palette::ChocolateLight, Palette::ChocolateDark, 2.5);
    cairo_new_path(cr);
    cairo_move_to(cr, -160, -100);
    cairo_line_to(cr, 110, -100);
    cairo_line_to(cr, 160, -55);
    cairo_line_to(cr, 110, -10);
    cairo_line_to(cr, -160, -10);
    cairo_close_path(cr);
    FillOutlinedVertical(cr, lit ? Palette::Strawberry.Shade(0.2) : Palette::Cherry.Shade(-0.2),
                         lit ? Palette::Cherry : Palette::Cherry.Shade(-0.45));
    TextStyle style;
    style.size = 40;
    style.fill = lit ? Palette::Lemon : Palette::Gold.Shade(-0.35);
    style.outline = 3;
    style.spacing = 3;
    style.maxWidth = 250;
    DrawText(cr, *f.type, "FINAL STAGE", -20, -55, style);
    if (lit) {
        Sparkle(cr, 140, -92, 12);
        Sparkle(cr, -150, 10, 10);
    }
}

// The map marker of the hero: cheering, and its head alone.
void PlayerVictory(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_save(cr);
    cairo_translate(cr, 0, 10);
    HeroPose pose;
    pose.frontArm = 2.7;
    pose.backArm = -2.7;
    pose.openMouth = true;
    pose.lookY = -0.4;
    pose.bob = 2;
    DrawHero(cr, pose);
    cairo_restore(cr);
    Sparkle(cr, -44, -52, 9, Palette::Lemon);
    Sparkle(cr, 46, -40, 7, Palette::Lemon);
}

void PlayerHead(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_save(cr);
    cairo_rectangle(cr, -64, -75, 128, 128);
    cairo_clip(cr);
    cairo_translate(cr, 0, 48);
    cairo_scale(cr, 1.7, 1.7);
    DrawHero(cr, HeroPose{});
    cairo_restore(cr);
}

// ---- Settings ----

// The settings card holds two zones: the controls on the left, dark for the white key names the screen writes
// into it, and the volume on the right. Each zone is also the picture of its own sprite ("assignment",
// "volumeBar"), drawn over the card at the same place; both draw it from one routine in the card's pixels (y
// down), shifted by where the sprite's centre stands, so the two pictures agree pixel for pixel. The controls
// zone reaches below its sprite to take in the LEFT and RIGHT buttons, and each zone's heading is a tab on its top
// edge, clear of the key name under it.
constexpr double SettingsFrame = 16.0;  // the card's frame, thin so the SAVE button stays inside it
constexpr Box ControlsZone{-392, -160, -12, 190};
constexpr Box VolumeZone{17, -124, 390, 104};

void ZoneTab(cairo_t* cr, const Typefaces& type, const Box& zone, const char* title, const Colour& tab,
             const Colour& words)
{
    TextStyle style;
    style.size = 18;
    style.fill = words;
    style.spacing = 3;
    const double width = 150;
    RoundedRect(cr, zone.CentreX() - width / 2, zone.top - 14, width, 28, 12);
    FillOutlinedVertical(cr, tab.Shade(0.15), tab.Shade(-0.1), 2.5);
    DrawText(cr, type, title, zone.CentreX(), zone.top, style);
}

// A zone of the settings card, `shiftX`, `shiftY` from the card's pixels to the drawing's.
void SettingsZone(cairo_t* cr, const Typefaces& type, const Box& zone, double shiftX, double shiftY, bool controls)
{
    cairo_save(cr);
    cairo_translate(cr, shiftX, shiftY);
    RoundedRect(cr, zone.left, zone.top, zone.Width(), zone.Height(), 18);
    if (controls) {
        LinearSource(cr, 0, zone.top, 0, zone.bottom, Palette::Grape.Shade(-0.25), Palette::Grape.Shade(-0.5));
        FillOutlined(cr, 2.5);
        ZoneTab(cr, type, zone, "CONTROLS", Palette::Grape.Shade(-0.1), Palette::White);
    } else {
        LinearSource(cr, 0, zone.top, 0, zone.bottom, Palette::Blush.Shade(0.5), Palette::Blush);
        FillOutlined(cr, 2.5);
        ZoneTab(cr, type, zone, "VOLUME", Palette::Strawberry, Palette::White);
    }
    cairo_restore(cr);
}

void SettingsBackground(const Frame& f)
{
    Panel(f.cr, *f.type, -414, -310, 828, 620, "SETTINGS", Palette::Strawberry, SettingsFrame);
    SettingsZone(f.cr, *f.type, ControlsZone, 0, 0, true);
    SettingsZone(f.cr, *f.type, VolumeZone, 0, 0, false);
}

// Centred on (-202, 28) of the card (y up).
void Assignment(const Frame& f)
{
    SettingsZone(f.cr, *f.type, ControlsZone, 202, 28, true);
}

// Centred on (207, 10) of the card (y up).
void VolumeBar(const Frame& f)
{
    SettingsZone(f.cr, *f.type, VolumeZone, -207, 10, false);
}

// The slider's groove from quiet to loud, its marks above its ends, clear of the knob wherever it stands.
void VolSlider(const Frame& f)
{
    cairo_t* cr = f.cr;
    cairo_new_path(cr);
    cairo_move_to(cr, -124, 14);
    cairo_line_to(cr, 124, -6);
    cairo_line_to(cr, 124, 14);
    cairo_close_path(cr);
    LinearSource(cr, -124, 0, 124, 0, Palette::Mint, Palette::Strawberry);
    FillOutlined(cr, 2.5);
    for (int i = 0; i <= 8; ++i) {
        const double x = -124 + i * 31.0;
        cairo_new_path(cr);
        cairo_move_to(cr, x, 20);
        cairo_line_to(cr, x, 26);
        cairo_set_line_width(cr, 2);
        SetColour(cr, Palette::ChocolateDark);
        cairo_stroke(cr);
    }
    TextStyle style;
    style.size = 22;
    style.fill = Palette::ChocolateDark;
    for (const auto& [words, mark] : {std::pair{"-", PictureBoxes::QuietMark}, std::pair{"+", PictureBoxes::LoudMark}})
        DrawTextInBox(cr, *f.type, words, Box{mark.left, mark.top, mark.right, mark.bottom}, style);
}

// The volume knob: an upright candy.
void Knob(const Frame& f)
{
    cairo_t* cr = f.cr;
    RoundedRect(cr, -11, -28, 22, 56, 10);
    FillOutlinedVertical(cr, Palette::Blush, Palette::Strawberry, 2.5);
    for (double y = -18; y <= 18; y += 9) {
        cairo_new_path(cr);
        cairo_move_to(cr, -6, y);
        cairo_line_to(cr, 6, y);
        cairo_set_line_width(cr, 2);
        SetColour(cr, Palette::White.Alpha(0.8));
        cairo_stroke(cr);
    }
    Gloss(cr, -4, -18, 3, 6, 0.7);
}

void Caption(const Frame& f, const char* words, double size)
{
    TextStyle style;
    style.size = size;
    style.fill = Palette::ChocolateDark;
    style.outline = 0;
    style.maxWidth = f.figure.Width() - 12;
    style.spacing = 2;
    DrawText(f.cr, *f.type, words, f.figure.CentreX(), f.figure.CentreY(), style);
}

// The speaker crossed out and the word, left of the mute box: the settings screen and the pause menu place the box
// right of this sheet's frame, its middle 10 to 14 pixels below the frame's.
void Mute(const Frame& f)
{
    cairo_t* cr = f.cr;
    constexpr double Middle = 12;
    cairo_new_path(cr);
    cairo_move_to(cr, -70, Middle - 8);
    cairo_line_to(cr, -62, Middle - 8);
    cairo_line_to(cr, -50, Middle - 18);
    cairo_line_to(cr, -50, Middle + 18);
    cairo_line_to(cr, -62, Middle + 8);
    cairo_line_to(cr, -70, Middle + 8);
    cairo_close_path(cr);
    FillOutlined(cr, Palette::Grape, 2.0);
    cairo_new_path(cr);
    cairo_move_to(cr, -45, Middle - 8);
    cairo_line_to(cr, -37, Middle + 8);
    cairo_move_to(cr, -37, Middle - 8);
    cairo_line_to(cr, -45, Middle + 8);
    cairo_set_line_width(cr, 3);
    SetColour(cr, Palette::Strawberry);
    cairo_stroke(cr);
    TextStyle style;
    style.size = 28;
    style.fill = Palette::ChocolateDark;
    style.spacing = 2;
    style.maxWidth = 88;
    DrawText(cr, *f.type, "MUTE", 14, Middle, style);
}

void FullScreenText(const Frame& f)
{
    Caption(f, "FULL SCREEN", 30);
}

// The pause menu's caption before its full-screen box, in the mute caption's letters and level with the box; it
// ends short of the frame's right edge, where the box stands close by.
void FullScreenCaption(const Frame& f)
{
    const Box& b = f.figure;
    TextStyle style;
    style.size = 28;
    style.fill = Palette::ChocolateDark;
    style.maxWidth = b.Width() - 24;
    style.spacing = 1;
    DrawText(f.cr, *f.type, "FULL SCREEN", b.CentreX() - 8, b.CentreY() + 9, style);
}

void PresentationMode(const Frame& f)
{
    cairo_t* cr = f.cr;
    RoundedRect(cr, -47, -10, 94, 20, 8);
    FillOutlined(cr, Palette::Strawberry, 2.0);
    TextStyle style;
    style.size = 12;
    style.fill = Palette::White;
    style.spacing = 2;
    DrawText(cr, *f.type, "DEMO", 0, 0, style);
}

// Off: an empty candy box; on: ticked. Kept inside the pause menu's tray, which ends a few pixels below it.
void CheckBox(const Frame& f)
{
    cairo_t* cr = f.cr;
    const Box& b = f.figure;
    const double side = std::min(b.Width(), b.Height()) - 14;
    const double x = b.CentreX() - side / 2;
    const double y = b.CentreY() - side / 2;
    RoundedRect(cr, x, y, side, side, 10);
    FillOutlinedVertical(cr, Palette::White, Palette::Blush);
    if (f.index == 1) {
        cairo_new_path(cr);
        cairo_move_to(cr, x + side * 0.18, y + side * 0.5);
        cairo_line_to(cr, x + side * 0.42, y + side * 0.76);
        cairo_line_to(cr, x + side * 0.85, y + side * 0.12);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 12);
        SetColour(cr, Palette::Ink);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 7);
        SetColour(cr, Palette::Mint.Shade(-0.1));
        cairo_stroke(cr);
    }
}

// The prompt over a control that waits for a key.
void PressAKey(const Frame& f)
{
    cairo_t* cr = f.cr;
    RoundedRect(cr, -130, -46, 260, 76, 22);
    cairo_move_to(cr, -20, 29);
    cairo_line_to(cr, -6, 46);
    cairo_line_to(cr, 8, 29);
    FillOutlinedVertical(cr, Palette::Lemon, Palette::Gold);
    TextStyle style;
    style.size = 30;
    style.fill = Palette::ChocolateDark;
    style.spacing = 2;
    DrawText(cr, *f.type, "PRESS A KEY", 0, -8, style);
}

// ---- The stages' HUD and pause menu ----

// The HUD panel: the hero's portrait, and on the right two counters, each a chocolate plate with its icon before
// it. The stage writes the counters over the plates: the hit points as a bare number, to which the plate adds
// the "x", and the keys as "x" and the number. Both are white letters in the font's dark outline, at three and two
// times the font's size; each plate stands round the ink where the stage's placing puts it.
void CounterPlate(cairo_t* cr, const PictureBoxes::Box& plate)
{
    const double width = plate.right - plate.left;
    const double height = plate.bottom - plate.top;
    RoundedRect(cr, plate.left, plate.top, width, height, std::min(14.0, height * 0.35));
    FillOutlinedVertical(cr, Palette::Chocolate, Palette::ChocolateDark, 2.5);
    RoundedRect(cr, plate.left + 8, plate.top + 4, width - 16, height * 0.3, 6);
    SetColour(cr, Palette::White.Alpha(0.12));
    cairo_fill(cr);
}

void Hud(const Frame& f)
{
    cairo_t* cr = f.cr;
    RoundedRect(cr, -171, -86, 342, 172, 36);
    LinearSource(cr, 0, -86, 0, 86, Palette::Cream.Alpha(0.92), Palette::Vanilla.Alpha(0.92));
    FillOutlined(cr);
    RoundedRect(cr, -161, -76, 322, 152, 28);
    cairo_set_line_width(cr, 3);
    const double dashes[] = {9, 7};
    cairo_set_dash(cr, dashes, 2, 0);
    SetColour(cr, Palette::Pink);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_new_path(cr);
    cairo_arc(cr, -100, 0, 56, 0, 2 * Pi);
    FillOutlinedVertical(cr, Palette::Sky, Palette::SkyDeep);
    cairo_save(cr);
    cairo_arc(cr, -100, 0, 54, 0, 2 * Pi);
    cairo_clip(cr);
    cairo_translate(cr, -100, 62);
    cairo_scale(cr, 1.25, 1.25);
    DrawHero(cr, HeroPose{});
    cairo_restore(cr);
    CounterPlate(cr, PictureBoxes::HitPointsPlate);
    CounterPlate(cr, PictureBoxes::KeysPlate);
    // The hit points' "x", matching the keys' "x" of the stage's font.
    TextStyle style;
    style.size = 27;
    style.fill = Palette::White;
    style.outline = 4;
    DrawText(cr, *f.type, "x", 81, -54, style);
    // The heart, before the hit points.
    cairo_save(cr);
    cairo_translate(cr, 34, -60);
    cairo_scale(cr, 1.1, 1.1);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 18);
    cairo_curve_to(cr, -30, -2, -18, -26, 0, -12);
    cairo_curve_to(cr, 18, -26, 30, -2, 0, 18);
    cairo_close_path(cr);
    FillOutlinedVertical(cr, Palette::Pink, Palette::Strawberry);
    Gloss(cr, -8, -8, 5, 3, 0.7);
    cairo_restore(cr);
    // The key, before the keys held.
    cairo_save(cr);
    cairo_translate(cr, 34, 0);
    DrawKey(cr, 1.5);
    cairo_restore(cr);
}

// The pause panel, and the panel of the exit question. The stage puts the buttons and the options over it; in the
// panel's pixels (y down) the checkpoint button's picture spans -89..-27 down, so the panel's line sits between it
// and the ribbon, and the options row (mute, full screen) spans 120..183 down, on a pink tray that runs to the
// panel's foot in place of the frame's bottom bar.
void PauseMenu(const Frame& f)
{
    cairo_t* cr = f.cr;
    const bool asking = f.index == 1;
    Panel(cr, *f.type, -250, -189, 500, 378, asking ? "EXIT?" : "PAUSED",
          asking ? Palette::Grape : Palette::Strawberry);
    RoundedRect(cr, -238, 116, 476, 68, 14);
    FillOutlinedVertical(cr, Palette::Blush.Shade(0.4), Palette::Blush, 2.5);
    if (asking) {
        TextStyle style;
        style.size = 24;
        style.fill = Palette::ChocolateDark;
        style.maxWidth = 190;
        DrawText(cr, *f.type, "Leave this", 118, -58, style);
        DrawText(cr, *f.type, "stage?", 118, -28, style);
        cairo_save(cr);
        cairo_translate(cr, 118, 56);
        cairo_scale(cr, 0.7, 0.7);
        HeroPose pose;
        pose.sad = true;
        pose.lookX = -0.6;
        DrawHero(cr, pose);
        cairo_restore(cr);
    } else {
        TextStyle style;
        style.size = 18;
        style.face = Face::SerifItalic;
        style.fill = Palette::Chocolate;
        DrawText(cr, *f.type, "Take a sweet little break.", 0, -108, style);
    }
}

}  // namespace

const std::vector<SheetArt>& ScreenSheetArt()
{
    static const std::vector<SheetArt> table = {
        {"startButton", StartButton, false},
        {"quitButton", QuitButton, false},
        {"settingsButton", SettingsButton, false},
        {"creditsButton", CreditsButton, false},
        {"yesButton", YesButton, false},
        {"noButton", NoButton, false},
        {"restartButton", RestartButton, false},
        {"exitButtonPause0", ExitButtonPause, false},
        {"resumeButton0", ResumeButton, false},
        {"restartCheckpoint", RestartCheckpoint, false},
        {"exitButton", BackButton, false},
        {"saveButton", SaveButton, false},
        {"leftChange", LeftChange, false},
        {"rightChange", RightChange, false},
        {"jumpChange", JumpChange, false},
        {"selection", Selection, false},
        {"confirmation", Confirmation, false},
        {"opacity", Opacity, true},
        {"blackbg", BlackBackground, true},
        {"blackBackground", Curtain, false},
        {"whiteBackground", WhiteBackground, true},
        {"pauseCursor0", Cursor, false},
        {"indicator", Indicator, false},
        {"goIndicator", GoIndicator, false},
        {"clear", Clear, false},
        {"level5", Level5, false},
        {"playerVictory", PlayerVictory, false},
        {"playerHead", PlayerHead, false},
        {"settingsBackground", SettingsBackground, false},
        {"volumeBar", VolumeBar, false},
        {"assignment", Assignment, false},
        {"volslider", VolSlider, false},
        {"Animation6", Knob, false},
        {"mute", Mute, false},
        {"fullScreenText", FullScreenText, false},
        {"fullscrn2", FullScreenCaption, false},
        {"Animation3", PresentationMode, false},
        {"fullScreenCheckBox", CheckBox, false},
        {"Animation8", PressAKey, false},
        {"HUD", Hud, false},
        {"pauseMenu0", PauseMenu, false},
    };
    return table;
}

}  // namespace Media
