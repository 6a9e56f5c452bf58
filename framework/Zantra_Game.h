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

    // The collision actors of the current level, in the order the level factory gave them; sprites name them
    // by position. The game owns them (each with its animations and frames) and deletes them with
    // ClearCollisionAssets, and at shutdown after the collision engine, whose objects point into them.
    void AddCollisionAssets(Collision2D::CollisionActor* actor);
    [[nodiscard]] const std::vector<Collision2D::CollisionActor*>& GetCollisionAssets() const
    {
        return collisionAssets;
    }
    void ClearCollisionAssets();

private:
    std::unique_ptr<HudStandIn> hud;
    Core::Ptr<LevelFactory> levelFactory;
    Core::Ptr<Engine::SceneGraph> sceneGraph;
    std::unique_ptr<Collision2D::CollisionEngine> collisionEngine;
    Core::Ptr<Physics2D::PhysicsEngine> physicsEngine;
    std::unique_ptr<SoundEngine> soundEngine;
    std::unique_ptr<ZanNet> networkEngine;
    std::vector<Collision2D::CollisionActor*> collisionAssets;
    Core::Ptr<Level> currentLevel;
    double clockStamp = 0.0;         // ms, clock reading at the last measurement
    double lastFrameDuration = 0.0;  // ms, the next update's dt
    std::int32_t resolutionWidth = 0;
    std::int32_t resolutionHeight = 0;
    std::uint32_t currentLevelIndex = 0;
    std::uint32_t startLevelIndex = 0;
};

}  // namespace Zantra
