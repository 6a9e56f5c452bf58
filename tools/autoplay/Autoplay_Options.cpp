/*
 * Turns the command-line arguments into an Options in one pass from left to right, with the script
 * accepted before, between or after the options. Values gather in a local Options that replaces
 * the caller's only at the end, so a refused command line changes nothing but the error text.
 */
#include "tools/autoplay/Autoplay_Options.h"

#include "tools/autoplay/Autoplay_Script.h"

#include <charconv>
#include <limits>

namespace Autoplay {

namespace {

// The stop check refuses trailing text: "12x" parses as 12 but stops at the x. A number beyond 32
// bits comes back as an error status, not wrapped.
bool ParseCount(const std::string& text, std::uint32_t low, std::uint32_t high, std::uint32_t& value)
{
    std::uint32_t parsed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, parsed);
    if (text.empty() || status != std::errc() || stop != end || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error)
{
    Options parsed;
    bool haveScript = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is too short to be an option, so it becomes the script, as does an empty
        // argument.
        const bool isOption = argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            if (haveScript) {
                error = "one script only, not also '" + argument + "'";
                return false;
            }
            parsed.script = argument;
            haveScript = true;
            continue;
        }
        if (argument == "--display-input") {
            if (parsed.displayInput) {
                error = argument + " is given twice";
                return false;
            }
            parsed.displayInput = true;
            continue;
        }
        if (argument != "--start" && argument != "--frames" && argument != "--seed" && argument != "--raster-every") {
            error = "unknown option '" + argument + "'";
            return false;
        }
        if (i + 1 == arguments.size()) {
            error = argument + " needs a value";
            return false;
        }
        // Takes the next argument whatever it looks like: "--start --seed" asks for a level named
        // "--seed".
        const std::string& value = arguments[++i];
        if (argument == "--start") {
            if (parsed.start || value.empty()) {
                error = parsed.start ? "--start is given twice" : "--start needs a level index or name";
                return false;
            }
            parsed.start = value;
            continue;
        }
        const bool isSeed = argument == "--seed";
        // Refers to the chosen field itself, so an already filled optional reveals a repeated
        // option.
        std::optional<std::uint32_t>& slot =
            isSeed ? parsed.seed : (argument == "--frames" ? parsed.frames : parsed.rasterEvery);
        const std::uint32_t high = isSeed ? std::numeric_limits<std::uint32_t>::max() : MaxFrames;
        const std::uint32_t low = isSeed ? 0 : 1;
        std::uint32_t number = 0;
        // The repeat is tested first, so "--frames 5 --frames x" is reported as given twice, not
        // as a bad number.
        if (slot || !ParseCount(value, low, high, number)) {
            error = slot ? argument + " is given twice"
                         : argument + " takes a whole number from " + std::to_string(low) + " to " +
                               std::to_string(high) + ", not '" + value + "'";
            return false;
        }
        slot = number;
    }
    if (!haveScript) {
        error = "no script given";
        return false;
    }
    options = std::move(parsed);
    return true;
}

}  // namespace Autoplay
