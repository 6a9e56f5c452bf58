#include "framework/Zantra_Game.h"

#include "collision/Collision_Actor.h"
#include "collision/Collision_Engine.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Internal_RenderQueue.h"
#include "framework/Zantra_ContactBridge.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LevelFactory.h"
#include "framework/Zantra_NetObject.h"
#include "gui/Gui_HUD.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "physics/Physics_Engine.h"
#include "platform/PAL_Clock.h"
#include "platform/PAL_Heap.h"
#include "platform/PAL_Paths.h"
#include "renderer/Renderer_TextureCache.h"
#include "sound/Sound_Engine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Zantra {

namespace {

Game* gameInstance = nullptr;

// Free heap kept across a level change: what a stage's change frees (the old level's objects, the new one's decoded
// pictures once stored) the next change takes again. Handed back, it would be faulted in again by the next levels'
// builds, page by page on the main thread; kept, every stage after the first runs in the memory the first one
// faulted in. A heap with more free than this (a long run's fragments, a level far larger than the next) is handed
// back.
constexpr std::size_t KeptFreeHeapBytes = std::size_t(96) << 20;

}  // namespace

Game::Game(LevelFactory* factory, const Engine::ApplicationSettings& settings, std::uint32_t startLevel)
    : Engine::RenderingApplication(settings)
{
    hud = std::make_unique<GUI::HUD>(GetMouse().Get());
    engines = new Engines();
    engines->game = this;
    engines->gui = hud.get();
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
    physicsEngine->SetContactCallback(&ContactBridge::GameContactCallback);
    physicsEngine->SetContactCallbackData(this);
    soundEngine = std::make_unique<SoundEngine>();
    // The device opens on a worker while the game starts; the engine waits for it at its first use that needs
    // it. With no audio device the engine stays silent and every call on it stays safe, so the game runs on.
    (void)soundEngine->BeginInitialize(-1, SoundPollMilliseconds);
    soundEngine->SetDistanceModel(SoundDistanceModel);
    networkEngine = MakeNetworkEngine();
    if (networkEngine != nullptr)
        networkEngine->SetLocalInput(GetKeyboard().Get(), GetMouse().Get());
    PublishEngines();
    resolutionWidth = settings.width;
    resolutionHeight = settings.height;
}

Game::~Game()
{
    Shutdown();
    // Objects may outlive the game: the record they hold must no longer name anything of it.
    engines->Clear();
    if (gameInstance == this)
        gameInstance = nullptr;
}

Game* Game::GetGame()
{
    return gameInstance;
}

void Game::Shutdown()
{
    engines->gui = nullptr;
    hud.reset();
    if (networkEngine != nullptr)
        (void)networkEngine->NetworkShutdown();
    if (currentLevel != nullptr) {
        currentLevel->EndGameObjects();
        currentLevel->OnEnd();
        OnBeforeLevelUnload();
        currentLevel->Unload();
        currentLevel = nullptr;
    }
    ReleaseManagedObjects();
    levelFactory = nullptr;
    // Out of the record before they go, so that nothing deleted meanwhile reaches them.
    engines->network = nullptr;
    engines->sound = nullptr;
    engines->physics = nullptr;
    engines->collision = nullptr;
    networkEngine.reset();
    soundEngine.reset();
    physicsEngine = nullptr;
    contactBridge.Clear();
    collisionEngine.reset();
    ClearCollisionAssets();
    replayFrames.Clear();
}

void Game::PublishEngines()
{
    engines->sceneGraph = sceneGraph.Get();
    engines->collision = collisionEngine.get();
    engines->physics = physicsEngine.Get();
    engines->sound = soundEngine.get();
    engines->network = networkEngine.get();
    engines->collisionAssets = &collisionAssets;
    engines->keyboard = GetKeyboard().Get();
    engines->mouse = GetMouse().Get();
    engines->resources = &GetResourceMap();
}

bool Game::IsNetworkGame() const
{
    return networkEngine != nullptr && networkEngine->IsNetworkGame();
}

bool Game::IsServer() const
{
    return networkEngine != nullptr && networkEngine->IsServer();
}

// ---- The frame and its update order ----

