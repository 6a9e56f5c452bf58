#pragma once
// The stage levels on the test backend: each stage is built by the game's own level factory (its HUD layer with
// the pause menu, the music, the camera and viewport), and the test adds what the play layer needs (the player,
// its gun, the key template, a floor, the last stage's door, boss and reinforcement master) before the level
// starts. Updates run at 1/60 s with scripted keys, buttons and pointer.
//
// The pause cursor follows the pointer in the level's update, before the objects; the collision step of that
// update sees it, so a button lights up from the next update on (a press is judged where the pointer is, in its own
// update). A move is swept: its collision results hold every control it crossed, so HoverAt lets the cursor rest
// for a second update before a click.
#include "GameHarness.h"

#include "core/Core_Ptr.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/player/Sugarloom_playerClass.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Zantra {
class Layer;
class Level;
class Sprite;
class SpriteAnimation;
}  // namespace Zantra

namespace StageTest {

using GameHarness::FrameSeconds;
constexpr std::uint32_t MainMenu = 0;
constexpr std::uint32_t Stage1 = 4;
constexpr std::uint32_t Stage2 = 5;
constexpr std::uint32_t Stage5 = 8;

// The pause menu's controls where stage 1's HUD rows place them (view units about the centre, y up).
struct Spot {
    float x;
    float y;
};
constexpr Spot ResumeSpot{-125, -91};
constexpr Spot NoSpot{-125, -91};
constexpr Spot ExitSpot{123, -91};
constexpr Spot YesSpot{-125, 18};
constexpr Spot RestartSpot{-1, 18};
constexpr Spot MuteSpot{-28, -174};
constexpr Spot FullScreenSpot{222, -176};
constexpr Spot AwaySpot{0, 300};  // on no control

// Where the play content stands (layer 1, world units).
constexpr float FloorY = -100.0f;
constexpr float PlayerX = 0.0f;
constexpr float PlayerY = -40.0f;

// The number of updates of FrameSeconds after which a timer adding dt each update exceeds seconds (or reaches
// it, with orEqual).
[[nodiscard]] int UpdatesUntil(float seconds, bool orEqual = false);

// What the test adds to a stage's play layer, after the factory's build and before the level starts.
using PlayContent = std::function<void(Zantra::Level& level, Zantra::Layer& play)>;

// An animation of that many frames on a missing sheet (the fallback picture).
[[nodiscard]] Core::Ptr<Zantra::SpriteAnimation> Animation(const char* name, std::int32_t frames);
// A plain sprite of one animation, named and placed in the layer; visible.
Zantra::Sprite* AddSprite(Zantra::Layer& layer, const char* name, float x, float y);

// The player on a floor, its gun, and the key template.
void AddPlayer(Zantra::Level& level, Zantra::Layer& play);
// The last stage's partners: the final door far to the right, the boss, the hidden reinforcement master and the
// hidden "shock".
void AddFinalStageCast(Zantra::Level& level, Zantra::Layer& play);

class StageScene : public GameHarness::GameOnTestBackend {
protected:
    // Builds the game on the stage through its level factory with the content added, and runs the frame that
    // builds the level (no update).
    void Start(std::uint32_t stage, PlayContent content = AddPlayer);

    // A key held for one update, then released for one.
    void Press(int keyCode);
    void HoldLeftButton(bool down);
    // The pointer at a point of the view (origin at its centre, y up).
    void PointAt(const Spot& spot);
    // The pointer there, the update in which the cursor arrives and one in which it rests there.
    void HoverAt(const Spot& spot);
    // The left button down for one update (the click), then up for one.
    void Click();
    // Escape pressed once the player has control: the menu opens.
    void Pause();

    [[nodiscard]] static Zantra::Sprite* Sprite(const char* name);
};

}  // namespace StageTest
