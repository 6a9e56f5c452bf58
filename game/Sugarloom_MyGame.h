#pragma once
// The game object: a Zantra::Game with the game's settings (1024 x 768 full screen, 60 frames per second with
// the lock on, master volume 1, the physics world's scale and accuracy, title and icon) and the state that
// outlives every level: the settings chosen on the settings screen, the stage progress and the map marker,
// the pause flag and the ending. That state is never stored (a saved game holds the framework's part only);
// it starts from fixed defaults once per run, when the first level has been built.
//
// Game classes reach it anew each time through MyGame::GetInstance and read and write its fields directly.
// Its contact filter decides every contact point of a body by the two sprites' names and the current level
// (Sugarloom_MyGame_ContactRules.cpp). The program's creation entry, CreateGameInstance, makes it with the game's
// level factory (game/content/Sugarloom_GameInstance.cpp).
#include "core/Core_Ptr.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_GameObject.h"
#include "input/Input_KeyCodes.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_MassProperties.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// What the contact rules make of one contact point.
struct ContactDecision {
    bool accept = true;
    // Made between A's body and the static world, so A is pushed out of B and B feels nothing.
    bool oneWay = false;
    float restitution = 0.0f;
    float friction = 0.0f;
};

class MyGame : public Zantra::Game {
public:
    static constexpr int Width = 1024;
    static constexpr int Height = 768;
    static constexpr int RefreshRate = 60;
    static constexpr double FramesPerSecond = 60.0;  // motion is per frame, so the lock must hold
    static constexpr std::uint32_t FirstLevel = 9;   // the splash screen
    static constexpr float MasterVolume = 1.0f;
    // Physics velocities are game units times this; the content's speeds and forces are tuned to it.
    static constexpr float PhysicsScale = 15.0f;
    // Solver sweeps per pass; fewer let stacked bodies sink into each other.
    static constexpr std::uint32_t PhysicsAccuracy = 150;

    // Level indices: 0 to 12 are the game's levels; stage N (1 to 5) is level N + 3.
    static constexpr std::uint32_t LevelCount = 13;
    static constexpr std::uint32_t FirstStageLevel = 4;
    static constexpr std::uint32_t StageCount = 5;
    static constexpr std::uint32_t LastStageLevel = FirstStageLevel + StageCount - 1;

    // The shared state's start-of-run values.
    static constexpr float DefaultVolume = 0.5f;
    static constexpr std::int32_t DefaultVolumeKnobX = 340;
    static constexpr std::int32_t DefaultJumpKey = Input::KeyCode::A + ('W' - 'A');
    static constexpr std::int32_t DefaultLeftKey = Input::KeyCode::A;
    static constexpr std::int32_t DefaultRightKey = Input::KeyCode::A + ('D' - 'A');
    static constexpr float StartMapIndicatorX = -379.0f;
    static constexpr float StartMapIndicatorY = -44.0f;
    // Where ResetProgress puts the map marker (not where a run starts it).
    static constexpr float ResetMapIndicatorX = -413.0f;
    static constexpr float ResetMapIndicatorY = -39.0f;
    static constexpr std::int32_t EndingNone = 0;
    static constexpr std::int32_t EndingKing = 1;  // the switch "switchKing" was used
    static constexpr std::int32_t EndingExit = 2;  // the switch "switchExit" was used

    // The game's settings and engines, started at startLevel (a start not below the factory's level count
    // starts at 0). The shared state waits for InitGameState. A resource folder beside the program that is missing
    // or cannot be read is reported first, in one line that stands for all of its files.
    MyGame(Zantra::LevelFactory* factory, const Engine::ApplicationSettings& settings, std::uint32_t startLevel);
    ~MyGame() override;

    // The running game as a MyGame; null when no game or another kind of game runs. An entry point for scripts,
    // tests and callers without an object: a game object, layer or level reaches its game through Of.
    [[nodiscard]] static MyGame* GetInstance();
    // The game a record of engines belongs to (a game object's, layer's or level's GetEngines()) as a MyGame;
    // null outside a game or when another kind of game owns it.
    [[nodiscard]] static MyGame* Of(const Zantra::Engines& engines);
    // The settings the game runs with: 1024, 768, 60, no multisampling, full screen, vertical sync.
    [[nodiscard]] static Engine::ApplicationSettings GameSettings();
    // The game's level factory, the one the program runs on; the caller takes the first reference. Tools that
    // start the game at another level make it themselves to look level names up. Defined with the game's content
    // (game/content/Sugarloom_GameInstance.cpp), which holds the factory: a program that calls it links
    // zan_game_content.
    [[nodiscard]] static Zantra::LevelFactory* CreateLevelFactory();

