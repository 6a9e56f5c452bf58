/*
 * Sets up the window and the frame rate once in the constructor, then only polls the input devices
 * in each Frame. CreateGameInstance builds the settings first, because the base class takes them
 * in its constructor.
 */
#include "game/Sugarloom_StandInGame.h"

#include "app/Engine_Main.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "platform/PAL_Paths.h"

#include <string>

namespace {

constexpr const char* Title = "Sugarloom";
constexpr const char* IconLiteral = "\\Resources\\GameIcon\\GameIcon.ico";

}  // namespace

StandInGame::StandInGame(const Engine::ApplicationSettings& settings) : Engine::RenderingApplication(settings)
{
    SetDesiredFrameRate(FramesPerSecond);
    LockFrameRate(true);
    GetWindow().SetTitle(Title);
    // The joined path is a temporary that lives until the end of this statement, so its c_str is
    // valid only during the SetIcon call.
    GetWindow().SetIcon((std::string(PAL::GetExecutableDirectory()) + IconLiteral).c_str());
}

StandInGame::~StandInGame() = default;

void StandInGame::Frame()
{
    GetMouse()->Update();
    GetKeyboard()->Update();
}

Engine::ApplicationSettings StandInGame::GameSettings()
{
    Engine::ApplicationSettings settings;
    settings.width = Width;
    settings.height = Height;
    settings.refreshRate = RefreshRate;
    settings.multisampleCount = 0;
    settings.fullScreen = true;
    settings.verticalSync = true;
    return settings;
}

void CreateGameInstance(Core::Ptr<Engine::Application>& game, const char*)
{
    game = new StandInGame(StandInGame::GameSettings());
}
