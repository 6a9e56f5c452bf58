#pragma once
// The pause menu's "exitButton". While the game is paused it shows frame 1 as long as the pause cursor touches
// it and frame 0 otherwise, and a left click opens the exit question: the panel "pauseMenu" shows its question
// (frame 1), "yesButton" and "noButton" appear armed, and "resumeButton", "restartCheckpoint" and the button
// itself are hidden. The question's "yes" confirms the exit (ConfirmExit): from then on "opacityScreen" covers
// the screen over FadeSeconds whatever else happens, and then the pause ends, the stage progress is reset and
// the title menu is asked for.
#include "framework/Zantra_Sprite.h"
#include "game/menus/Sugarloom_confirmationClass.h"

#include <vector>

class MyGame;
namespace Zantra {
class SpriteAnimation;
}

class exitButton : public Zantra::Sprite, public confirmationClass::ExitTarget {
public:
    static constexpr float FadeSeconds = 1.0f;

    exitButton() = default;
    explicit exitButton(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    // A copy's own state is set by its OnStart.
    exitButton(const exitButton& source);
    exitButton& operator=(const exitButton&) = delete;
    ~exitButton() override;

    exitButton* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    void ConfirmExit() override { exitConfirmed = true; }
    [[nodiscard]] bool IsExitConfirmed() const { return exitConfirmed; }
    [[nodiscard]] float GetFadeTime() const { return fadeTime; }

private:
    void OpenQuestion();
    void FadeOut(MyGame& game, float dt);

    float fadeTime = 0.0f;  // seconds since the exit was confirmed
    bool exitConfirmed = false;
};
