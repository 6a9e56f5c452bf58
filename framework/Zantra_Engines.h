#pragma once
// The engines that the framework's objects work with, in one record. The game owns the engines and this record:
// it fills the record when it makes its engines and empties an entry before that engine is deleted or set aside
// (at shutdown, and while a saved game is read), so an entry names a live engine or is null.
//
// The record is handed down: a level gives its record to the layers and the jukebox it takes, a layer to the
// objects it takes, and a copied object keeps its source's. An object made outside any level starts with the
// running game's record (OfRunningGame). The record is counted, so an object that outlives its game still holds
// it, emptied, and reaches no engine of a later game.
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"

#include <vector>

class SoundEngine;

namespace Collision2D {
class CollisionActor;
class CollisionEngine;
}  // namespace Collision2D
namespace Engine {
class ResourceMap;
class SceneGraph;
}  // namespace Engine
namespace GUI {
class HUD;
}
namespace Input {
class Keyboard;
class Mouse;
}  // namespace Input
namespace Physics2D {
class PhysicsEngine;
}

namespace Zantra {

class Game;
class NetworkEngine;

class Engines : public Core::Object {
public:
    // The record of the running game, or an empty record of its own when no game runs.
    [[nodiscard]] static Core::Ptr<Engines> OfRunningGame();

    // Empties every entry.
    void Clear();
    // As the game answers them: never without a network object.
    [[nodiscard]] bool IsNetworkGame() const;
    [[nodiscard]] bool IsServer() const;

    Engine::SceneGraph* sceneGraph = nullptr;
    Collision2D::CollisionEngine* collision = nullptr;
    Physics2D::PhysicsEngine* physics = nullptr;
    SoundEngine* sound = nullptr;
    NetworkEngine* network = nullptr;
    // The game's collision shapes of the current level's sprite kinds, which a sprite's actor index names.
    const std::vector<Collision2D::CollisionActor*>* collisionAssets = nullptr;
    // The application's input devices and resource map, which live as long as the game.
    Input::Keyboard* keyboard = nullptr;
    Input::Mouse* mouse = nullptr;
    Engine::ResourceMap* resources = nullptr;
    // The game that owns the record, from its construction until its destruction, and its GUI root while that
    // lives: what a game object, layer or level reaches shared state, the current level and the GUI through.
    Game* game = nullptr;
    GUI::HUD* gui = nullptr;
};

}  // namespace Zantra
