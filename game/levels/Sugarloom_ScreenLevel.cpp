/*
 * Carries out the steps shared by the screen levels, driven by the ScreenRow each one hands over.
 * OnStart resets the fade state and starts the music; after that each frame moves the cursor and
 * lets RunButtons pass hovers and presses to OnButton. A press leads to BeginLeave, after which
 * Leave closes the cover step by step through FadeOut and calls OnCovered when the next level is
 * due. The steps share leaving, fadeLevel and musicVolume, so an overriding Update has to respect
 * the order in which they change.
 */
#include "game/levels/Sugarloom_ScreenLevel.h"

#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_ScreenSupport.h"
#include "gui/Gui_HUD.h"

// The row is copied, but the button table and the names it points to are not, so they have to
// outlive the level.
ScreenLevel::ScreenLevel(const ScreenRow& row) : screen(row)
{}

ScreenLevel::~ScreenLevel() = default;

Zantra::Sprite* ScreenLevel::Find(std::string_view name) const
{
    return name.empty() ? nullptr : FindGameObject<Zantra::Sprite>(GetEngines(), name);
}

void ScreenLevel::OnStart()
{
    leaving = false;
    fadeLevel = 0.0f;
    // A screen without a fade in starts at 1, so that its fade out begins from full volume.
    musicVolume = screen.fadesMusicIn ? 0.0f : 1.0f;
    for (std::string_view name : screen.backdrops) {
        if (Zantra::Sprite* backdrop = Find(name))
            ScreenSupport::StretchToView(*backdrop);
    }
    if (GUI::HUD* hud = screen.hidesGuiArrow ? GetEngines().gui : nullptr)
        hud->SetShowDefaultCursor(false);
    if (screen.musicFile != nullptr)
        music = ScreenSupport::StartMusic(*this, screen.musicFile);
}

// The buttons run before the cover steps: a press here skips ClearCover and takes the first
// closing step in the same frame.
void ScreenLevel::Update(float dt)
{
    const Zantra::Sprite* cursor = MoveCursor();
    RunButtons(cursor);
    ClearCover(dt);
    if (leaving)
        Leave(dt);
}

Zantra::Sprite* ScreenLevel::MoveCursor()
{
    Zantra::Sprite* cursor = Find(screen.cursor);
    if (cursor != nullptr)
        ScreenSupport::FollowMouse(*cursor);
    return cursor;
}

void ScreenLevel::RunButtons(const Zantra::Sprite* cursor)
{
    for (std::size_t i = 0; i < screen.buttonCount; ++i) {
        const ButtonRow& button = screen.buttons[i];
        Zantra::Sprite* sprite = Find(button.name);
        // Asked anew for each button, because a press handled earlier in the loop may have begun
        // the leave; the later buttons are then dead in this same frame unless they stay live
        // while leaving.
        const bool live = IsButtonLive(button);
        const bool hovered = live && cursor != nullptr && ScreenSupport::Touches(*cursor, button.name);
        const bool pressed =
            live && sprite != nullptr && ScreenSupport::PressedOn(*sprite, screen.cursor, button.press);
        if (sprite != nullptr)
            sprite->SetCurrentFrameIndex(hovered ? button.hoveredFrame : button.restingFrame, false);
        if (hovered || pressed)
            OnButton(button, sprite, pressed);
    }
}

// The cover clears only while the screen stays; the leave's closing cover takes over from its start.
void ScreenLevel::ClearCover(float dt)
{
    Zantra::Sprite* cover = Find(screen.cover);
    // With a clearing rate of 0.5 an opaque cover takes two seconds to clear; a rate of 0 leaves
    // its opacity as it is.
    if (!leaving && cover != nullptr && cover->GetOpacity() > 0.0f)
        cover->SetOpacity(cover->GetOpacity() - screen.coverClearingPerSecond * dt);
}

// The music rises from silence to full volume over a second; the value handed over in the frame that reaches 1
// is the one before the limit.
void ScreenLevel::FadeMusicIn(float dt)
{
    musicVolume += dt;
    if (music != nullptr)
        music->SetVolume(musicVolume);
    // Storing 1 rather than the overshoot keeps a later fade out at one second.
    if (musicVolume >= 1.0f)
        musicVolume = 1.0f;
}

// The leaving flag stays set after OnCovered, so further updates of the same level request again;
// a screen that is kept for a return clears it, as MainTitle does.
void ScreenLevel::Leave(float dt)
{
    if (FadeOut(dt))
        OnCovered();
}

void ScreenLevel::BeginLeave()
{
    // Where buttons stay live during the leave, a second press would otherwise set the cover back
    // to clear and start the second over.
    if (leaving)
        return;
    leaving = true;
    fadeLevel = 0.0f;
}

// The next level's images and sounds load while the cover closes.
bool ScreenLevel::FadeOut(float dt)
{
    // Holds the request back by one call. With steps of 0.25 the cover is full on the fourth call,
    // which returns false, and the fifth returns true here; without the setting the fourth already
    // returns true.
    if (screen.requestsAfterCoveredFrame && fadeLevel >= 1.0f)
        return true;
    // The exact comparison with zero is sound because BeginLeave assigns 0 and each step then adds
    // dt, so the files are prepared on the leave's first step.
    if (screen.preparesNextLevel && fadeLevel == 0.0f) {
        if (const std::string_view next = NextLevel(); !next.empty())
            ScreenSupport::PrepareLevel(GetEngines(), next);
    }
    fadeLevel += dt;
    SetCoverOpacity(fadeLevel);
    if (screen.fadesMusicOut) {
        // The volume falls from wherever it stands: a leave begun at 0.4 during the fade in is
        // silent after 0.4 seconds, before the cover is full.
        musicVolume -= dt;
        if (music != nullptr)
            music->SetVolume(musicVolume);  // a negative volume is ignored: the music keeps its last one
    }
    return !screen.requestsAfterCoveredFrame && fadeLevel >= 1.0f;
}

void ScreenLevel::SetCoverOpacity(float opacity)
{
    if (Zantra::Sprite* cover = Find(screen.cover))
        cover->SetOpacity(opacity);
}

bool ScreenLevel::IsButtonLive(const ButtonRow&) const
{
    return screen.buttonsLiveWhileLeaving || !leaving;
}

void ScreenLevel::OnButton(const ButtonRow&, Zantra::Sprite*, bool pressed)
{
    if (pressed)
        BeginLeave();
}

std::string_view ScreenLevel::NextLevel() const
{
    return screen.nextLevel;
}

void ScreenLevel::OnCovered()
{
    // Progress is reset even when NextLevel is empty and no level is requested.
    if (screen.clearsProgress) {
        if (MyGame* game = MyGame::Of(GetEngines()))
            game->ResetProgress();
    }
    if (const std::string_view next = NextLevel(); !next.empty())
        ScreenSupport::RequestLevel(GetEngines(), next);
}
