#include "framework/Zantra_Game.h"

#include "collision/Collision_Actor.h"
#include "collision/Collision_Engine.h"
#include "engine/Engine_SceneGraph.h"
#include "framework/Zantra_HudStandIn.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LevelFactory.h"
#include "framework/Zantra_NetworkStandIn.h"
#include "physics/Physics_Engine.h"
#include "platform/PAL_Clock.h"
#include "sound/Sound_Engine.h"

namespace Zantra {

namespace {

Game* gameInstance = nullptr;

}  // namespace

Game::Game(LevelFactory* factory, const Engine::ApplicationSettings& settings, std::uint32_t startLevel)
    : Engine::RenderingApplication(settings)
{
    hud = std::make_unique<HudStandIn>();
    gameInstance = this;
    levelFactory = factory;
    clockStamp = Core::GetTime();
    lastFrameDuration = 0.0;
    sceneGraph = new Engine::SceneGraph(GetRenderer().Get());
    const std::uint32_t levelCount = factory != nullptr ? factory->GetLevelsCount() : 0;
    startLevelIndex = startLevel < levelCount ? startLevel : 0;
    currentLevelIndex = startLevelIndex;
    collisionEngine = std::make_unique<Collision2D::CollisionEngine>();
    physicsEngine = new Physics2D::PhysicsEngine();
    physicsEngine->SetContactCallbackData(this);
    soundEngine = std::make_unique<SoundEngine>();
    // With no audio device the engine stays silent and every call on it stays safe, so the game runs on.
    (void)soundEngine->Initialize(-1, SoundPollMilliseconds);
    soundEngine->SetDistanceModel(SoundDistanceModel);
    networkEngine = std::make_unique<ZanNet>();
    resolutionWidth = settings.width;
    resolutionHeight = settings.height;
}

Game::~Game()
{
    Shutdown();
    if (gameInstance == this)
        gameInstance = nullptr;
}

Game* Game::GetGame()
{
    return gameInstance;
}

void Game::Shutdown()
{
    hud.reset();
    if (networkEngine != nullptr)
        (void)networkEngine->NetworkShutdown();
    if (currentLevel != nullptr) {
        currentLevel->EndGameObjects();
        currentLevel->OnEnd();
        currentLevel->Unload();
        currentLevel = nullptr;
    }
    levelFactory = nullptr;
    networkEngine.reset();
    soundEngine.reset();
    physicsEngine = nullptr;
    collisionEngine.reset();
    ClearCollisionAssets();
    replayFrames.clear();
}

bool Game::IsNetworkGame() const
{
    return networkEngine != nullptr && networkEngine->IsNetworkGame();
}

bool Game::IsServer() const
{
    return networkEngine != nullptr && networkEngine->IsServer();
}

}  // namespace Zantra
