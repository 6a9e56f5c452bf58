#pragma once
// The CI play tests/plays/whole_game.play as the whole-game benchmarks read it: its actions and its frame budget,
// and each action's input given to the scripted input before its frame (probes, expectations and shots are left
// out). ZAN_SOURCE_DIR names the sources the play is read from.

#include "bench/BenchSupport.h"
#include "input/Input_KeyCodes.h"
#include "tools/autoplay/Autoplay_Script.h"
#include "tools/autoplay/Autoplay_ScriptedInput.h"
#include "window/PAL_Input.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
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

}  // namespace Bench
