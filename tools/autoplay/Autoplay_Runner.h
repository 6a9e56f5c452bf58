#pragma once
// The frame loop of a play. Frame n runs as one turn of the engine's main loop (Engine::RunLoopTurn), framed by
// the script:
//
//   before the turn   the clock steps to n x 1000/60 ms (from frame 1 on); the frame's key, button and mouse
//                     actions reach the scripted input and a close request is queued, in script order; a shot
//                     arms the capture of the frame's picture
//   the turn          messages (a queued close quits here: frame n does not run), then BeginFrame, Frame and
//                     EndFrame, whose swap takes the capture
//   after the turn    "frame n level <index> <name>" when a level was built, then the frame's probes, level
//                     expectations and shots in script order
//
// and the run ends with "end frame <n> exit <code>", n being the number of frames that ran.
//
// With a raster interval N, only every Nth frame, the frames a shot photographs and the ShotLeadFrames before
// each are rasterized: every other frame runs whole, every draw call included, while the GL discards its pixels.
// A shot is the same picture as ever, since every frame of the game draws its whole screen anew.

#include "tools/autoplay/Autoplay_Picture.h"
#include "tools/autoplay/Autoplay_Script.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace PAL {
class SdlBackend;
}
namespace Zantra {
class Game;
}

namespace Autoplay {

class PlayBackend;
class ScriptedInput;
class SteppedClock;

constexpr int ExitClean = 0;
constexpr int ExitUsage = 2;         // bad arguments or script, or an unknown level: nothing ran
constexpr int ExitExpectFailed = 3;  // an "expect" did not hold
constexpr int ExitShotFailed = 4;    // a shot could not be read back or written

constexpr std::uint32_t ShotLeadFrames = 2;

// The frame the running play is on; 0 before the first. Test games echo it.
[[nodiscard]] std::uint32_t GetCurrentFrame();

class Runner {
public:
    // Without scripted input (null) the display's input stays installed and the actions hold no key, button or
    // mouse lines.
    Runner(Zantra::Game& game, PAL::SdlBackend& system, PlayBackend& backend, ScriptedInput* input, SteppedClock& clock,
           std::FILE* out);

    // Plays the actions (frames never decreasing) until the frame budget is spent, the game quits or an
    // expectation fails; prints the run's lines and returns its exit code.
    [[nodiscard]] int Run(const std::vector<Action>& actions, std::optional<std::uint32_t> frameBudget);
    // Before Run; from 1 (every frame, as without it).
    void SetRasterInterval(std::uint32_t frames) { rasterInterval = frames; }

private:
    void Before(const Action& action);
    // The exit code that stops the run, or nothing to go on.
    [[nodiscard]] std::optional<int> After(const Action& action, std::uint32_t frame);
    void TraceLevel(std::uint32_t frame);
    void Probe(const Action& action, std::uint32_t frame);
    [[nodiscard]] int End(std::uint32_t framesRun, int code);
    // Rasterizes the frame or not, as the raster interval asks; next is the first shot not before the frame.
    void ChooseRaster(const std::vector<std::uint32_t>& shotFrames, std::size_t& next, std::uint32_t frame);

    Zantra::Game& game;
    PAL::SdlBackend& system;
    PlayBackend& backend;
    ScriptedInput* input;
    SteppedClock& clock;
    std::FILE* out;
    std::uint32_t seenGeneration = 0;
    bool shotArmed = false;
    std::uint32_t rasterInterval = 1;
    bool pictureTaken = false;
    Picture picture;  // the frame's, once taken
};

}  // namespace Autoplay
