/*
 * Runs the title menu on top of ScreenLevel's steps, with mouse and keyboard both writing one
 * selection. Update places the highlight from that selection, runs a leave in progress, lets
 * RunButtons report hovers and presses to OnButton, and reads the keys last. A click or Enter
 * begins the leave; when the cover has closed, NextLevel turns the selection into a level name for
 * OnCovered to request. The selection therefore has to stay unchanged during a leave, so OnButton
 * and HandleKeys both stop at the leaving flag. Quit stands apart: it opens a question, and the
 * question holds up the menu and any running fade.
 */
#include "game/levels/Sugarloom_MainTitle.h"

#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"
#include "game/menus/Sugarloom_confirmationClass.h"
#include "input/Input_KeyCodes.h"

#include <iterator>

namespace {

constexpr int LeftArrow = 32;  // engine key codes
constexpr int RightArrow = 34;

// In the order they are handled; each chooses its selection (quit moves only the highlight). The sheets differ
// in which frame is the hovered one.
constexpr ScreenLevel::ButtonRow Buttons[] = {
    {"StartButton", MainTitle::StartSelected, 0, 1, ScreenLevel::Press::Click},
    {"settingsButton", MainTitle::SettingsSelected, 1, 0, ScreenLevel::Press::Click},
    {"QuitButton", MainTitle::QuitSelected, 0, 1, ScreenLevel::Press::Click},
    {"creditsButton", MainTitle::CreditsSelected, 1, 0, ScreenLevel::Press::Click},
};

// The buttons show their hovered frame also while the screen closes; the chosen level's files load meanwhile.
ScreenLevel::ScreenRow TitleRow()
{
    ScreenLevel::ScreenRow row;
    row.musicFile = "\\Resources\\Sounds\\Bgm_titleMusic.ogg";
    row.cursor = Names::Cursor;
    row.hidesGuiArrow = true;
    row.buttons = Buttons;
    row.buttonCount = std::size(Buttons);
    row.buttonsLiveWhileLeaving = true;
    row.cover = Names::FadeScreen;
    row.fadesMusicIn = true;
    row.fadesMusicOut = true;
    row.preparesNextLevel = true;
    return row;
}

}  // namespace

MainTitle::MainTitle() : ScreenLevel(TitleRow())
{}

MainTitle::~MainTitle() = default;

const char* MainTitle::GetTypeName() const
{
    return "MainTitle";
}

std::size_t MainTitle::GetSize() const
{
    return sizeof(MainTitle);
}

// Nothing chosen (0) steps to 1 like any other value, while 4 goes straight back to 1, so moving
// right never lands on 0.
int MainTitle::SelectRight(int value)
{
    return value >= CreditsSelected ? StartSelected : value + 1;
}

// Unlike SelectRight this passes through 0: from 1 the first press gives 0, which has no button,
// and the next gives 4.
int MainTitle::SelectLeft(int value)
{
    return value <= NothingSelected ? CreditsSelected : value - 1;
}

// Quit is tested first because it is also a selection other than 0 and would otherwise start a
// leave that has no level to go to.
MainTitle::EnterAction MainTitle::ActionOfEnter(int value)
{
    if (value == QuitSelected)
        return EnterAction::AskToQuit;
    return value != NothingSelected ? EnterAction::Leave : EnterAction::Nothing;
}

const char* MainTitle::ButtonOf(int value)
{
    for (const ButtonRow& button : Buttons) {
        if (button.action == value)
            return button.name;
    }
    return nullptr;
}

const char* MainTitle::LevelOf(int value)
{
    switch (value) {
    case StartSelected:
        return "storyLevel";
    case SettingsSelected:
        return "settingsMenu";
    case CreditsSelected:
        return "creditsLevel";
    default:
        return nullptr;
    }
}

void MainTitle::OnStart()
{
    ScreenLevel::OnStart();
    selected = NothingSelected;
    quitQuestion = false;
    if (Zantra::Sprite* question = Find(Names::ConfirmationMenu))
        question->SetVisible(false);
}

