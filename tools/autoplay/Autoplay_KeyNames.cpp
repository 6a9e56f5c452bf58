#include "tools/autoplay/Autoplay_KeyNames.h"

#include "input/Input_KeyCodes.h"

#include <cstdint>
#include <string>

namespace Autoplay {

namespace {

// Names stand for Windows virtual keys, the layout the keyboard layer keeps; the engine code is looked up from
// the virtual key, so the table cannot drift from the code runs of Input_KeyCodes.cpp.
struct NamedKey {
    const char* name;
    std::uint8_t virtualKey;
};

constexpr NamedKey SingleNames[] = {
    {"BACKSPACE", 0x08},  {"TAB", 0x09},       {"ENTER", 0x0D},    {"RETURN", 0x0D},    {"PAUSE", 0x13},
    {"CAPSLOCK", 0x14},   {"ESCAPE", 0x1B},    {"ESC", 0x1B},      {"SPACE", 0x20},     {"PAGEUP", 0x21},
    {"PAGEDOWN", 0x22},   {"END", 0x23},       {"HOME", 0x24},     {"LEFT", 0x25},      {"UP", 0x26},
    {"RIGHT", 0x27},      {"DOWN", 0x28},      {"INSERT", 0x2D},   {"DELETE", 0x2E},    {"MULTIPLY", 0x6A},
    {"ADD", 0x6B},        {"SUBTRACT", 0x6D},  {"DECIMAL", 0x6E},  {"DIVIDE", 0x6F},    {"NUMLOCK", 0x90},
    {"SCROLLLOCK", 0x91}, {"SHIFT", 0xA0},     {"LSHIFT", 0xA0},   {"RSHIFT", 0xA1},    {"CONTROL", 0xA2},
    {"CTRL", 0xA2},       {"LCONTROL", 0xA2},  {"LCTRL", 0xA2},    {"RCONTROL", 0xA3},  {"RCTRL", 0xA3},
    {"ALT", 0xA4},        {"LALT", 0xA4},      {"RALT", 0xA5},     {"SEMICOLON", 0xBA}, {"EQUALS", 0xBB},
    {"COMMA", 0xBC},      {"MINUS", 0xBD},     {"PERIOD", 0xBE},   {"SLASH", 0xBF},     {"GRAVE", 0xC0},
    {"LBRACKET", 0xDB},   {"BACKSLASH", 0xDC}, {"RBRACKET", 0xDD}, {"QUOTE", 0xDE},
};

// Families of numbered names: prefix + 0.. (or the letter itself) on consecutive virtual keys.
constexpr int LetterCount = 26, DigitCount = 10, FunctionKeyCount = 24;
constexpr std::uint8_t FirstLetterKey = 0x41, FirstDigitKey = 0x30, FirstNumPadKey = 0x60, FirstFunctionKey = 0x70;
constexpr std::string_view NumPadPrefix = "NUMPAD";
constexpr std::string_view FunctionPrefix = "F";

// The first engine code of the virtual key; -1 when no code names it.
int CodeOfVirtualKey(int virtualKey)
{
    for (int code = Input::FirstKeyboardKeyCode; code < Input::KeyCodeCount; ++code) {
        if (Input::KeyCodeToVirtualKey(code) == virtualKey)
            return code;
    }
    return -1;
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    }
    return true;
}

// The number after the prefix, 1 or 2 digits without a leading zero; -1 when the name is not prefix + number.
int NumberAfter(std::string_view name, std::string_view prefix)
{
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 ||
        !EqualsIgnoringCase(name.substr(0, prefix.size()), prefix))
        return -1;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.size() == 2 && digits[0] == '0')
        return -1;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The virtual key of a name; -1 when the table has none.
int VirtualKeyOfName(std::string_view name)
{
    if (name.size() == 1) {
        const char c = Upper(name[0]);
        if (c >= 'A' && c <= 'Z')
            return FirstLetterKey + (c - 'A');
        if (c >= '0' && c <= '9')
            return FirstDigitKey + (c - '0');
    }
    const int numPad = NumberAfter(name, NumPadPrefix);
    if (numPad >= 0 && numPad < DigitCount)
        return FirstNumPadKey + numPad;
    const int function = NumberAfter(name, FunctionPrefix);
    if (function >= 1 && function <= FunctionKeyCount)
        return FirstFunctionKey + (function - 1);
    for (const NamedKey& key : SingleNames) {
        if (EqualsIgnoringCase(name, key.name))
            return key.virtualKey;
    }
    return -1;
}

}  // namespace

bool LookUpKeyName(std::string_view name, int& code)
{
    const int virtualKey = VirtualKeyOfName(name);
    const int found = virtualKey >= 0 ? CodeOfVirtualKey(virtualKey) : -1;
    if (found < 0)
        return false;
    code = found;
    return true;
}

std::vector<std::string> KeyNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < LetterCount; ++i)
        names.emplace_back(1, char('A' + i));
    for (int i = 0; i < DigitCount; ++i)
        names.emplace_back(1, char('0' + i));
    for (int i = 1; i <= FunctionKeyCount; ++i)
        names.push_back(std::string(FunctionPrefix) + std::to_string(i));
    for (int i = 0; i < DigitCount; ++i)
        names.push_back(std::string(NumPadPrefix) + std::to_string(i));
    for (const NamedKey& key : SingleNames)
        names.emplace_back(key.name);
    return names;
}

}  // namespace Autoplay
