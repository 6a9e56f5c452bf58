#pragma once
// The application object of every game built on the framework. Exactly one exists at a time: its constructor
// makes it the game that GetGame answers (for the game's own code). The game's own class derives from it.
//
// The engines are made by the constructor and deleted by Shutdown (GUI root first, then the network object,
// the sound, physics and collision engines); after Shutdown their accessors answer null. The framework's
// objects reach the engines through the game's record of them (Zantra_Engines.h), which follows every change.
#include "app/Engine_ApplicationSettings.h"
#include "app/Engine_RenderingApplication.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "framework/Zantra_ContactBridge.h"
#include "framework/Zantra_Engines.h"
#include "framework/Zantra_ManagedObjects.h"
#include "framework/Zantra_NetworkEngine.h"
#include "framework/Zantra_ReplayData.h"

#include <cstdint>
#include <memory>
#include <vector>

class SoundEngine;
struct lua_State;

namespace Collision2D {
class CollisionActor;
class CollisionEngine;
}  // namespace Collision2D
namespace Engine {
class SceneGraph;
}
namespace GUI {
class HUD;
}
namespace Physics2D {
class PhysicsEngine;
}

namespace Zantra {

class Level;
class LevelFactory;
class Sprite;

class Game : public Engine::RenderingApplication {
public:
    // The sound engine's polling period and distance model (inverse distance, clamped).
    static constexpr std::int32_t SoundPollMilliseconds = 30;
    static constexpr std::int32_t SoundDistanceModel = 2;

    // A start level not below the factory's level count starts at level 0.
    Game(LevelFactory* factory, const Engine::ApplicationSettings& settings, std::uint32_t startLevel);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The one game; null before the first construction and after its destruction.
    [[nodiscard]] static Game* GetGame();

    void Shutdown() override;

    [[nodiscard]] Collision2D::CollisionEngine* GetCollisionEngine() const { return collisionEngine.get(); }
    [[nodiscard]] Physics2D::PhysicsEngine* GetPhysicsEngine() const { return physicsEngine.Get(); }
    [[nodiscard]] SoundEngine* GetSoundEngine() const { return soundEngine.get(); }
    [[nodiscard]] NetworkEngine* GetNetworkEngine() const { return networkEngine.get(); }
    [[nodiscard]] GUI::HUD* GetHud() const { return hud.get(); }
    // The bridge's pool of physics contacts, emptied with every level.
    [[nodiscard]] ContactBridge& GetContactBridge() { return contactBridge; }
    [[nodiscard]] Engine::SceneGraph* GetSceneGraph() const { return sceneGraph.Get(); }
    [[nodiscard]] LevelFactory* GetLevelFactory() const { return levelFactory.Get(); }
    // The record of the engines above that levels and objects are handed; emptied by the destructor.
    [[nodiscard]] const Core::Ptr<Engines>& GetEngines() const { return engines; }
    // Null until the first frame creates the level.
    [[nodiscard]] Level* GetCurrentLevel() const { return currentLevel.Get(); }
    [[nodiscard]] std::uint32_t GetCurrentLevelIndex() const { return currentLevelIndex; }
    [[nodiscard]] std::uint32_t GetStartLevelIndex() const { return startLevelIndex; }
    // Grows by one whenever a new level becomes the current one: built by the factory (the first frame, every
    // change and restart) or read from a saved game. A watcher compares it between frames: a rebuilt level may
    // even sit at its predecessor's address.
    [[nodiscard]] std::uint32_t GetLevelGeneration() const { return levelGeneration; }
    [[nodiscard]] std::int32_t GetResolutionWidth() const { return resolutionWidth; }
    [[nodiscard]] std::int32_t GetResolutionHeight() const { return resolutionHeight; }
    // True while a network game is active (never, until networking is built).
    [[nodiscard]] bool IsNetworkGame() const;
    [[nodiscard]] bool IsServer() const;

    // Pushes the game to a script as a handle of class "Game".
    int PushToLua(lua_State* state) override;

