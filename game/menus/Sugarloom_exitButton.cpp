/*
 * Handles the pause menu's way out to the title in two stages. Update takes the hover and the
 * click only while the game is paused, but tests exitConfirmed in every call, so a confirmed fade
 * goes on even when the pause ends. OpenQuestion swaps the menu's buttons for the two answers. The
 * flag is set from outside through ConfirmExit, and FadeOut then counts fadeTime up until it asks
 * for the level change.
 */
#include "game/menus/Sugarloom_exitButton.h"

#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"

namespace {

void ShowNamed(const Zantra::Engines& from, const char* name, bool visible)
{
    if (Zantra::Sprite* sprite = FindGameObject<Zantra::Sprite>(from, name))
        sprite->SetVisible(visible);
}

void Arm(const Zantra::Engines& from, const char* name)
{
    if (confirmationClass* button = FindGameObject<confirmationClass>(from, name)) {
        button->SetVisible(true);
        button->SetArmed(true);
    }
}

}  // namespace

exitButton::exitButton(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations) : Zantra::Sprite(animations)
{}

exitButton::exitButton(const exitButton& source) : Zantra::Sprite(source)
{}

exitButton::~exitButton() = default;

exitButton* exitButton::Clone() const
{
    return new exitButton(*this);
}

const char* exitButton::GetTypeName() const
{
    return "exitButton";
}

std::size_t exitButton::GetSize() const
{
    return sizeof(exitButton);
}

void exitButton::OnStart()
{
    fadeTime = 0.0f;
    exitConfirmed = false;
}

void exitButton::Update(float dt)
{
    MyGame* game = MyGame::Of(GetEngines());
    if (game == nullptr)
        return;
    if (game->paused) {
        SetCurrentFrameIndex(ScreenSupport::Touches(*this, Names::PauseCursor) ? 1 : 0, false);
        if (ScreenSupport::PressedOn(*this, Names::PauseCursor))
            OpenQuestion();
    }
    if (exitConfirmed)
        FadeOut(*game, dt);
}

void exitButton::OpenQuestion()
{
    if (Zantra::Sprite* panel = FindGameObject<Zantra::Sprite>(GetEngines(), Names::PauseMenu))
        panel->SetCurrentFrameIndex(1, false);
    Arm(GetEngines(), "yesButton");
    Arm(GetEngines(), "noButton");
    ShowNamed(GetEngines(), "resumeButton", false);
    ShowNamed(GetEngines(), "restartCheckpoint", false);
    SetVisible(false);
}

// The pause is cleared, not inverted: Escape may have ended it during the fade, and the flag outlives the level.
void exitButton::FadeOut(MyGame& game, float dt)
{
    // The title's images and sounds are read ahead while the cover closes.
    if (fadeTime == 0.0f)
        ScreenSupport::PrepareLevel(GetEngines(), Names::MainMenuLevel);
    // Once a positive dt has been added, fadeTime is no longer 0, which keeps the read-ahead above
    // to the start of the fade.
    fadeTime += dt;
    // The elapsed seconds serve as the opacity directly, which fits because FadeSeconds is 1:
    // after 0.25 s the cover is a quarter opaque. Another length would need a division here.
    if (Zantra::Sprite* cover = FindGameObject<Zantra::Sprite>(GetEngines(), Names::OpacityScreen))
        cover->SetOpacity(fadeTime);
    if (fadeTime < FadeSeconds)
        return;
    // exitConfirmed stays set, so these steps repeat in each further update this button gets
    // before the level changes.
    game.paused = false;
    game.ResetProgress();
    game.UnfreezeObjects();
    game.GoToLevel(Core::String("mainMenu"));
}