void Game::Frame()
{
    // The heap keeps what frames free, for the next frames. What the old level and the new one's loading freed
    // (decoded pictures among it) is kept for the next change up to KeptFreeHeapBytes; beyond that each change's
    // high-water mark would add to the last's, and it is handed back. That happens a frame after the change, so the
    // change's own frame, the slowest, draws the new level with the memory at hand. A level that prepared the next
    // one as it started keeps it all: the next level's decodes, already under way, and its build reuse it.
    if (heapToReturn) {
        heapToReturn = false;
        (void)PAL::ReturnFreedHeapMemory(KeptFreeHeapBytes);
    }
    if (currentLevel == nullptr && levelFactory != nullptr) {
        currentLevel = levelFactory->CreateLevel(currentLevelIndex);
        if (currentLevel != nullptr) {
            ++levelGeneration;
            const std::uint64_t preparedBefore = preparations;
            OnLevelCreated();
            currentLevel->OnStart();
            heapToReturn = preparations == preparedBefore;
        }
        // Building the level is not frame time.
        clockStamp = Core::GetTime();
    }
    // The first frame measured nothing yet, so it runs no update.
    const auto dt = static_cast<float>(lastFrameDuration / 1000.0);
    if (dt != 0.0f)
        Update(dt);
    const double now = Core::GetTime();
    lastFrameDuration = now - clockStamp;
    clockStamp = now;
}

// Requests made during a frame take effect here, at the start of the next one, before input is read; then
// input, the game's and the level's logic, the late object passes, the physics step, collision detection and
// the contact bridge, and last the scene is drawn.
void Game::Update(float dt)
{
    if (physicsEngine == nullptr)
        return;  // shut down
    // Pending replay-data writes and reads, then a pending save, load or replay start.
    ProcessSaveAndReplayRequests();
    ChangeLevel();
    // The mouse is not read while a replay plays; the keyboard always is, so that the replay's interrupt key
    // works.
    if (!IsReplaying())
        GetMouse()->Update();
    GetKeyboard()->Update();
    // Playback: the next recorded frame replaces the input and dt.
    ReplayPlaybackStep(dt);
    hud->Update(dt);
    // Recording: a replay frame is appended.
    ReplayRecordingStep(dt);
    OnPreUpdate(dt);
    if (currentLevel != nullptr) {
        // The level's logic, its layers (pending additions and removals, every object), the sound listener.
        currentLevel->UpdateLayers(dt);
        currentLevel->PostUpdateObjects(dt);
        currentLevel->PrePhysicsUpdateObjects(dt);
    }
    physicsEngine->Update(dt);
    collisionEngine->Update(dt);
    OnPostCollision(dt);
    // Calls the contact bridge.
    physicsEngine->PostCollisionUpdate(dt);
    if (networkEngine != nullptr) {
        networkEngine->ResetPlayerKeyboards();
        networkEngine->Update(dt);
    }
    RefreshOnlineSessions();
    if (currentLevel != nullptr)
        currentLevel->UpdateTransforms();
    sceneGraph->UpdateScene(dt);
    if (currentLevel != nullptr) {
        if (currentLevel->GetClearBackBuffer())
            sceneGraph->ClearWindow(currentLevel->GetClearColor());
        currentLevel->RenderViewports(dt);
    }
    hud->Render();
}

bool Game::FilterContact(Sprite*, Sprite*, float* restitution, float* friction)
{
    if (restitution != nullptr)
        *restitution = ContactBridge::DefaultRestitution;
    if (friction != nullptr)
        *friction = ContactBridge::DefaultFriction;
    return true;
}

// ---- Level changes ----

std::uint32_t Game::GetLevelsCount() const
{
    return levelFactory != nullptr ? levelFactory->GetLevelsCount() : 0;
}

void Game::GoToLevel(std::uint32_t index)
{
    if (index < GetLevelsCount()) {
        nextLevelIndex = index;
        levelChangePending = true;
        levelFactory->PrepareLevel(index);
    }
}

void Game::GoToLevel(const Core::String& name)
{
    std::uint32_t index = 0;
    if (levelFactory != nullptr && levelFactory->GetLevelIndex(name, index))
        GoToLevel(index);
}

void Game::PrepareLevel(std::uint32_t index)
{
    if (index < GetLevelsCount()) {
        ++preparations;
        levelFactory->PrepareLevel(index);
    }
}

void Game::PrepareLevel(const Core::String& name)
{
    std::uint32_t index = 0;
    if (levelFactory != nullptr && levelFactory->GetLevelIndex(name, index))
        PrepareLevel(index);
}

void Game::GoToNextLevel()
{
    GoToLevel(currentLevelIndex + 1);
}

void Game::GoToPreviousLevel()
{
    if (currentLevelIndex != 0)
        GoToLevel(currentLevelIndex - 1);
}

void Game::GoToLastLevel()
{
    if (GetLevelsCount() != 0)
        GoToLevel(GetLevelsCount() - 1);
}

