/*
 * Mirrors the window's full-screen state in the sprite's frame and switches that state on a click.
 * OnStart and Update both read it from MyGame, and Update picks the cursor by the current level.
 */
#include "game/menus/Sugarloom_checkboxClass.h"

#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_ScreenSupport.h"

namespace {

constexpr std::uint32_t SettingsLevel = 3;

}  // namespace

checkboxClass::checkboxClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

checkboxClass::checkboxClass(const checkboxClass& source) : Zantra::Sprite(source)
{}

checkboxClass::~checkboxClass() = default;

checkboxClass* checkboxClass::Clone() const
{
    return new checkboxClass(*this);
}

const char* checkboxClass::GetTypeName() const
{
    return "checkboxClass";
}

std::size_t checkboxClass::GetSize() const
{
    return sizeof(checkboxClass);
}

void checkboxClass::OnStart()
{
    const MyGame* game = MyGame::Of(GetEngines());
    ticked = game != nullptr && game->IsFullScreen();
    SetCurrentFrameIndex(ticked ? 1 : 0, false);
}

// The box shows the window, not the choice: a display without the game's mode keeps the window whatever was asked.
void checkboxClass::Update(float)
{
    MyGame* game = MyGame::Of(GetEngines());
    if (game == nullptr)
        return;
    const bool onSettings = game->GetCurrentLevelIndex() == SettingsLevel;
    // On the settings screen visibility is not tested; elsewhere a hidden box ignores clicks and
    // keeps its frame.
    if (!onSettings && !GetVisible())
        return;
    ticked = game->IsFullScreen();
    SetCurrentFrameIndex(ticked ? 1 : 0, false);
    if (!ScreenSupport::PressedOn(*this, onSettings ? "cursor" : "pauseCursor"))
        return;
    // The request is the opposite of the window's state, not of the stored choice: after a refused
    // switch `fullScreen` is true but `ticked` false, so the next click asks for full screen
    // again.
    game->fullScreen = !ticked;
    game->ToggleFullScreen(game->fullScreen);
    // Read back because the switch can be refused; the frame follows in the next update.
    ticked = game->IsFullScreen();
}
