#include "game/Sugarloom_MyGame.h"

#include "app/Engine_Main.h"
#include "game/Sugarloom_StandInLevelFactory.h"
#include "physics/Physics_Engine.h"

#include <string>

namespace {

constexpr const char* Title = "Sugarloom";
constexpr const char* IconLiteral = "\\Resources\\GameIcon\\GameIcon.ico";

}  // namespace

MyGame::MyGame(Zantra::LevelFactory* factory, const Engine::ApplicationSettings& settings)
    : Zantra::Game(factory, settings, FirstLevel)
{
    SetDesiredFrameRate(FramesPerSecond);
    LockFrameRate(true);
    SetMasterVolume(MasterVolume);
    Physics2D::PhysicsEngine::SetScale(PhysicsScale);
    GetPhysicsEngine()->SetAccuracy(PhysicsAccuracy);
    SetTitle(Title);
    SetIcon((std::string(GetDirectory()) + IconLiteral).c_str());
}

MyGame::~MyGame() = default;

Engine::ApplicationSettings MyGame::GameSettings()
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
    game = new MyGame(new StandInLevelFactory(), MyGame::GameSettings());
}