    // ---- The frame and its update order ----
    // One pass of the main loop. While there is no level, the factory builds the current one and it starts;
    // that frame runs no update. Every later frame updates with the previous frame's duration.
    void Frame() override;
    // One frame of the whole game, in a fixed order (see the definition).
    virtual void Update(float dt);

    // Hooks for the game's own class.
    // Once, after Frame created the first level (not after level changes or loads).
    virtual void OnLevelCreated() {}
    // At shutdown, between the level's OnEnd and its unload.
    virtual void OnBeforeLevelUnload() {}
    // In Update, before the level's update.
    virtual void OnPreUpdate(float) {}
    // Decides whether a collision contact point of sprite a (which has a rigid body) with sprite b (null for
    // static geometry) becomes a physics contact, and with which restitution and friction. The default
    // accepts every point with restitution 0.3 and friction 0.5.
    virtual bool FilterContact(Sprite* a, Sprite* b, float* restitution, float* friction);
    // In Update, right after the collision step.
    virtual void OnPostCollision(float) {}

    // ---- Network games ----
    // The network object's events, turned into the hooks below; false without a game. Only a join request's
    // answer is used.
    bool OnNetworkEvent(NetMessage* message);
    // Hooks of network events, called on the main thread during the network update. A join request is accepted
    // unless the hook says otherwise; a join reply is 0 when accepted, else the negative refusal code.
    virtual bool OnJoinRequest(ZanPlayer*) { return true; }
    virtual void OnJoinReply(std::int32_t) {}
    virtual void OnSessionJoined() {}
    virtual void OnSessionHosted() {}
    virtual void OnSessionLost() {}
    virtual void OnPlayerJoined(ZanPlayer*) {}
    virtual void OnPlayerLeft(ZanPlayer*) {}
    virtual void OnTextMessage(ZanPlayer*, const Core::String&) {}
    virtual void OnDataMessage(ZanPlayer*, std::int32_t, std::int32_t, const std::uint8_t*) {}
    // Shuts a running network game down and starts listening, as a client, for the sessions of that network
    // id; false when the start failed.
    bool NetworkStart(const Core::String& networkId);
    // Needs a running network game (NetworkStart first), which ends; then hosts a session.
    bool HostNetworkGame(const Core::String& sessionName, const Core::String& playerName, const Core::String& password,
                         std::int32_t maxPlayers);
    bool JoinNetworkGame(const Core::String& playerName, const ZanBroadcast& session, const Core::String& password);
    // The sessions heard announcing this game's network id, rebuilt every frame.
    [[nodiscard]] const std::vector<ZanBroadcast>& GetOnlineSessions() const { return onlineSessions; }
    void RefreshOnlineSessions();
    // The discovery port of network games (3000; 0 lets the system choose, for tests).
    void SetDiscoveryPort(std::uint16_t port) { discoveryPort = port; }
    static constexpr std::uint16_t DefaultDiscoveryPort = 3000;

    // ---- Level changes ----
    // Each request only names the next level; the change happens at the start of the next Update, and of
    // several requests in one frame the last wins. A request whose level does not exist is ignored.
    void GoToLevel(std::uint32_t index);
    void GoToLevel(const Core::String& name);
    // Asks the factory to prepare the named level for a later change to it (a request prepares its level too);
    // nothing changes for the running level. Ignored for a level that does not exist.
    void PrepareLevel(std::uint32_t index);
    void PrepareLevel(const Core::String& name);
    void GoToNextLevel();
    void GoToPreviousLevel();
    void GoToLastLevel();
    void GoToFirstLevel();
    void GoToStartingLevel();
    // Rebuilds the current level from the factory.
    void RestartLevel();
    [[nodiscard]] bool IsLevelChangePending() const { return levelChangePending; }
    [[nodiscard]] std::uint32_t GetNextLevelIndex() const { return nextLevelIndex; }
    [[nodiscard]] std::uint32_t GetLevelsCount() const;
    // Applies a pending change: the old level is torn down and released with everything it made in the
    // engines, then the factory builds the next one, which starts. Nothing happens without a pending change.
    void ChangeLevel();
    // The teardown of a change without a new level, for a saved game to be read into.
    void UnloadForLoad();