// While the quit question is open the menu takes no input. The music rises only while the screen stays.
void MainTitle::Update(float dt)
{
    const Zantra::Sprite* cursor = MoveCursor();
    Zantra::Sprite* question = Find(Names::ConfirmationMenu);
    // Set each frame from the flag and ahead of the early return, so the panel both appears and
    // disappears with quitQuestion. The return also skips Leave, so a fade in progress stands
    // still until the question closes.
    if (question != nullptr)
        question->SetVisible(quitQuestion);
    if (quitQuestion)
        return;
    Zantra::Sprite* highlight = Find(Names::Selection);
    // The highlight is placed before this frame's input, so a new selection shows one frame later.
    // With nothing chosen ButtonOf gives null and the highlight stays where it was.
    const char* chosen = ButtonOf(selected);
    if (const Zantra::Sprite* button = chosen != nullptr ? Find(chosen) : nullptr;
        button != nullptr && highlight != nullptr)
        highlight->SetPosition(button->GetPosition());
    // Leave comes before the buttons and keys, so a leave begun by this frame's input takes its
    // first fade step in the next frame.
    if (leaving)
        Leave(dt);
    RunButtons(cursor);
    // Tested again because RunButtons may just have begun a leave; the music must not rise while
    // the fade is about to lower it.
    if (!leaving)
        FadeMusicIn(dt);
    HandleKeys();
}

void MainTitle::OnButton(const ButtonRow& button, Zantra::Sprite* sprite, bool pressed)
{
    if (sprite == nullptr)
        return;
    // The selection keeps its old value here, so once the cursor is off the quit button, Update
    // puts the highlight back on the selected button, if there is one.
    if (button.action == QuitSelected) {
        // Quit only moves the highlight, and its question opens even while the screen fades out.
        if (Zantra::Sprite* highlight = Find(Names::Selection))
            highlight->SetPosition(sprite->GetPosition());
        if (pressed) {
            PlayClick();
            OpenQuitQuestion();
        }
        return;
    }
    if (leaving)
        return;
    // Hovering alone selects. On a press the selection is already in place when the fade asks
    // NextLevel which files to prepare.
    selected = button.action;
    if (pressed) {
        PlayClick();
        BeginLeave();
    }
}

std::string_view MainTitle::NextLevel() const
{
    const char* level = LevelOf(selected);
    return level != nullptr ? level : std::string_view();
}

// The title stays for a later return: the fade starts again from clear.
void MainTitle::OnCovered()
{
    // Clearing leaving keeps the next Update from requesting the level again. The music volume is
    // left as the fade ended, and FadeMusicIn raises it again from there.
    fadeLevel = 0.0f;
    leaving = false;
    ScreenLevel::OnCovered();
}

// Runs after RunButtons, so a click that began a leave in this frame blocks the keys, and Enter
// acts on a selection just moved by an arrow. While the cursor rests on a button other than quit,
// the next frame's hover sets the selection back to that button.
void MainTitle::HandleKeys()
{
    if (leaving)
        return;
    if (ScreenSupport::KeyWentDown(GetEngines(), RightArrow))
        selected = SelectRight(selected);
    if (ScreenSupport::KeyWentDown(GetEngines(), LeftArrow))
        selected = SelectLeft(selected);
    if (ScreenSupport::KeyWentDown(GetEngines(), Input::KeyCode::Return)) {
        PlayClick();
        switch (ActionOfEnter(selected)) {
        case EnterAction::AskToQuit:
            OpenQuitQuestion();
            break;
        case EnterAction::Leave:
            BeginLeave();
            break;
        case EnterAction::Nothing:
            break;
        }
    }
}

// Armed and shown go together: an answer has to be visible and ready to react. The question panel
// itself is shown by the next Update, which then stops early for as long as quitQuestion stays
// set.
void MainTitle::OpenQuitQuestion()
{
    for (const std::string_view name : {Names::YesButton, Names::NoButton}) {
        if (confirmationClass* answer = FindGameObject<confirmationClass>(GetEngines(), name)) {
            answer->SetArmed(true);
            answer->SetVisible(true);
        }
    }
    quitQuestion = true;
}

void MainTitle::PlayClick()
{
    if (Zantra::Sound* click = FindGameObject<Zantra::Sound>(GetEngines(), Names::ClickSound))
        click->Play(false);
}
