#pragma once
// The game on the test backend, started and driven as the play tool drives the real one: the game object on a
// level factory at a start level, the window's client area at the screen's origin (so window pixels are screen
// pixels), the pointer placed before the frame that builds the level, and the play scripts' words for input (keys by
// engine key code, the three mouse buttons, the pointer in window pixels with y from the window's top). Updates run
// at 1/60 s, either called directly (Step) or measured by the game's own frame on the play tool's stepped clock
// (Frame), which reads 0 when each test starts. A Replay reads a .play file with the play tool's own reader and hands
// each frame its actions.
#include "core/Core_Ptr.h"
#include "game/Sugarloom_MyGame.h"
#include "game/player/Sugarloom_playerClass.h"
#include "tools/autoplay/Autoplay_Script.h"
#include "tools/autoplay/Autoplay_SteppedClock.h"
#include "window/PAL_TestBackend.h"

#include "tests/support/MixingHold.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Zantra {
class LevelFactory;
}

namespace GameHarness {

class Replay;

constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int WindowWidth = 1024;
constexpr int WindowHeight = 768;

// A window pixel, y from the window's top.
struct Pixel {
    int x;
    int y;
};

class GameOnTestBackend : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the game on the factory at the level and nothing more: no frame runs, so the level is built by the first
    // Frame (or by a level change the test asks for). Seeds the engine's random generator when asked (after the game
    // exists, as the play tool does); the mouse finds the pointer where it was put before.
    void MakeGame(Zantra::LevelFactory* factory, std::uint32_t level, std::optional<std::uint32_t> seed = std::nullopt);
    // Makes the game on the factory at the level, seeds the engine's random generator when asked (after the game
    // exists, as the play tool does), puts the pointer there and runs the frame that builds the level (no update).
    void StartGame(Zantra::LevelFactory* factory, std::uint32_t level, Pixel pointer,
                   std::optional<std::uint32_t> seed = std::nullopt);
    // The same with the pointer and whatever else the play's frame 0 sets in place of the pointer.
    void StartPlay(Zantra::LevelFactory* factory, std::uint32_t level, const Replay& replay,
                   std::optional<std::uint32_t> seed = std::nullopt);
    // Runs the play's frames after `frame` up to and including `last` while the game stays on `level`: each frame's
    // actions, then its update from frame 2 on (as in the program, the frame after the build measures no time yet,
    // so frame n runs the (n-1)-th update), then `watch` while the level is still on.
    void PlayUntil(const Replay& replay, int last, std::uint32_t level, const std::function<void()>& watch = nullptr);
    // One turn of the program's loop as the play tool runs it: the game's frame (the build of a level when none is on;
    // otherwise an update of the time the clock measured since the last frame, none in the frame after a build or a
    // level change), then the clock moves 1/60 s.
    void Frame();
    // n updates of FrameSeconds, called directly: the clock does not move.
    void Step(int n = 1);
    // Updates until done() or the limit; the number of updates run.
    int StepUntil(const std::function<bool()>& done, int limit);
    // Updates until the player's opening fade is over.
    void StepUntilControl();

    void Hold(int keyCode, bool down);
    void HoldButton(Autoplay::MouseButton button, bool down);
    void PointAtPixel(Pixel pixel);
    // A key, button or pointer action of a play; the others (probes, expectations, shots, close) are the tool's.
    void Apply(const Autoplay::Action& action);

    [[nodiscard]] playerClass* Player() const;
    [[nodiscard]] MyGame& Game() const { return *game; }
    [[nodiscard]] static int CountNamed(const char* name);

    PAL::TestBackend backend;
    Core::Ptr<MyGame> game;
    // False for a game run without a sound device (OpenAL Soft told of no driver it has): MakeGame then holds no
    // mixing.
    bool withSoundDevice = true;
    int frame = 0;  // the last frame a play ran
    // The game's mixing, paused from its start: an effect a frame starts still plays when the test checks it.
    TestSupport::MixingHold mixing;

private:
    std::optional<Autoplay::SteppedClock> clock;  // installed for the test's length
};

// A play's actions, read from its file; frames count as the play counts them, frame 0 being the build.
class Replay {
public:
    // False, with the reason, when the file cannot be read or a line does not parse.
    [[nodiscard]] bool Load(const std::string& path, std::string& error);
    // The actions of that frame, in script order.
    [[nodiscard]] std::vector<Autoplay::Action> At(std::uint32_t frame) const;

private:
    std::vector<Autoplay::Action> actions;
};

// The play at the path, which must load; a test failure names the file otherwise.
[[nodiscard]] Replay LoadReplay(const std::string& path);

}  // namespace GameHarness