    // The collision shapes of every sprite kind of the current level, handed over (and owned from then on) by
    // the level factory while it builds the level; deleted at every level change.
    void AddCollisionAssets(Collision2D::CollisionActor* actor);
    [[nodiscard]] const std::vector<Collision2D::CollisionActor*>& GetCollisionAssets() const
    {
        return collisionAssets;
    }
    void ClearCollisionAssets();

    // ---- Settings ----
    void SetTitle(const char* title);
    [[nodiscard]] const Core::String& GetTitle();
    // Loads the window icon from the file; the path is kept even when the file cannot be read.
    void SetIcon(const char* path);
    [[nodiscard]] const Core::String& GetIcon();
    // The running executable's directory (no trailing separator) and file name.
    [[nodiscard]] static const char* GetDirectory();
    [[nodiscard]] static const char* GetExecutableName();
    // The file name without a final ".exe" (case-sensitive: ".EXE" stays).
    [[nodiscard]] static Core::String GetExecutableNameNoExtension();
    [[nodiscard]] static Core::String RemoveExeExtension(const Core::String& name);
    // Clamped to [MinMasterVolume, MaxMasterVolume]; a value that is not a number changes nothing.
    void SetMasterVolume(float volume);
    // 0 without a sound engine.
    [[nodiscard]] float GetMasterVolume() const;
    static constexpr float MinMasterVolume = 0.0f;
    static constexpr float MaxMasterVolume = 10.0f;

private:
    std::unique_ptr<GUI::HUD> hud;
    Core::Ptr<LevelFactory> levelFactory;
    Core::Ptr<Engine::SceneGraph> sceneGraph;
    std::unique_ptr<Collision2D::CollisionEngine> collisionEngine;
    Core::Ptr<Physics2D::PhysicsEngine> physicsEngine;
    ContactBridge contactBridge;
    std::unique_ptr<SoundEngine> soundEngine;
    std::unique_ptr<NetworkEngine> networkEngine;
    std::vector<ZanBroadcast> onlineSessions;
    std::uint16_t discoveryPort = DefaultDiscoveryPort;
    Core::Ptr<Engines> engines;
    Core::Ptr<Level> currentLevel;
    double clockStamp = 0.0;         // ms, clock reading at the last measurement
    double lastFrameDuration = 0.0;  // ms, the next update's dt
    std::int32_t resolutionWidth = 0;
    std::int32_t resolutionHeight = 0;
    std::uint32_t currentLevelIndex = 0;
    std::uint32_t startLevelIndex = 0;
    std::uint32_t nextLevelIndex = 0;
    std::uint32_t levelGeneration = 0;
    bool levelChangePending = false;
    bool heapToReturn = false;       // a level was built: what it freed goes back to the system at the next frame
    std::uint64_t preparations = 0;  // PrepareLevel calls so far
    std::vector<Collision2D::CollisionActor*> collisionAssets;  // owned, with their animations and frames

    void TearDownLevel();
    // Copies the engines (null for those deleted or set aside) into the record.
    void PublishEngines();

    // ---- Saved games and replays (Zantra_GameSaves.cpp) ----
    //
    // Requests made during a frame are carried out by ProcessSaveAndReplayRequests at the start of the next
    // Update; the last request of a frame wins. Files live in "\Saves" beside the executable, which the game
    // never creates; names come from players and must be plain file names (others are ignored). A save or a
    // replay is written whole or not at all (see PAL::FileReplacement): a failed write keeps the file that was
    // there and GetLastSaveFailure says why.
    //
    // Saved-game record (one object stream from the first byte): int32 N + N collision actors; the collision
    // engine; the current level (reference); float64 last frame duration (ms); int32 resolution width, height;
    // uint32 current, start and next level index; uint8 level change pending, one-way contact flag, recording;
    // the GUI root's state; window title; the active listener camera (reference); uint32 next game-object id;
    // int32 1 when the physics engine's contact callback is the game's, int32 1 when its user data is the game;
    // the physics engine (reference).
    //
    // Loading reads the whole record into new objects while the running game's engines are set aside, and checks
    // it (classes, counts, level indices, and that every collision and physics id of an object names an entry
    // of the loaded engines, once) before the running game is torn down. A rejected file leaves the running
    // game as it was; GetLastSaveFailure says why.
public:
    static constexpr std::int32_t NoRequest = 0;
    static constexpr std::int32_t SaveRequest = 1;
    static constexpr std::int32_t LoadRequest = 2;
    static constexpr std::int32_t WriteReplayRequest = 3;
    static constexpr std::int32_t StartReplayRequest = 4;
    // Collision actors a saved game may bring.
    static constexpr std::int32_t MaxCollisionAssets = 65536;
    static constexpr std::int32_t MaxTitleBytes = 4096;

