// The play tool's script and command line, parsed in-process: what each line becomes, which lines are refused
// and with which line number, the key-name table against the keyboard layer's codes, and the options.

#include "input/Input_KeyCodes.h"
#include "tools/autoplay/Autoplay_KeyNames.h"
#include "tools/autoplay/Autoplay_Options.h"
#include "tools/autoplay/Autoplay_Script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Autoplay::Action;
using Autoplay::ActionKind;
using Autoplay::MouseButton;

// Letter codes run in alphabetical order, so D is A plus 3: with A at 53 that makes 56.
constexpr int KeyD = Input::KeyCode::A + 3;
// The codes of LEFT and F12 are written as plain numbers, so the expected texts below do not
// depend on the name table that the parser reads.
constexpr int KeyLeft = 32, KeyF12 = 110, KeyLeftShift = Input::KeyCode::LeftShift;

// One action, written compactly for comparison.
std::string Describe(const Action& a)
{
    // The prefix is frame@line. Blank and comment lines count, so "0 key D down" on the third line
    // of a script becomes "0@3 key 56 down".
    std::string text = std::to_string(a.frame) + "@" + std::to_string(a.line) + " ";
    switch (a.kind) {
    case ActionKind::Key:
        return text + "key " + std::to_string(a.keyCode) + (a.down ? " down" : " up");
    case ActionKind::Mouse:
        return text + "mouse " + std::to_string(a.x) + " " + std::to_string(a.y);
    case ActionKind::Button:
        // The cases expect left, middle and right as 0, 1 and 2, so reordering the MouseButton
        // values changes these texts.
        return text + "button " + std::to_string(int(a.button)) + (a.down ? " down" : " up");
    case ActionKind::Probe:
        // The brackets show where the text ends: "4 probe the hero " with its trailing blank must
        // come out as "probe [the hero]".
        return text + "probe [" + a.text + "]";
    case ActionKind::ExpectLevel:
        return text + "expect [" + a.text + "]";
    case ActionKind::Shot:
        return text + "shot [" + a.text + "]";
    case ActionKind::Close:
        return text + "close";
    }
    // Reached when kind matches no case. With no default label in the switch, a compiler that
    // warns about unhandled enumerators can point here when a kind is added.
    return text + "?";
}

