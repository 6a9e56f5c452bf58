/*
 * Turns a script's text into a list of actions, or into the number and message of the first bad
 * line. ParseScript cuts the text into lines and strips comments, ParseLine reads the frame number
 * and checks its order, and ParseVerb passes the remaining words to the parser of the named
 * action. They share one LineReader, which gives up the line word by word, so each parser starts
 * where the previous one stopped. The parsers fill the action as they go, so after a failure it
 * may be half filled and is thrown away.
 */
#include "tools/autoplay/Autoplay_Script.h"

#include "input/Input_KeyCodes.h"
#include "tools/autoplay/Autoplay_KeyNames.h"

#include <algorithm>
#include <charconv>

namespace Autoplay {

namespace {

constexpr std::string_view Spaces = " \t\r";  // a carriage return: scripts saved with CRLF line ends
// In lower case, as EndsWithIgnoringCase folds only the text it tests and not the ending.
constexpr std::string_view ShotExtension = ".png";

// One line, split into words as it is read; the rest of the line after a word is kept for names.
class LineReader {
public:
    // Holds a view, as do the words it returns: they point into the script's text, and whatever
    // has to outlast it is copied into a std::string.
    explicit LineReader(std::string_view line) : rest(line) {}

    // The next word; empty at the end of the line.
    std::string_view Word()
    {
        Skip();
        // With no blank left the search gives npos, the largest value, and the minimum turns that
        // into the end of the line.
        const std::size_t end = std::min(rest.find_first_of(Spaces), rest.size());
        const std::string_view word = rest.substr(0, end);
        rest.remove_prefix(end);
        return word;
    }
    // Everything left, without surrounding blanks.
    std::string_view Rest()
    {
        Skip();
        // Blanks inside stay: for "  Big Door  " the result is "Big Door". Unlike Word, this does
        // not consume what it returns.
        const std::size_t last = rest.find_last_not_of(Spaces);
        return last == std::string_view::npos ? std::string_view() : rest.substr(0, last + 1);
    }
    [[nodiscard]] bool AtEnd()
    {
        Skip();
        return rest.empty();
    }

private:
    void Skip()
    {
        const std::size_t start = rest.find_first_not_of(Spaces);
        // If only blanks are left, all of them go, which is what makes AtEnd true for a line with
        // trailing blanks.
        rest.remove_prefix(start == std::string_view::npos ? rest.size() : start);
    }