void Game::GoToFirstLevel()
{
    GoToLevel(0u);
}

void Game::GoToStartingLevel()
{
    GoToLevel(startLevelIndex);
}

void Game::RestartLevel()
{
    GoToLevel(currentLevelIndex);
}

// Everything the old level made goes: its objects end and are released with the level, the engines forget
// their layers, bodies and sounds, input starts afresh and the collision shapes of its sprites are deleted.
void Game::TearDownLevel()
{
    if (hud != nullptr)
        hud->Clear();
    if (currentLevel != nullptr) {
        currentLevel->EndGameObjects();
        currentLevel->OnEnd();
        currentLevel->Unload();
        currentLevel = nullptr;
    }
    // The queue keeps the camera it drew with last, which would keep the old level's camera alive.
    if (Engine::RenderQueue* queue = Engine::RenderQueue::GetCurrent())
        queue->SetCamera(nullptr);
    if (collisionEngine != nullptr)
        collisionEngine->Clear();
    if (physicsEngine != nullptr)
        physicsEngine->Reset();
    contactBridge.Clear();
    if (soundEngine != nullptr)
        soundEngine->ReleaseAll();
    if (const Core::Ptr<Input::Keyboard>& keys = GetKeyboard(); keys != nullptr)
        keys->ClearAndWaitForRelease();
    if (const Core::Ptr<Input::Mouse>& pointer = GetMouse(); pointer != nullptr)
        pointer->Reset();
    ClearCollisionAssets();
}

void Game::ChangeLevel()
{
    if (!levelChangePending || levelFactory == nullptr)
        return;
    TearDownLevel();
    Renderer::TextureCache::BeginLevelBuild();
    currentLevelIndex = nextLevelIndex;
    levelFactory->ResetLevelGlobals();
    // Prototypes and the host's objects go with the old level.
    if (networkEngine != nullptr)
        networkEngine->EndLevel();
    GameObject::NextUniqueId = 0;
    const std::uint64_t preparedBefore = preparations;
    currentLevel = levelFactory->CreateLevel(currentLevelIndex);
    if (currentLevel != nullptr) {
        ++levelGeneration;
        currentLevel->OnStart();
    }
    levelChangePending = false;
    heapToReturn = preparations == preparedBefore;
    // A client asks the host for its objects of the new level.
    if (networkEngine != nullptr)
        networkEngine->StartLevel();
    clockStamp = Core::GetTime();
}

void Game::UnloadForLoad()
{
    TearDownLevel();
    if (levelFactory != nullptr)
        levelFactory->ResetLevelGlobals();
    GameObject::NextUniqueId = 0;
    levelChangePending = false;
    clockStamp = Core::GetTime();
}

void Game::AddCollisionAssets(Collision2D::CollisionActor* actor)
{
    if (actor != nullptr)
        collisionAssets.push_back(actor);
}

void Game::ClearCollisionAssets()
{
    for (Collision2D::CollisionActor* actor : collisionAssets)
        Collision2D::CollisionActor::DeleteTree(actor);
    collisionAssets.clear();
}

// ---- Settings ----

void Game::SetTitle(const char* title)
{
    GetWindow().SetTitle(title != nullptr ? title : "");
}

const Core::String& Game::GetTitle()
{
    return GetWindow().GetTitle();
}

void Game::SetIcon(const char* path)
{
    GetWindow().SetIcon(path != nullptr ? path : "");
}

const Core::String& Game::GetIcon()
{
    return GetWindow().GetIconPath();
}

const char* Game::GetDirectory()
{
    return PAL::GetExecutableDirectory();
}

const char* Game::GetExecutableName()
{
    return PAL::GetExecutableName();
}

Core::String Game::GetExecutableNameNoExtension()
{
    return RemoveExeExtension(Core::String(GetExecutableName()));
}

Core::String Game::RemoveExeExtension(const Core::String& executable)
{
    static constexpr char Extension[] = ".exe";
    Core::String name(executable);
    if (name.EndsWith(Extension))
        name = Core::String(name.View().substr(0, name.size() - (sizeof(Extension) - 1)));
    return name;
}

void Game::SetMasterVolume(float volume)
{
    if (std::isnan(volume) || soundEngine == nullptr)
        return;
    (void)soundEngine->SetMasterVolume(std::clamp(volume, MinMasterVolume, MaxMasterVolume));
}

float Game::GetMasterVolume() const
{
    return soundEngine != nullptr ? soundEngine->GetMasterVolume() : 0.0f;
}

}  // namespace Zantra
