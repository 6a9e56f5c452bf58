// Saving and loading a game whose level holds 1,000 objects on two layers (one in ten with a rigid body), through
// the requests a script makes: the file written beside the program in "Saves" and read back. Reports the bytes
// of the saved game and the milliseconds of each direction. The game runs on the test backend.

#include "collision/Collision_Engine.h"
#include "core/Core_MemoryFile.h"
#include "core/Core_Ptr.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LevelFactory.h"
#include "gui/Gui_HUD.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"
#include "platform/PAL_Paths.h"
#include "window/PAL_TestBackend.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr int ObjectCount = 1000;
// Indexes 0, 10, 20 up to 990 get a body, which makes 100 bodies for 1,000 objects.
constexpr int BodyShare = 10;  // one object in ten has a rigid body

// Stands in for real levels: CreateLevel hands back null, since the level under test arrives
// inside the record that Install loads, not from the factory.
class NoLevels : public Zantra::LevelFactory {
public:
    std::uint32_t GetLevelsCount() const override { return 13; }
    Zantra::Level* CreateLevel(std::uint32_t) override { return nullptr; }
    void ResetLevelGlobals() override {}
    bool GetLevelIndex(const Core::String&, std::uint32_t&) const override { return false; }
};

// A game whose current level holds the objects, installed by loading a record that carries it.
class SavedWorld {
public:
    SavedWorld()
    {
        // The backend goes in before the game is constructed, so the game is built with the test
        // backend already in place.
        backend.Install();
        Engine::ApplicationSettings settings;
        settings.width = 1024;
        settings.height = 768;
        settings.refreshRate = 60;
        settings.fullScreen = false;
        settings.verticalSync = true;
        game = new Zantra::Game(new NoLevels(), settings, 9);
        // An existing directory is no error here, so repeated runs can share it.
        std::filesystem::create_directories(std::filesystem::path(PAL::GetExecutableDirectory()) / "Saves");
        // The process id keeps two programs running at once from writing the same file. Within one
        // process every SavedWorld uses the same name, so their lifetimes must not overlap.
        name = "bench_saves_" + std::to_string(::getpid());
        Install();
    }
    // Removing a file that was never written is harmless, so a world that made no save can be
    // destroyed too. The game is released here while the backend member is still alive.
    ~SavedWorld()
    {
        std::filesystem::remove(std::filesystem::path(PAL::GetExecutableDirectory()) / "Saves" / name);
        game = nullptr;
    }
    SavedWorld(const SavedWorld&) = delete;
    SavedWorld& operator=(const SavedWorld&) = delete;

    void Save()
    {
        game->RequestSave(Core::String(name));
        game->ProcessSaveAndReplayRequests();
    }
    // Success is read from the failure text: empty after the request has been processed means the
    // load went through.
    bool Load()
    {
        game->RequestLoad(Core::String(name));
        game->ProcessSaveAndReplayRequests();
        return game->GetLastSaveFailure().empty();
    }
    std::string Failure() const { return std::string(game->GetLastSaveFailure().c_str()); }
    // Needs an earlier Save, because file_size throws when the file does not exist.
    std::uintmax_t SavedBytes() const
    {
        return std::filesystem::file_size(std::filesystem::path(PAL::GetExecutableDirectory()) / "Saves" / name);
    }

private:
    // Builds the level by hand, writes it with the engines' state into a record in memory, and
    // loads that record so the level becomes the game's current one.
    void Install()
    {
        Core::Ptr<Zantra::Level> level(new Zantra::Level());
        Core::Ptr<Zantra::Layer> layers[2] = {Core::Ptr<Zantra::Layer>(new Zantra::Layer(0.0f)),
                                              Core::Ptr<Zantra::Layer>(new Zantra::Layer(1.0f))};
        for (const Core::Ptr<Zantra::Layer>& layer : layers)
            level->AddLayer(layer.Get());
        Physics2D::PhysicsEngine* physics = game->GetPhysicsEngine();
        for (int i = 0; i < ObjectCount; ++i) {
            Core::Ptr<Zantra::GameObject> object(new Zantra::GameObject());
            // Fifty distinct names, each shared by 20 objects.
            object->SetName(Core::String("object" + std::to_string(i % 50)));
            // A grid of 100 columns and 10 rows, 10 units apart: object 237 lands at (370, 20).
            // The row relies on the integer division happening before the cast.
            object->SetPosition(static_cast<float>(i % 100) * 10.0f, static_cast<float>(i / 100) * 10.0f);
            if (i % BodyShare == 0) {
                // Body and object refer to each other: the body is given the object's pointer, and
                // the object keeps the id the engine returns.
                const std::uint32_t id = physics->AddRigidBody(Core::Ptr<Physics2D::RigidBody>(new Physics2D::RigidBody(
                    Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0, nullptr, nullptr, object.Get())));
                object->SetPhysicsId(id);
            }
            // Even indexes go to the first layer and odd ones to the second, 500 each. Multiples
            // of ten are even, so all the bodies belong to the first layer.
            layers[i % 2]->AddGameObject(object.Get());
        }
        for (const Core::Ptr<Zantra::Layer>& layer : layers)
            layer->Update(0.0f);
        // The saved-game record around the running engines, with this level as the current one.
        Core::MemoryFile record;
        // The writes from here to the physics engine must match, in order and width, what
        // Game::Load reads; adding, dropping or resizing one shifts everything after it.
        record.WriteInt32(0);
        game->GetCollisionEngine()->Save(record);
        record.WriteObject(level.Get());
        record.WriteDouble(16.0);
        record.WriteInt32(1024);
        record.WriteInt32(768);
        for (int i = 0; i < 3; ++i)
            record.WriteUInt32(9);
        for (int i = 0; i < 3; ++i)
            record.WriteUInt8(0);
        game->GetHud()->Save(record);
        // The length counts the five letters without the terminating zero.
        record.WriteText("bench", 5);
        record.WriteObject(nullptr);
        record.WriteUInt32(static_cast<std::uint32_t>(ObjectCount));
        record.WriteInt32(0);
        record.WriteInt32(1);
        record.WriteObject(physics);
        // Unloaded only after the record holds the level, and before the load brings in the one
        // read back from the bytes.
        level->Unload();
        Core::MemoryFile reading(record.GetBuffer().GetData(), record.GetBuffer().GetSize());
        // A throw here leaves the constructor unfinished, so the destructor's body does not run;
        // no save file exists yet at this point.
        if (!game->Load(reading))
            throw std::runtime_error("the benchmark's saved-game record was refused");
    }

    PAL::TestBackend backend;
    Core::Ptr<Zantra::Game> game;
    std::string name;
};

void SaveGame(benchmark::State& state)
{
    // Built outside the loop, so setting up the game and level is not timed. Each iteration writes
    // the same file name again.
    SavedWorld world;
    for (auto _ : state)
        world.Save();
    state.counters["bytes"] = static_cast<double>(world.SavedBytes());
}

void LoadGame(benchmark::State& state)
{
    SavedWorld world;
    // One untimed save supplies the file that every iteration then reads.
    world.Save();
    for (auto _ : state) {
        if (!world.Load()) {
            state.SkipWithError(("the saved game was refused: " + std::string(world.Failure())).c_str());
            // SkipWithError does not leave a range-based loop by itself, hence the break.
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(world.SavedBytes());
}

}  // namespace

// The library may call a benchmark function several times while it settles on an iteration count;
// each call builds a new world and deletes its file at the end.
BENCHMARK(SaveGame)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadGame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