    std::string_view rest;
};

// Decimal digits only (no sign, no blanks), within [low, high].
template <typename T>
bool ParseNumber(std::string_view word, T low, T high, T& value)
{
    if (word.empty())
        return false;
    T parsed{};
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), parsed);
    // The end check refuses "12a" and "20.5", where the conversion stops early but reports
    // success; a number too large for T shows in the status. The value is written only once every
    // test has passed.
    if (status != std::errc() || end != word.data() + word.size() || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

bool IsDigits(std::string_view word)
{
    // An empty word is not a number; without the first test it would count as one, as it holds no
    // character that is not a digit.
    return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending)
{
    if (text.size() < ending.size())
        return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        // Folds A to Z only, without the locale, so the same script is accepted everywhere.
        const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? char(tail[i] - 'A' + 'a') : tail[i];
        if (c != ending[i])
            return false;
    }
    return true;
}

bool ParseDirection(std::string_view word, bool& down)
{
    if (word == "down" || word == "up") {
        // Written only for a valid word; otherwise the caller's value is left alone.
        down = word == "down";
        return true;
    }
    return false;
}

// The rest of a line after the frame; fills the action or says what is wrong.
bool ParseKey(LineReader& reader, Action& action, std::string& message)
{
    const std::string_view key = reader.Word();
    const std::string_view direction = reader.Word();
    // Reading past the end gives empty words, so a missing key, a missing direction and a surplus
    // word all end up in this one message.
    if (key.empty() || !ParseDirection(direction, action.down) || !reader.AtEnd()) {
        message = "expected '<frame> key <NAME|code> down|up'";
        return false;
    }
    action.kind = ActionKind::Key;
    // A single digit is looked up as a key name and longer numbers are key codes: "5" goes to
    // LookUpKeyName, while "65" is checked against the code range.
    if (key.size() > 1 && IsDigits(key)) {
        // Both bounds are inclusive, hence the - 1 on the count; the message below shows the same
        // range.
        if (!ParseNumber(key, Input::FirstKeyboardKeyCode, Input::KeyCodeCount - 1, action.keyCode)) {
            message = "key code " + std::string(key) + " is not a keyboard key code (" +
                      std::to_string(Input::FirstKeyboardKeyCode) + "-" + std::to_string(Input::KeyCodeCount - 1) + ")";
            return false;
        }
        return true;
    }
    if (!LookUpKeyName(key, action.keyCode)) {
        message = "unknown key name '" + std::string(key) + "'";
        return false;
    }
    return true;
}

bool ParseMouse(LineReader& reader, Action& action, std::string& message)
{
    const std::string_view x = reader.Word();
    const std::string_view y = reader.Word();
    // from_chars takes a leading minus for signed numbers.
    if (!ParseNumber(x, -MaxCoordinate, MaxCoordinate, action.x) ||
        !ParseNumber(y, -MaxCoordinate, MaxCoordinate, action.y) || !reader.AtEnd()) {
        message = "expected '<frame> mouse <x> <y>' with whole pixels within +-" + std::to_string(MaxCoordinate);
        return false;
    }
    action.kind = ActionKind::Mouse;
    return true;
}

bool ParseButton(LineReader& reader, Action& action, std::string& message)
{
    const std::string_view button = reader.Word();
    const std::string_view direction = reader.Word();
    // Settled before the mapping below, whose last branch takes anything that is neither left nor
    // middle for right.
    const bool known = button == "left" || button == "middle" || button == "right";
    if (!known || !ParseDirection(direction, action.down) || !reader.AtEnd()) {
        message = "expected '<frame> button left|middle|right down|up'";
        return false;
    }
    action.kind = ActionKind::Button;
    action.button = button == "left"     ? MouseButton::Left
                    : button == "middle" ? MouseButton::Middle
                                         : MouseButton::Right;
    return true;
}

bool ParseNamed(LineReader& reader, Action& action, ActionKind kind, const char* usage, std::string& message)
{
    // Takes the rest of the line instead of one word, so object, level and file names may contain
    // blanks.
    const std::string_view name = reader.Rest();
    if (name.empty()) {
        message = std::string("expected '") + usage + "'";
        return false;
    }
    action.kind = kind;
    action.text = std::string(name);
    return true;
}

bool ParseExpect(LineReader& reader, Action& action, std::string& message)
{
    // The word "level" is consumed here, which leaves just the name for ParseNamed.
    if (reader.Word() != "level") {
        message = "expected '<frame> expect level <name>'";
        return false;
    }
    return ParseNamed(reader, action, ActionKind::ExpectLevel, "<frame> expect level <name>", message);
}

bool ParseShot(LineReader& reader, Action& action, std::string& message)
{
    if (!ParseNamed(reader, action, ActionKind::Shot, "<frame> shot <file.png>", message))
        return false;
    // The size test refuses a bare ".png", which has no name before the extension; "a.PNG" passes.
    if (action.text.size() <= ShotExtension.size() || !EndsWithIgnoringCase(action.text, ShotExtension)) {
        message = "a shot is written to a file ending in .png";
        return false;
    }
    return true;
}

bool ParseVerb(std::string_view verb, LineReader& reader, Action& action, std::string& message)
{
    // Verbs are compared exactly, so "Key" is an unknown action.
    if (verb == "key")
        return ParseKey(reader, action, message);
    if (verb == "mouse")
        return ParseMouse(reader, action, message);
    if (verb == "button")
        return ParseButton(reader, action, message);
    if (verb == "probe")
        return ParseNamed(reader, action, ActionKind::Probe, "<frame> probe <objectName>", message);
    if (verb == "expect")
        return ParseExpect(reader, action, message);
    if (verb == "shot")
        return ParseShot(reader, action, message);
    if (verb == "close") {
        action.kind = ActionKind::Close;
        if (reader.AtEnd())
            return true;
        message = "expected '<frame> close'";
        return false;
    }
    // A line holding a frame number and nothing else arrives here with an empty verb and gets its
    // own message.
    message = verb.empty()
                  ? "expected an action after the frame number"
                  : "unknown action '" + std::string(verb) + "' (key, mouse, button, probe, expect, shot or close)";
    return false;
}

// One line without its comment; false with a message when it is malformed. Blank lines give no action.
bool ParseLine(std::string_view line, std::uint32_t previousFrame, bool& hasAction, Action& action,
               std::string& message)
{
    LineReader reader(line);
    hasAction = false;
    // Blank lines and lines that held just a comment succeed here with hasAction still false.
    if (reader.AtEnd())
        return true;
    const std::string_view frame = reader.Word();
    // The unsigned type makes the conversion refuse a minus sign, and the top frame is MaxFrames -
    // 1 because counting starts at 0.
    if (!ParseNumber(frame, std::uint32_t(0), MaxFrames - 1, action.frame)) {
        message = "a line starts with its frame, a whole number from 0 to " + std::to_string(MaxFrames - 1) +
                  ", not '" + std::string(frame) + "'";
        return false;
    }
    // Equal frames are fine, and their actions keep the script's order. Runner::Run relies on this
    // check, since it walks the list once from front to back.
    if (action.frame < previousFrame) {
        message = "frame " + std::to_string(action.frame) + " comes after frame " + std::to_string(previousFrame) +
                  ": frames must not decrease";
        return false;
    }
    // Set before the verb is parsed; when that fails, the caller returns on the false result
    // without looking at this flag.
    hasAction = true;
    return ParseVerb(reader.Word(), reader, action, message);
}

}  // namespace

