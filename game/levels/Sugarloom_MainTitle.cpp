#include "game/levels/Sugarloom_MainTitle.h"

#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"
#include "game/menus/Sugarloom_confirmationClass.h"
#include "gui/Gui_HUD.h"
#include "input/Input_KeyCodes.h"

namespace {

constexpr const char* MusicFile = "\\Resources\\Sounds\\Bgm_titleMusic.ogg";
constexpr int LeftArrow = 32;  // engine key codes
constexpr int RightArrow = 34;

// A button's two looks: which frame shows while the cursor touches it and which otherwise (the sheets differ).
struct ButtonRow {
    const char* name;
    int selection;  // what hovering chooses; quit moves only the highlight
    std::int32_t hoveredFrame;
    std::int32_t restingFrame;
};

// In the order they are handled.
constexpr ButtonRow Buttons[] = {
    {"StartButton", MainTitle::StartSelected, 0, 1},
    {"settingsButton", MainTitle::SettingsSelected, 1, 0},
    {"QuitButton", MainTitle::QuitSelected, 0, 1},
    {"creditsButton", MainTitle::CreditsSelected, 1, 0},
};

Zantra::Sprite* Find(const Zantra::Engines& from, std::string_view name)
{
    return FindGameObject<Zantra::Sprite>(from, name);
}

}  // namespace

MainTitle::MainTitle() = default;

MainTitle::~MainTitle() = default;

const char* MainTitle::GetTypeName() const
{
    return "MainTitle";
}

std::size_t MainTitle::GetSize() const
{
    return sizeof(MainTitle);
}

int MainTitle::SelectRight(int value)
{
    return value >= CreditsSelected ? StartSelected : value + 1;
}

int MainTitle::SelectLeft(int value)
{
    return value <= NothingSelected ? CreditsSelected : value - 1;
}

MainTitle::EnterAction MainTitle::ActionOfEnter(int value)
{
    if (value == QuitSelected)
        return EnterAction::AskToQuit;
    return value != NothingSelected ? EnterAction::Leave : EnterAction::Nothing;
}

const char* MainTitle::ButtonOf(int value)
{
    for (const ButtonRow& button : Buttons) {
        if (button.selection == value)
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
    fadeLevel = 0.0f;
    leaving = false;
    selected = NothingSelected;
    quitQuestion = false;
    musicVolume = 0.0f;
    music = ScreenSupport::StartMusic(*this, MusicFile);
    if (GUI::HUD* hud = GetEngines().gui)
        hud->SetShowDefaultCursor(false);
    if (Zantra::Sprite* question = Find(GetEngines(), Names::ConfirmationMenu))
        question->SetVisible(false);
}

void MainTitle::Update(float dt)
{
    if (Zantra::Sprite* cursor = Find(GetEngines(), Names::Cursor))
        ScreenSupport::FollowMouse(*cursor);
    Zantra::Sprite* question = Find(GetEngines(), Names::ConfirmationMenu);
    if (question != nullptr)
        question->SetVisible(quitQuestion);
    if (quitQuestion)
        return;
    Zantra::Sprite* highlight = Find(GetEngines(), Names::Selection);
    const char* chosen = ButtonOf(selected);
    if (const Zantra::Sprite* button = chosen != nullptr ? Find(GetEngines(), chosen) : nullptr;
        button != nullptr && highlight != nullptr)
        highlight->SetPosition(button->GetPosition());
    if (leaving)
        FadeOut(dt);
    HandleButtons();
    if (!leaving)
        FadeMusicIn(dt);
    HandleKeys();
}

// The screen closes over a second; then the chosen level is asked for. The music falls as the cover rises. The
// chosen level's images and sounds load meanwhile.
void MainTitle::FadeOut(float dt)
{
    if (fadeLevel == 0.0f && LevelOf(selected) != nullptr)
        ScreenSupport::PrepareLevel(GetEngines(), LevelOf(selected));
    fadeLevel += dt;
    if (Zantra::Sprite* cover = Find(GetEngines(), Names::FadeScreen))
        cover->SetOpacity(fadeLevel);
    if (fadeLevel >= 1.0f) {
        fadeLevel = 0.0f;
        leaving = false;
        if (const char* level = LevelOf(selected))
            ScreenSupport::RequestLevel(GetEngines(), level);
    }
    musicVolume -= dt;
    if (music != nullptr)
        music->SetVolume(musicVolume);  // a negative volume is ignored: the music keeps its last one
}

void MainTitle::HandleButtons()
{
    const Zantra::Sprite* cursor = Find(GetEngines(), Names::Cursor);
    const bool click = ScreenSupport::ButtonWentDown(GetEngines(), ScreenSupport::LeftButton);
    for (const ButtonRow& row : Buttons) {
        Zantra::Sprite* button = Find(GetEngines(), row.name);
        if (button == nullptr)
            continue;
        const bool hovered = cursor != nullptr && ScreenSupport::Touches(*cursor, row.name);
        button->SetCurrentFrameIndex(hovered ? row.hoveredFrame : row.restingFrame, false);
        if (!hovered)
            continue;
        if (row.selection == QuitSelected) {
            // Quit only moves the highlight, and its question opens even while the screen fades out.
            if (Zantra::Sprite* highlight = Find(GetEngines(), Names::Selection))
                highlight->SetPosition(button->GetPosition());
            if (click) {
                PlayClick();
                OpenQuitQuestion();
            }
            continue;
        }
        if (leaving)
            continue;
        selected = row.selection;
        if (click) {
            PlayClick();
            leaving = true;
        }
    }
}

// The music rises from silence to full volume over a second; the value handed over in the frame that reaches 1
// is the one before the limit.
void MainTitle::FadeMusicIn(float dt)
{
    musicVolume += dt;
    if (music != nullptr)
        music->SetVolume(musicVolume);
    if (musicVolume >= 1.0f)
        musicVolume = 1.0f;
}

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
            leaving = true;
            break;
        case EnterAction::Nothing:
            break;
        }
    }
}

void MainTitle::OpenQuitQuestion()
{
    for (const char* name : {"yesButton", "noButton"}) {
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
