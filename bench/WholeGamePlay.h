#pragma once
// The CI play tests/plays/whole_game.play as the whole-game benchmarks read it: its actions and its frame budget,
// and each action's input given to the scripted input before its frame (probes, expectations and shots are left
// out). ZAN_SOURCE_DIR names the sources the play is read from.

#include "app/Engine_Application.h"
#include "bench/BenchSupport.h"
#include "game/Sugarloom_MyGame.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "input/Input_KeyCodes.h"
#include "tools/autoplay/Autoplay_Script.h"
#include "tools/autoplay/Autoplay_ScriptedInput.h"
#include "tools/autoplay/Autoplay_SteppedClock.h"
#include "window/PAL_Input.h"

#include <GL/gl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace Bench {

constexpr const char* WholeGamePlayPath = ZAN_SOURCE_DIR "/tests/plays/whole_game.play";

// The play's actions and its "# frames: N" budget, cut to smokeFrames in a smoke run; false, with the benchmark
// skipped, when the file cannot be read or parsed.
inline bool ReadWholeGamePlay(benchmark::State& state, int smokeFrames, std::vector<Autoplay::Action>& actions,
                              int& frames)
{
    std::ifstream file(WholeGamePlayPath);
    std::stringstream text;
    text << file.rdbuf();
    const std::string script = text.str();
    const std::string header = "\n# frames: ";
    const std::size_t at = file ? script.find(header) : std::string::npos;
    bool read = at != std::string::npos;
    if (read) {
        const char* first = script.data() + at + header.size();
        const auto [stop, status] = std::from_chars(first, script.data() + script.size(), frames);
        Autoplay::ScriptError error;
        read = status == std::errc() && stop != first && frames > 0 && Autoplay::ParseScript(script, actions, error);
    }
    if (!read) {
        state.SkipWithError("cannot read the play tests/plays/whole_game.play");
        return false;
    }
    if (SmokeRun())
        frames = std::min(frames, smokeFrames);
    return true;
}

// The action's input before the frame.
inline void ApplyPlayAction(const Autoplay::Action& action, Autoplay::ScriptedInput& input, PAL::WindowHandle window)
{
    switch (action.kind) {
    case Autoplay::ActionKind::Key:
        input.SetKey(Input::KeyCodeToVirtualKey(action.keyCode), action.down);
        break;
    case Autoplay::ActionKind::Button:
        input.SetKey(action.button == Autoplay::MouseButton::Left     ? PAL::VirtualKey::LeftButton
                     : action.button == Autoplay::MouseButton::Middle ? PAL::VirtualKey::MiddleButton
                                                                      : PAL::VirtualKey::RightButton,
                     action.down);
        break;
    case Autoplay::ActionKind::Mouse: {
        int left = 0, top = 0, width = 0, height = 0;
        (void)input.GetClientRect(window, left, top, width, height);
        input.MoveCursor(left + action.x, top + action.y);
        break;
    }
    case Autoplay::ActionKind::Probe:
    case Autoplay::ActionKind::ExpectLevel:
    case Autoplay::ActionKind::Shot:
    case Autoplay::ActionKind::Close:
        break;
    }
}

// Plays the actions in a new game (MyGame with its level factory, windowed, vsync and frame lock off, a stepped
// clock) for at most `frames` frames, each timed from the start of its loop turn to the end of its GL work
// (glFinish); after each frame onFrame(game, milliseconds) runs outside that time. Gives the frames' total time in
// milliseconds; running turns false when the game stopped before the end.
template <typename OnFrame>
double PlayWholeGame(const std::vector<Autoplay::Action>& actions, int frames, bool& running, OnFrame&& onFrame)
{
    Autoplay::ScriptedInput input;
    Autoplay::SteppedClock clock;
    Engine::ApplicationSettings settings = MyGame::GameSettings();
    settings.fullScreen = false;
    settings.verticalSync = false;
    Core::Ptr<MyGame> game(new MyGame(new MyLevelFactory(), settings, MyGame::FirstLevel));
    game->LockFrameRate(false);
    std::size_t next = 0;
    double total = 0.0;
    running = true;
    for (int frame = 0; frame < frames && running; ++frame) {
        if (frame > 0)
            clock.Step();
        for (; next < actions.size() && actions[next].frame == static_cast<std::uint32_t>(frame); ++next)
            ApplyPlayAction(actions[next], input, game->GetWindow().GetHandle());
        const auto start = std::chrono::steady_clock::now();
        running = Engine::RunLoopTurn(*game);
        glFinish();
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        total += milliseconds;
        onFrame(*game, milliseconds);
    }
    game->Shutdown();
    return total;
}

}  // namespace Bench
