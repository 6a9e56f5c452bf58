#pragma once
// A play script, parsed: one action per line, "<frame> <verb> <arguments>", frames counted from 0 and never
// decreasing down the script. '#' starts a comment; blank lines are skipped. The verbs:
//
//   <frame> key <NAME|code> down|up    a key goes down or up (Autoplay_KeyNames.h; a number of two or more
//                                      digits is an engine key code 6-195, so 07 is code 7, while 0-9 are the
//                                      digit keys)
//   <frame> mouse <x> <y>              the pointer moves to window pixel (x, y), y counted from the window's top
//   <frame> button left|middle|right down|up
//   <frame> probe <objectName>         reports the first object of that name after the frame
//   <frame> expect level <name>        the run stops unless the current level has that name after the frame
//   <frame> shot <file.png>            the frame's picture as a PNG file
//   <frame> close                      the window manager asks the window to close before the frame
//
// Names and files run to the end of the line (inner spaces kept). Parsing is a pure function of the text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Autoplay {

// Frames and frame budgets stay below this: about 46 hours of play at 60 frames per second. The stepped clock's
// frame time converts to exactly the float nearest 1/60 s for some 64 million frames; beyond that it would not.
constexpr std::uint32_t MaxFrames = 10000000;
// A pointer coordinate, in window pixels, lies within +-MaxCoordinate.
constexpr int MaxCoordinate = 65535;
// Longer lines are refused rather than read on.
constexpr std::size_t MaxLineBytes = 4096;

enum class ActionKind { Key, Mouse, Button, Probe, ExpectLevel, Shot, Close };

enum class MouseButton { Left, Middle, Right };

struct Action {
    std::uint32_t frame = 0;
    ActionKind kind = ActionKind::Close;
    int line = 0;                            // in the script, from 1
    int keyCode = 0;                         // Key: the engine key code
    MouseButton button = MouseButton::Left;  // Button
    bool down = false;                       // Key, Button
    int x = 0, y = 0;                        // Mouse: window pixels, y from the top
    std::string text;                        // Probe: object name; ExpectLevel: level name; Shot: file
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// The actions of the text in script order; false, with the first malformed line's number and what is wrong
// with it, and no actions, when a line does not parse.
[[nodiscard]] bool ParseScript(std::string_view text, std::vector<Action>& actions, ScriptError& error);

}  // namespace Autoplay