bool ParseScript(std::string_view text, std::vector<Action>& actions, ScriptError& error)
{
    // Collected apart from the caller's list, which therefore stays untouched when a line is
    // wrong.
    std::vector<Action> parsed;
    std::uint32_t previousFrame = 0;
    int lineNumber = 0;
    // The <= lets the last line through with or without a line end, and makes an empty text one
    // blank line, which parses to an empty list.
    for (std::size_t start = 0; start <= text.size(); ++lineNumber) {
        // In "0 close\n5 close", 15 bytes long, the first line ends at 7 and the next starts at 8;
        // that one ends at 15, and the start of 16 ends the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const int number = lineNumber + 1;
        // Measured before the comment is cut off, so a long comment counts too.
        if (line.size() > MaxLineBytes) {
            error = ScriptError{number, "the line is longer than " + std::to_string(MaxLineBytes) + " bytes"};
            return false;
        }
        // Names are later passed on as C strings, which would end at a NUL byte and so name
        // something else.
        if (line.find('\0') != std::string_view::npos) {
            error = ScriptError{number, "the line holds a NUL byte"};
            return false;
        }
        // A # starts a comment wherever it stands, so no name in a script can contain one.
        line = line.substr(0, std::min(line.find('#'), line.size()));
        Action action;
        // Kept in the action so that the runner can name the script line when a close request or a
        // shot fails.
        action.line = number;
        bool hasAction = false;
        std::string message;
        if (!ParseLine(line, previousFrame, hasAction, action, message)) {
            error = ScriptError{number, message};
            return false;
        }
        if (hasAction) {
            // Has to come before the push, which moves the action away.
            previousFrame = action.frame;
            parsed.push_back(std::move(action));
        }
    }
    actions = std::move(parsed);
    // Clears whatever an earlier failed parse left in the caller's error.
    error = ScriptError{};
    return true;
}

}  // namespace Autoplay