// One script with either the actions it must yield or the error it must give; errorLine decides
// which of the two is checked.
struct ParseCase {
    const char* name;
    // A std::string rather than a C string, because one case holds a NUL byte in the middle and
    // passes its length of 16 explicitly.
    std::string script;
    std::vector<std::string> actions;  // Describe() of each; empty for a refused script
    // Script lines count from 1, which leaves 0 free to mean accepted.
    int errorLine;                     // 0 when accepted
    const char* errorText;             // a part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Failures then show the case's name.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlayScript : public ::testing::TestWithParam<ParseCase> {};

// The expected errorLine picks the branch: a refused script is checked for line, message and
// untouched output, an accepted one for its full list of actions in order.
TEST_P(PlayScript, ParsesEveryActionOrRefusesTheFirstBadLineByNumber)
{
    const ParseCase& c = GetParam();
    // The list starts with one default action as a marker. A refused script must leave it there,
    // and an accepted one must replace it: the empty script expects an empty list, so appending to
    // the old contents would fail.
    std::vector<Action> actions{Action{}};
    Autoplay::ScriptError error;
    const bool parsed = Autoplay::ParseScript(c.script, actions, error);
    // Fatal on purpose: if acceptance itself is wrong, the checks below would compare fields the
    // case never filled in.
    ASSERT_EQ(parsed, c.errorLine == 0) << error.line << ": " << error.message;
    if (!parsed) {
        EXPECT_EQ(error.line, c.errorLine);
        EXPECT_NE(error.message.find(c.errorText), std::string::npos) << error.message;
        EXPECT_EQ(actions.size(), 1u) << "a refused script leaves the actions as they were";
        return;
    }
    std::vector<std::string> described;
    for (const Action& action : actions)
        described.push_back(Describe(action));
    // Comparing texts lets a failure print readable actions, and covers count and order in one
    // step.
    EXPECT_EQ(described, c.actions);
}

const std::string D = std::to_string(KeyD);

INSTANTIATE_TEST_SUITE_P(
    Autoplay, PlayScript,
    ::testing::Values(
        ParseCase{"every verb, comments, blank lines and CRLF",
                  "# a play\n\n0 key D down   # held\r\n0 key left up\n1 key f12 down\n2 key LShift up\n"
                  "2 mouse 10 -20\n3 button left down\n3 button middle up\n3 button right down\n"
                  "4 probe the hero \n5 expect level stage one\n6 shot out/a b.PNG\n7 close\n",
                  {"0@3 key " + D + " down", "0@4 key " + std::to_string(KeyLeft) + " up",
                   "1@5 key " + std::to_string(KeyF12) + " down", "2@6 key " + std::to_string(KeyLeftShift) + " up",
                   "2@7 mouse 10 -20", "3@8 button 0 down", "3@9 button 1 up", "3@10 button 2 down",
                   "4@11 probe [the hero]", "5@12 expect [stage one]", "6@13 shot [out/a b.PNG]", "7@14 close"},
                  0,
                  ""},
        ParseCase{
            "codes: a lone digit is the digit key, two digits or more a code",
            "0 key 7 down\n0 key 07 down\n0 key 195 up\n",
            {"0@1 key " + std::to_string(Input::KeyCode::Digit0 + 7) + " down", "0@2 key 7 down", "0@3 key 195 up"},
            0,
            ""},
        ParseCase{"empty script", "", {}, 0, ""},
        ParseCase{"unknown verb", "0 key A down\n3 jump\n", {}, 2, "unknown action 'jump'"},
        ParseCase{"unknown key name", "0 key FOO down\n", {}, 1, "unknown key name 'FOO'"},
        ParseCase{"mouse button code as a key", "0 key 01 down\n", {}, 1, "not a keyboard key code"},
        ParseCase{"code past the table", "0 key 196 down\n", {}, 1, "not a keyboard key code"},
        ParseCase{"key without direction", "0 key A\n", {}, 1, "key <NAME|code> down|up"},
        ParseCase{"key with a word too many", "0 key A down now\n", {}, 1, "key <NAME|code> down|up"},
        ParseCase{"frames decrease", "5 close\n\n4 close\n", {}, 3, "must not decrease"},
        ParseCase{"frame is not a number", "x close\n", {}, 1, "starts with its frame"},
        ParseCase{"negative frame", "-1 close\n", {}, 1, "starts with its frame"},
        ParseCase{"frame past the limit", "10000000 close\n", {}, 1, "starts with its frame"},
        ParseCase{"huge frame", "99999999999999999999 close\n", {}, 1, "starts with its frame"},
        ParseCase{"frame alone", "3\n", {}, 1, "expected an action"},
        ParseCase{"mouse with a fraction", "0 mouse 1.5 2\n", {}, 1, "whole pixels"},
        ParseCase{"mouse far outside", "0 mouse 70000 2\n", {}, 1, "whole pixels"},
        ParseCase{"mouse with one coordinate", "0 mouse 1\n", {}, 1, "whole pixels"},
        ParseCase{"unknown button", "0 button back down\n", {}, 1, "left|middle|right"},
        ParseCase{"probe without a name", "0 probe   # none\n", {}, 1, "probe <objectName>"},
        ParseCase{"expect without level", "0 expect stage\n", {}, 1, "expect level <name>"},
        ParseCase{"expect level without a name", "0 expect level\n", {}, 1, "expect level <name>"},
        ParseCase{"shot that is no PNG", "0 shot picture.jpg\n", {}, 1, ".png"},
        ParseCase{"shot named only .png", "0 shot .png\n", {}, 1, ".png"},
        ParseCase{"close with an argument", "0 close now\n", {}, 1, "<frame> close"},
        ParseCase{"NUL byte", std::string("0 close\n1 cl\0se\n", 16), {}, 2, "NUL"},
        ParseCase{"line too long", "0 probe " + std::string(Autoplay::MaxLineBytes, 'x') + "\n", {}, 1, "longer"}));

// The first loop checks that each listed name gives a code in the keyboard's range, the table ties
// chosen names to exact keys, and the last loop checks refusals.
TEST(PlayKeyNames, EveryNameReachesAKeyboardCodeAndKnownNamesTheirKeys)
{
    for (const std::string& name : Autoplay::KeyNames()) {
        // Starts below the valid range, so a lookup that succeeds without setting the code fails
        // the range check.
        int code = -1;
        EXPECT_TRUE(Autoplay::LookUpKeyName(name, code)) << name;
        EXPECT_GE(code, Input::FirstKeyboardKeyCode) << name;
        EXPECT_LT(code, Input::KeyCodeCount) << name;
    }
    // Names stand for the Windows virtual keys the keyboard layer is laid out in.
    const struct {
        const char* name;
        // SHIFT and ALT without a side mean the left keys, 0xA0 and 0xA4. Function keys count up
        // from F1 at 0x70, so F24 is 0x70 + 23 = 0x87.
        int virtualKey;
    } keys[] = {{"a", 0x41},       {"Z", 0x5A},        {"0", 0x30},     {"9", 0x39},   {"SPACE", 0x20},
                {"enter", 0x0D},   {"ESCAPE", 0x1B},   {"LEFT", 0x25},  {"UP", 0x26},  {"RIGHT", 0x27},
                {"DOWN", 0x28},    {"F1", 0x70},       {"F12", 0x7B},   {"F24", 0x87}, {"NUMPAD0", 0x60},
                {"NUMPAD9", 0x69}, {"SHIFT", 0xA0},    {"RCTRL", 0xA3}, {"ALT", 0xA4}, {"QUOTE", 0xDE},
                {"TAB", 0x09},     {"BACKSPACE", 0x08}};
    for (const auto& key : keys) {
        int code = -1;
        ASSERT_TRUE(Autoplay::LookUpKeyName(key.name, code)) << key.name;
        EXPECT_EQ(Input::KeyCodeToVirtualKey(code), key.virtualKey) << key.name;
    }
    // A failed lookup must not touch its output. The value is never reset between rounds, so any
    // write shows up.
    int code = 123;
    // F0 and F25 lie just outside F1 to F24, F01 has a leading zero, and AA and LEFTY begin with a
    // valid name, so matching a prefix is not enough.
    for (const char* unknown : {"", "F0", "F25", "F01", "NUMPAD10", "AA", "LEFTY", "-"}) {
        EXPECT_FALSE(Autoplay::LookUpKeyName(unknown, code)) << unknown;
        EXPECT_EQ(code, 123) << unknown;
    }
}

// One command line with its expected options, or with a part of the expected error when ok is
// false.
struct OptionsCase {
    const char* name;
    std::vector<std::string> arguments;
    bool ok;
    const char* start;              // expected when ok; null for none
    std::int64_t frames;            // -1 for none
    // 64 bits wide, so that -1 for none stays distinct from the largest accepted seed, 4294967295.
    std::int64_t seed;              // -1 for none
    // Holds the script argument in accepted cases and the error text in refused ones, so its
    // meaning follows ok.
    const char* script;             // when ok; else a part of the error
    // This field and the next have defaults and come last, so cases that do not concern them can
    // leave them out.
    std::int64_t rasterEvery = -1;  // -1 for none
    bool displayInput = false;
};

void PrintTo(const OptionsCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlayOptions : public ::testing::TestWithParam<OptionsCase> {};

// Refused command lines are checked for their message alone; accepted ones have every option
// compared, so an option that was not given must also be reported as absent.
TEST_P(PlayOptions, TakeEachOptionOnceAndOneScript)
{
    const OptionsCase& c = GetParam();
    Autoplay::Options options;
    std::string error;
    ASSERT_EQ(Autoplay::ParseOptions(c.arguments, options, error), c.ok) << error;
    if (!c.ok) {
        EXPECT_NE(error.find(c.script), std::string::npos) << error;
        return;
    }
    // Both sides use "(none)" for a missing start. The null test comes first because a null
    // pointer cannot be compared as text.
    EXPECT_EQ(options.start.value_or("(none)"), c.start != nullptr ? c.start : "(none)");
    EXPECT_EQ(options.frames ? std::int64_t(*options.frames) : -1, c.frames);
    // Widened before the choice: next to an unsigned 32-bit value, -1 would turn into 4294967295,
    // which is the seed one case passes.
    EXPECT_EQ(options.seed ? std::int64_t(*options.seed) : -1, c.seed);
    EXPECT_EQ(options.script, c.script);
    EXPECT_EQ(options.rasterEvery ? std::int64_t(*options.rasterEvery) : -1, c.rasterEvery);
    EXPECT_EQ(options.displayInput, c.displayInput);
}

// The script may stand before or after the options, and "-" counts as a script, not as an unknown
// option. Numbers are tried just past their limits: 0 and 10000001 frames, seed 4294967296. A
// repeated option is refused even when both values agree, as with --raster-every 2 given twice.
INSTANTIATE_TEST_SUITE_P(
    Autoplay, PlayOptions,
    ::testing::Values(
        OptionsCase{"script only", {"a.play"}, true, nullptr, -1, -1, "a.play"},
        OptionsCase{"all options",
                    {"--seed", "4294967295", "--start", "stage 2", "--frames", "600", "-"},
                    true,
                    "stage 2",
                    600,
                    4294967295,
                    "-"},
        OptionsCase{"no script", {"--frames", "5"}, false, nullptr, -1, -1, "no script"},
        OptionsCase{"two scripts", {"a", "b"}, false, nullptr, -1, -1, "one script only"},
        OptionsCase{"unknown option", {"--speed", "2", "a"}, false, nullptr, -1, -1, "unknown option '--speed'"},
        OptionsCase{"value missing", {"a", "--frames"}, false, nullptr, -1, -1, "needs a value"},
        OptionsCase{"no frames", {"--frames", "0", "a"}, false, nullptr, -1, -1, "from 1 to 10000000"},
        OptionsCase{"too many frames", {"--frames", "10000001", "a"}, false, nullptr, -1, -1, "from 1 to"},
        OptionsCase{"negative seed", {"--seed", "-1", "a"}, false, nullptr, -1, -1, "whole number"},
        OptionsCase{"seed too large", {"--seed", "4294967296", "a"}, false, nullptr, -1, -1, "whole number"},
        OptionsCase{"frames twice", {"--frames", "1", "--frames", "2", "a"}, false, nullptr, -1, -1, "twice"},
        OptionsCase{"empty start", {"--start", "", "a"}, false, nullptr, -1, -1, "level index or name"},
        OptionsCase{"raster interval", {"--raster-every", "10", "a"}, true, nullptr, -1, -1, "a", 10},
        OptionsCase{"no raster interval", {"--raster-every", "0", "a"}, false, nullptr, -1, -1, "from 1 to"},
        OptionsCase{"raster interval twice",
                    {"--raster-every", "2", "--raster-every", "2", "a"},
                    false,
                    nullptr,
                    -1,
                    -1,
                    "twice"},
        OptionsCase{"display input", {"a", "--display-input"}, true, nullptr, -1, -1, "a", -1, true},
        OptionsCase{"display input twice",
                    {"--display-input", "--display-input", "a"},
                    false,
                    nullptr,
                    -1,
                    -1,
                    "--display-input is given twice"}));

}  // namespace