    void RequestSave(const Core::String& name);
    void RequestLoad(const Core::String& name);
    void ReplayRecordingStart(const Core::String& name);
    void ReplayRecordingStop();
    void ReplayStart(const Core::String& name);
    void ReplayStop();
    // The names in the saves folder, sorted: saved games (neither "_gameSaved" nor "_replayData" at the end,
    // ignoring case), and replays (names that end in "_replayData", without that ending).
    void GetSavedGames(std::vector<Core::String>& names) const;
    void GetReplayFiles(std::vector<Core::String>& names) const;

    // The first step of Update: a pending replay-data write or read, then the pending save, load or replay
    // start; the request state becomes NoRequest.
    void ProcessSaveAndReplayRequests();
    // Update's playback step, while a replay plays (after the keyboard was polled): the next recorded frame's
    // input goes to keyboard and mouse and dt becomes the recorded one; the interrupt key or the last frame
    // ends the replay.
    void ReplayPlaybackStep(float& dt);
    // Update's recording step, while recording and no replay plays: appends this update's input and dt.
    void ReplayRecordingStep(float dt);

    void Save(Core::File& file) override;
    // False, with the running game unchanged, for a malformed or inconsistent record.
    bool Load(Core::File& file) override;

    [[nodiscard]] std::int32_t GetRequestState() const { return requestState; }
    [[nodiscard]] bool IsRecording() const { return recording; }
    [[nodiscard]] bool IsReplaying() const { return replaying; }
    [[nodiscard]] const ReplayData& GetReplayFrames() const { return replayFrames; }
    // Why the last save, load or replay request failed; empty after one that succeeded.
    [[nodiscard]] const Core::String& GetLastSaveFailure() const { return lastSaveFailure; }

private:
    struct StagedGame;
    [[nodiscard]] static Core::String SavePath(const Core::String& name);
    bool SaveToFile(const Core::String& path);
    bool LoadFromFile(const Core::String& path);
    [[nodiscard]] bool ReadStagedGame(Core::File& file, StagedGame& staged);
    [[nodiscard]] bool CheckStagedIds(StagedGame& staged);
    void CommitStagedGame(StagedGame& staged);
    void RelinkLoadedObjects();
    void WriteReplayFrames();
    void ReadReplayFrames();
    void EndReplay();
    void ListSaves(std::vector<Core::String>& names, bool replays) const;

    ReplayData replayFrames;
    ReplayFrame playbackFrame;  // the frame being played, decoded; its lists keep their capacity
    Core::String savePath;
    Core::String loadPath;
    Core::String replayPath;
    Core::String lastSaveFailure;
    std::int32_t requestState = NoRequest;
    std::int32_t playbackIndex = 0;
    bool recording = false;
    bool replaying = false;

    // ---- Managed objects (Zantra_Game_Script.cpp) ----
    //
    // Objects a script hands to the game with a name; held until Shutdown releases them, after the level's
    // unload and before the engines go, so an object that still reaches an engine finds it alive.
public:
    // False (nothing kept) for null, for an application (the game would hold itself) and after Shutdown.
    bool AddManagedObject(Core::Object* object, const Core::String& managedName);
    [[nodiscard]] std::size_t GetManagedObjectsCount() const { return managed.GetCount(); }
    [[nodiscard]] const Core::String& GetManagedObjectName(std::size_t index) const { return managed.GetName(index); }

private:
    void ReleaseManagedObjects();

    ManagedObjects managed;
    bool managedReleased = false;
};

}  // namespace Zantra
