#pragma once
// A stage built in code for the player's tests and benchmark, with the real collision and physics engines.
//
// Level 4 ("gameLevel1"), or the stage index given, is the stage below; the game's other level names build three
// empty layers, so that level requests land somewhere. Play layer 1, 10000 x 2000 units about (3000, 0):
//
//        -1500: the masters, hidden, high up       winBox (-350)   flag (150)   start (0)
//   floor y = -100 from -2000 to 300 | hazard (user id 3) 300..500 | floor 500..8000; spikes (id 4) at 2000
//
// The floor and the collision grid reach x 8000, past the last stage's fixed places (the final door's 5500).
//
// Layer 0 holds the HUD (opacityScreen, presentationMode, hpText, stateText, velocity, FPS), layer 2 the camera.
// Every named object can be left out to test a level without it.
#include "core/Core_Ptr.h"
#include "framework/Zantra_LevelFactory.h"
#include "game/Sugarloom_MyGame.h"
#include "game/player/Sugarloom_playerClass.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Zantra {
class Layer;
class Level;
class Sprite;
class SpriteAnimation;
}  // namespace Zantra

namespace PlayerTest {

constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr std::uint32_t Stage1 = 4;
constexpr std::uint32_t FinalStage = 8;
constexpr std::uint32_t GameOverLevel = 1;
constexpr std::uint32_t GameWinLevel = 2;
constexpr std::uint32_t GameFinishLevel = 11;

// Where things stand in the stage.
constexpr float FloorY = -100.0f;
constexpr float StartX = 0.0f;
constexpr float StartY = -40.0f;  // just above the floor: the player settles onto it
constexpr float HazardLeft = 300.0f;
constexpr float HazardRight = 500.0f;
constexpr float FlagX = 150.0f;
constexpr float FlagY = -25.0f;  // its rectangle stands on the floor
constexpr float WinBoxX = -350.0f;
constexpr float SpikesX = 2000.0f;
constexpr float CameraX = -1.0f;

// The stage's objects and extras: names in `omit` are not built; `extra` runs last on layer 1. The player starts
// at (playerX, StartY). `prepared`, when set, sees the index of every level prepared, so of every level asked for.
struct StageSetup {
    std::set<std::string> omit;
    std::function<void(Zantra::Level&, Zantra::Layer&)> extra;
    float playerX = StartX;
    std::function<void(std::uint32_t)> prepared = nullptr;
};

// The game's thirteen level names, the stage among them built by BuildStage.
[[nodiscard]] Zantra::LevelFactory* MakeStageFactory(std::uint32_t stage, StageSetup setup);
// Builds the 104 collision actors and the stage into level.
void BuildStage(Zantra::Level& level, const StageSetup& setup);

// A collision object of actor in the layer, set up as the level content sets them, registered where the sprite
// stands (its position must be set first) with no sweep from elsewhere.
void AddCollision(Zantra::Sprite& sprite, Zantra::Layer& layer, std::int32_t actor, std::int32_t type,
                  std::uint8_t group, std::initializer_list<std::uint8_t> accepts, bool idle, float thickness = 4.0f);
// A rigid body of that mass (inertia 0), pulled down by gravity when it is above 0.
void AddBody(Zantra::Sprite& sprite, float mass, float gravity);
// An animation of that sheet name with frames frames of delay seconds each. The sheets are not there: each gets
// the fallback picture, with its frames and delays.
[[nodiscard]] Core::Ptr<Zantra::SpriteAnimation> MakeAnimation(const char* name, std::int32_t frames,
                                                               float delay = 0.2f);
// The same with a delay of its own for each frame.
[[nodiscard]] Core::Ptr<Zantra::SpriteAnimation> MakeAnimation(const char* name, const std::vector<float>& delays);

}  // namespace PlayerTest