    // ---- The shared game state ----
    // Sets every field to its start-of-run value and the master volume to the default volume; returns 0. The
    // game calls it once per run, after building the first level and before that level starts.
    int InitGameState();
    [[nodiscard]] bool IsGameStateInitialised() const { return gameStateInitialised; }
    void SetStageProgress(std::int32_t levelIndex) { stageProgress = levelIndex; }
    void SetMapIndicatorPosition(float x, float y);
    // No stage cleared, the marker at the reset position.
    void ResetProgress();
    void SetEndingKing() { ending = EndingKing; }
    void SetEndingExit() { ending = EndingExit; }

    // Until InitGameState runs these hold zeros.
    float volume = 0.0f;      // chosen on the settings screen, 0 to 1; heard unless muted, kept without a device too
    bool fullScreen = false;  // the state last asked for; the window stays one where the display refuses
    std::int32_t volumeKnobX = 0;  // x of the volume slider's knob on the settings screen
    std::int32_t jumpKey = 0;      // engine key codes
    std::int32_t leftKey = 0;
    std::int32_t rightKey = 0;
    std::int32_t stageProgress = 0;  // level index (4 to 8) of the stage cleared last; 0 when none
    float mapIndicatorX = 0.0f;      // the player's marker on the stage-clear map
    float mapIndicatorY = 0.0f;
    bool paused = false;  // a stage is paused and shows its pause menu
    std::int32_t ending = EndingNone;
    bool muted = false;

    // ---- Contact rules ----
    // The rules of the given level for a contact of sprite A (nameA) with sprite B (nameB; none for static
    // geometry), starting from the given restitution and friction. Levels outside 0 to 12 accept with the
    // values unchanged. Pure: the same arguments always give the same decision.
    [[nodiscard]] static ContactDecision DecideContact(std::uint32_t levelIndex, std::string_view nameA,
                                                       std::optional<std::string_view> nameB, float restitution,
                                                       float friction);
    // The rules of the current level on the two sprites' names; a one-way decision sets the contact bridge's
    // one-way flag.
    bool FilterContact(Zantra::Sprite* a, Zantra::Sprite* b, float* restitution, float* friction) override;

    // ---- The pause freeze and the jump effect (Sugarloom_MyGame_Freeze.cpp) ----
    //
    // The freeze makes the player, the flying shots, the dropped blocks, the enemies, their shots and the boss
    // immovable, still and ageless behind the pause menu, and the unfreeze gives each of them back exactly
    // what it had: velocity, mass properties, remaining lifetime (an unlimited one stays unlimited). Each
    // record belongs to the object it was taken from; the unfreeze restores the objects still in play and
    // passes over those gone since (and any that appeared meanwhile, which were never frozen).

    // What a frozen object gets back, and how.
    enum class FrozenKind : std::uint8_t {
        Player,     // its animation plays again
        Expiring,   // shots, blocks, enemy shots: their animation stays paused
        Character,  // enemies and the boss: their animation plays again
    };
    struct FrozenRecord {
        Core::Ptr<Zantra::GameObject> object;
        FrozenKind kind = FrozenKind::Player;
        bool hasBody = false;
        Math::Vector2D velocity;  // the body's own, in engine units, so that it comes back bit for bit
        Physics2D::MassProperties massProperties;
        float lifeTime = 0.0f;  // as it was; 0 unlimited
        float age = 0.0f;
    };

    // Takes the snapshot and freezes; without "playerObject" the other objects are frozen all the same. A
    // second call while a snapshot is held changes nothing: the held records are the objects' true values.
    void FreezeObjects();
    // Freezes one object into record index, whose object and kind FreezeObjects has set.
    void FreezeObject(Zantra::GameObject& object, std::size_t index);
    // Restores the objects of the snapshot still in play and frees it; nothing without a snapshot, and a
    // snapshot of another level is only freed.
    void UnfreezeObjects();
    [[nodiscard]] bool HasFrozenObjects() const { return frozenHeld; }
    [[nodiscard]] const std::vector<FrozenRecord>& GetFrozenRecords() const { return frozen; }
    // One jump effect at point: a one-shot copy of the hidden particle effect "jump" in layer 1; nothing
    // without that effect or a layer 1.
    void SpawnJumpEffect(const Math::Vector2D& point);

protected:
    // The first level exists: the shared state starts (once per run, also if a failed level change makes the
    // game build a first level again).
    void OnLevelCreated() override;

private:
    bool gameStateInitialised = false;
    std::vector<FrozenRecord> frozen;
    std::uint32_t frozenGeneration = 0;  // the level generation the snapshot was taken in
    bool frozenHeld = false;
};
