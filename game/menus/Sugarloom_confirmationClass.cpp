/*
 * Runs one answer button of a yes/no question. Update does nothing until the button is armed
 * through SetArmed; then it picks the cursor by level, sets the hover frame and, on a click,
 * branches to AnswerOnTitle or AnswerInStage. Both tell yes from no by the sprite's own name, and
 * "no" closes the pair by looking both buttons up, the clicked one included.
 */
#include "game/menus/Sugarloom_confirmationClass.h"

#include "app/Engine_Application.h"
#include "framework/Zantra_Game.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"

#include <string_view>

namespace {

constexpr std::uint32_t TitleLevel = 0;
constexpr std::string_view YesName = "yesButton";
constexpr std::string_view NoName = "noButton";

// Hiding alone would not be enough: Update tests `armed`, not visibility, so a button that was
// only hidden would still run its hover and click tests.
void Close(confirmationClass* button)
{
    if (button == nullptr)
        return;
    button->SetArmed(false);
    button->SetVisible(false);
}

void Show(const Zantra::Engines& from, const char* name, bool visible)
{
    if (Zantra::Sprite* sprite = FindGameObject<Zantra::Sprite>(from, name))
        sprite->SetVisible(visible);
}

}  // namespace

confirmationClass::confirmationClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

confirmationClass::confirmationClass(const confirmationClass& source) : Zantra::Sprite(source)
{}

confirmationClass::~confirmationClass() = default;

confirmationClass* confirmationClass::Clone() const
{
    return new confirmationClass(*this);
}

const char* confirmationClass::GetTypeName() const
{
    return "confirmationClass";
}

std::size_t confirmationClass::GetSize() const
{
    return sizeof(confirmationClass);
}

void confirmationClass::OnStart()
{
    SetVisible(false);
    armed = false;
}

void confirmationClass::Update(float)
{
    const Zantra::Game* game = GetEngines().game;
    // AnswerOnTitle uses the game pointer without a test of its own and relies on this one.
    if (!armed || game == nullptr)
        return;
    const bool onTitle = game->GetCurrentLevelIndex() == TitleLevel;
    const char* cursor = onTitle ? "cursor" : "pauseCursor";
    SetCurrentFrameIndex(ScreenSupport::Touches(*this, cursor) ? 1 : 0, false);
    if (!ScreenSupport::PressedOn(*this, cursor))
        return;
    if (onTitle)
        AnswerOnTitle();
    else
        AnswerInStage();
}

void confirmationClass::AnswerOnTitle()
{
    const std::string_view name(GetName().c_str());
    if (name == YesName) {
        Engine::QuitApplication();
    } else if (name == NoName) {
        // The cast gives null when the current level is not a QuitQuestionHost or there is none;
        // the buttons are closed all the same.
        if (auto* title = dynamic_cast<QuitQuestionHost*>(GetEngines().game->GetCurrentLevel()))
            title->CloseQuitQuestion();
        Close(FindGameObject<confirmationClass>(GetEngines(), YesName));
        Close(FindGameObject<confirmationClass>(GetEngines(), NoName));
    }
}

void confirmationClass::AnswerInStage()
{
    const std::string_view name(GetName().c_str());
    if (name == YesName) {
        // The exit button is reached through the ExitTarget interface, so this code does not
        // depend on its class. This branch leaves both answer buttons as they are.
        if (auto* exit = FindGameObject<ExitTarget>(GetEngines(), Names::ExitButton))
            exit->ConfirmExit();
    } else if (name == NoName) {
        if (auto* menu = FindGameObject<Zantra::Sprite>(GetEngines(), Names::PauseMenu))
            menu->SetCurrentFrameIndex(0, false);
        Close(FindGameObject<confirmationClass>(GetEngines(), YesName));
        Close(FindGameObject<confirmationClass>(GetEngines(), NoName));
        Show(GetEngines(), "exitButton", true);
        Show(GetEngines(), "resumeButton", true);
        Show(GetEngines(), "restartCheckpoint", true);
    }
}
