#pragma once
// The title menu ("mainMenu"): four buttons chosen with the mouse (a "cursor" sprite follows it) or with the
// left and right arrows and Enter. Start leads to the story, settings and credits to their screens; each choice
// fades "fadeScreen" to black and the music out over a second before the level is requested. Quit opens a
// question whose "yesButton" and "noButton" (confirmationClass) answer it; while it is open the menu takes no
// input. The music fades in over the first second.
//
// `selected` numbers the buttons 1 start, 2 settings, 3 quit, 4 credits; 0 is nothing chosen. The arrows walk
// through 0 to 4 in a ring that skips 0 going right and wraps 0 to 4 going left.
#include "game/levels/Sugarloom_ScreenLevel.h"
#include "game/menus/Sugarloom_confirmationClass.h"

class MainTitle : public ScreenLevel, public confirmationClass::QuitQuestionHost {
public:
    static constexpr int NothingSelected = 0;
    static constexpr int StartSelected = 1;
    static constexpr int SettingsSelected = 2;
    static constexpr int QuitSelected = 3;
    static constexpr int CreditsSelected = 4;

    // What Enter does with a selection.
    enum class EnterAction { Nothing, AskToQuit, Leave };

    MainTitle();
    ~MainTitle() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // The selection arithmetic of the arrow keys and Enter.
    [[nodiscard]] static int SelectRight(int selected);
    [[nodiscard]] static int SelectLeft(int selected);
    [[nodiscard]] static EnterAction ActionOfEnter(int selected);
    // The button of a selection; null for nothing chosen and for values outside 1 to 4.
    [[nodiscard]] static const char* ButtonOf(int selected);
    // The level a finished fade asks for; null where the choice leads to no level (quit, nothing).
    [[nodiscard]] static const char* LevelOf(int selected);

    [[nodiscard]] int GetSelected() const { return selected; }

private:
    void OnButton(const ButtonRow& button, Zantra::Sprite* sprite, bool pressed) override;
    [[nodiscard]] std::string_view NextLevel() const override;
    void OnCovered() override;
    void HandleKeys();
    void OpenQuitQuestion();
    void PlayClick();

    int selected = NothingSelected;
};
