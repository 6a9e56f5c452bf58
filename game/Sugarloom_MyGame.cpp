#include "game/Sugarloom_MyGame.h"

#include "core/Core_FailureReason.h"
#include "core/Core_LoadFailureLog.h"
#include "core/Core_ReadFile.h"
#include "physics/Physics_Engine.h"
#include "platform/PAL_Paths.h"

#include <string>

namespace {

constexpr const char* Title = "Sugarloom";
constexpr const char* IconLiteral = "\\Resources\\GameIcon\\GameIcon.ico";
constexpr const char* ResourcesLiteral = "\\Resources";

// Says in one line that the resource folder beside the program is missing or cannot be read, before the window, its
// cursor and its icon load the first files from it: each of its files would otherwise report on its own. Passes the
// factory on, so that it runs ahead of the base class.
Zantra::LevelFactory* CheckResourceFolder(Zantra::LevelFactory* factory)
{
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + ResourcesLiteral;
    Core::FailureReason why;
    if (!Core::CanReadFolder(folder.c_str(), &why))
        (void)Core::LoadFailureLog::ReportFolder(folder.c_str(), why,
                                                 "the game runs on placeholders, blank text and silence");
    return factory;
}

}  // namespace

MyGame::MyGame(Zantra::LevelFactory* factory, const Engine::ApplicationSettings& settings, std::uint32_t startLevel)
    : Zantra::Game(CheckResourceFolder(factory), settings, startLevel)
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

MyGame* MyGame::GetInstance()
{
    // Entry point: the process's running game, for callers that hold no object of it.
    return dynamic_cast<MyGame*>(Zantra::Game::GetGame());
}

MyGame* MyGame::Of(const Zantra::Engines& engines)
{
    return dynamic_cast<MyGame*>(engines.game);
}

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

void MyGame::OnLevelCreated()
{
    if (!gameStateInitialised)
        (void)InitGameState();
}

int MyGame::InitGameState()
{
    volume = DefaultVolume;
    fullScreen = true;
    SetMasterVolume(DefaultVolume);
    mapIndicatorX = StartMapIndicatorX;
    volumeKnobX = DefaultVolumeKnobX;
    mapIndicatorY = StartMapIndicatorY;
    stageProgress = 0;
    paused = false;
    jumpKey = DefaultJumpKey;
    rightKey = DefaultRightKey;
    leftKey = DefaultLeftKey;
    ending = EndingNone;
    muted = false;
    gameStateInitialised = true;
    return 0;
}

void MyGame::SetMapIndicatorPosition(float x, float y)
{
    mapIndicatorX = x;
    mapIndicatorY = y;
}

void MyGame::ResetProgress()
{
    stageProgress = 0;
    mapIndicatorX = ResetMapIndicatorX;
    mapIndicatorY = ResetMapIndicatorY;
}
