#pragma once
// The application object of every game built on the framework. Exactly one exists at a time: its constructor
// makes it the game that GetGame answers, and the framework's objects reach the collision, physics and sound
// engines, the network object and the GUI root through it. The game's own class derives from it.
//
// The engines are made by the constructor and deleted by Shutdown (GUI root first, then the network object,
// the sound, physics and collision engines); after Shutdown their accessors answer null.
#include "app/Engine_ApplicationSettings.h"
#include "app/Engine_RenderingApplication.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "framework/Zantra_ReplayData.h"

#include <cstdint>
#include <memory>
#include <vector>

class SoundEngine;

namespace Collision2D {
class CollisionActor;
class CollisionEngine;
}  // namespace Collision2D
namespace Engine {
class SceneGraph;
}
namespace Physics2D {
class PhysicsEngine;
}

namespace Zantra {

class HudStandIn;
class Level;
class LevelFactory;
class ZanNet;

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
    [[nodiscard]] ZanNet* GetNetworkEngine() const { return networkEngine.get(); }
    [[nodiscard]] HudStandIn* GetHud() const { return hud.get(); }
    [[nodiscard]] Engine::SceneGraph* GetSceneGraph() const { return sceneGraph.Get(); }
    [[nodiscard]] LevelFactory* GetLevelFactory() const { return levelFactory.Get(); }
    // Null until the first frame creates the level.
    [[nodiscard]] Level* GetCurrentLevel() const { return currentLevel.Get(); }
    [[nodiscard]] std::uint32_t GetCurrentLevelIndex() const { return currentLevelIndex; }
    [[nodiscard]] std::uint32_t GetStartLevelIndex() const { return startLevelIndex; }
    [[nodiscard]] std::int32_t GetResolutionWidth() const { return resolutionWidth; }
    [[nodiscard]] std::int32_t GetResolutionHeight() const { return resolutionHeight; }
    // True while a network game is active (never, until networking is built).
    [[nodiscard]] bool IsNetworkGame() const;
    [[nodiscard]] bool IsServer() const;

private:
    std::unique_ptr<HudStandIn> hud;
    Core::Ptr<LevelFactory> levelFactory;
    Core::Ptr<Engine::SceneGraph> sceneGraph;
    std::unique_ptr<Collision2D::CollisionEngine> collisionEngine;
    Core::Ptr<Physics2D::PhysicsEngine> physicsEngine;
    std::unique_ptr<SoundEngine> soundEngine;
    std::unique_ptr<ZanNet> networkEngine;
    Core::Ptr<Level> currentLevel;
    double clockStamp = 0.0;         // ms, clock reading at the last measurement
    double lastFrameDuration = 0.0;  // ms, the next update's dt
    std::int32_t resolutionWidth = 0;
    std::int32_t resolutionHeight = 0;
    std::uint32_t currentLevelIndex = 0;
    std::uint32_t startLevelIndex = 0;

    // ---- Saved games and replays (Zantra_GameSaves.cpp) ----
    //
    // Requests made during a frame are carried out by ProcessSaveAndReplayRequests at the start of the next
    // Update; the last request of a frame wins. Files live in "\Saves" beside the executable, which the game
    // never creates; names come from players and must be plain file names (others are ignored).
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
    [[nodiscard]] const std::vector<ReplayFrame>& GetReplayFrames() const { return replayFrames; }
    // Why the last save, load or replay request failed; empty after one that succeeded.
    [[nodiscard]] const Core::String& GetLastSaveFailure() const { return lastSaveFailure; }

    // The collision actors of the level's sprites, owned by the game; the factory adds them for each level.
    void AddCollisionAsset(Collision2D::CollisionActor* actor);
    [[nodiscard]] const std::vector<Collision2D::CollisionActor*>& GetCollisionAssets() const
    {
        return collisionAssets;
    }
    void ClearCollisionAssets();
    [[nodiscard]] std::uint32_t GetNextLevelIndex() const { return nextLevelIndex; }
    [[nodiscard]] bool IsLevelChangePending() const { return levelChangePending; }
    // Process-wide: contacts are one-way (a byte, saved with the game).
    static std::uint8_t OneWayContact;

private:
    struct StagedGame;
    [[nodiscard]] static Core::String SavePath(const Core::String& name);
    bool SaveToFile(const Core::String& path);
    bool LoadFromFile(const Core::String& path);
    [[nodiscard]] bool ReadStagedGame(Core::File& file, StagedGame& staged);
    [[nodiscard]] bool CheckStagedIds(StagedGame& staged);
    void CommitStagedGame(StagedGame& staged);
    void RelinkLoadedObjects();
    void TearDownForLoad();
    void WriteReplayFrames();
    void ReadReplayFrames();
    void EndReplay();
    void ListSaves(std::vector<Core::String>& names, bool replays) const;

    std::vector<Collision2D::CollisionActor*> collisionAssets;
    std::vector<ReplayFrame> replayFrames;
    Core::String savePath;
    Core::String loadPath;
    Core::String replayPath;
    Core::String lastSaveFailure;
    std::int32_t requestState = NoRequest;
    std::int32_t playbackIndex = 0;
    std::uint32_t nextLevelIndex = 0;
    bool levelChangePending = false;
    bool recording = false;
    bool replaying = false;
};

}  // namespace Zantra
