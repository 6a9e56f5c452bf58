#pragma once
// The tool's command line: zan_autoplay [--start LEVEL] [--frames N] [--seed S] [--raster-every N] [--display-input]
// SCRIPT. Parsing is a pure function of the arguments; the start level is checked against the game's levels later,
// by the runner.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Autoplay {

constexpr const char* Usage =
    "usage: zan_autoplay [--start LEVEL] [--frames N] [--seed S] [--raster-every N] [--display-input] SCRIPT\n"
    "  LEVEL  a level index or name; SCRIPT  a play script, or - for standard input\n"
    "  --raster-every N  pixels for every Nth frame and the frames shots photograph (and the two before each)\n"
    "  --display-input   keys, buttons and the pointer from the display, as the program reads them; the script\n"
    "                    then has no key, button or mouse lines\n";

struct Options {
    std::optional<std::string> start;          // as given: an index or a name
    std::optional<std::uint32_t> frames;       // 1 to MaxFrames; none: until the game quits
    std::optional<std::uint32_t> seed;         // for the engine's random generator
    std::optional<std::uint32_t> rasterEvery;  // 1 to MaxFrames; none: every frame
    bool displayInput = false;                 // input from the display instead of the script
    std::string script;                        // a path, or "-"
};

// The options of the arguments after the program name; false, with what is wrong, for an unknown or repeated
// option, a missing or malformed value, or anything but one script.
[[nodiscard]] bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);

}  // namespace Autoplay
