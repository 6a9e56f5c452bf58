// Feeds arbitrary bytes to the saved-game reader of one game on the test backend. A refused record must leave
// the running game exactly as it was (level, engines, process-wide values); an accepted one must give a game
// that runs a frame, saves, and reads its own save back.

#include "core/Core_MemoryFile.h"
#include "core/Core_Ptr.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LevelFactory.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_Settings.h"
#include "window/PAL_TestBackend.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::uint32_t LevelCount = 13;
constexpr float FrameSeconds = 1.0f / 60.0f;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Reports a number of levels but builds none and finds none by name, so a level present after a
// load cannot have come from this factory.
class NoLevels : public Zantra::LevelFactory {
public:
    std::uint32_t GetLevelsCount() const override { return LevelCount; }
    Zantra::Level* CreateLevel(std::uint32_t) override { return nullptr; }
    void ResetLevelGlobals() override {}
    bool GetLevelIndex(const Core::String&, std::uint32_t&) const override { return false; }
};

// The game is built on the first call and shared by all later inputs, so an accepted record
// becomes the running game the next input starts from.
Zantra::Game& TheGame()
{
    // Declared ahead of the game, so it is destroyed after it.
    static PAL::TestBackend backend;
    static Core::Ptr<Zantra::Game> game = []() {
        // Puts the backend in place before the game's constructor runs.
        backend.Install();
        Engine::ApplicationSettings settings;
        settings.width = 1024;
        settings.height = 768;
        settings.refreshRate = 60;
        settings.fullScreen = false;
        settings.verticalSync = true;
        return Core::Ptr<Zantra::Game>(new Zantra::Game(new NoLevels(), settings, 9));
    }();
    return *game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Zantra::Game& game = TheGame();
    // Noted anew for each input, because an earlier accepted load may have replaced any of them.
    Zantra::Level* level = game.GetCurrentLevel();
    const void* collision = game.GetCollisionEngine();
    Physics2D::PhysicsEngine* physics = game.GetPhysicsEngine();
    // The listener and the id counter are static, so a refused load could disturb them while the
    // game's own pointers stay the same.
    const Zantra::Camera* listener = Zantra::Camera::GetActiveListener();
    const std::uint32_t nextId = Zantra::GameObject::NextUniqueId;

    Core::MemoryFile file(data, size);
    if (!game.Load(file)) {
        Check(!game.GetLastSaveFailure().empty());
        Check(game.GetCurrentLevel() == level && game.GetCollisionEngine() == collision);
        // The old engine is dereferenced only once it is known to be still the current one.
        Check(game.GetPhysicsEngine() == physics && Physics2D::Settings::staticBody == physics->GetStaticBody());
        Check(Zantra::Camera::GetActiveListener() == listener && Zantra::GameObject::NextUniqueId == nextId);
        return 0;
    }
    Check(game.GetCurrentLevel() != nullptr && game.GetPhysicsEngine() != nullptr);
    // Stepping the level and then the physics makes the loaded state do some work before it is
    // saved.
    game.GetCurrentLevel()->UpdateLayers(FrameSeconds);
    game.GetPhysicsEngine()->Update(FrameSeconds);
    Core::MemoryFile saved;
    game.Save(saved);
    Core::MemoryFile again(saved.GetBuffer().GetData(), saved.GetBuffer().GetSize());
    // A record the game wrote itself must never be refused. This load also leaves the game in the
    // state the next input meets.
    Check(game.Load(again));
    return 0;
}
