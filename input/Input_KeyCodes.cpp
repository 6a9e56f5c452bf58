#include "input/Input_KeyCodes.h"

#include <array>
#include <cstdint>

namespace Input {

namespace {

// Runs of engine codes; within a run the virtual key rises with the code, or stays when `stride` is 0.
struct CodeRun {
    int firstCode, lastCode;
    uint8_t firstVirtualKey;
    int stride;
};

constexpr CodeRun CodeRuns[] = {
    {0, 5, 0x01, 1},    // mouse buttons and Cancel
    {6, 7, 0x08, 1},    // Backspace, Tab
    {8, 9, 0x0C, 1},    // Clear, Return
    {10, 14, 0x10, 1},  // Shift, Control, Menu, Pause, Caps Lock
    {15, 17, 0x15, 0},  // IME mode keys share one virtual key
    {18, 19, 0x17, 1},   {20, 21, 0x19, 0},
    {22, 42, 0x1B, 1},    // Escape, IME keys, Space, navigation and editing keys
    {43, 52, 0x30, 1},    // digits 0-9
    {53, 78, 0x41, 1},    // letters A-Z
    {79, 81, 0x5B, 1},    // Windows keys, Apps
    {82, 122, 0x5F, 1},   // Sleep, numeric pad, F1-F24
    {123, 124, 0x90, 1},  // Num Lock, Scroll Lock
    {125, 126, 0x92, 0}, {127, 130, 0x93, 1},
    {131, 154, 0xA0, 1},  // sided Shift, Control, Menu; browser, volume, media and launch keys
    {155, 161, 0xBA, 1},  // ; = , - . / `
    {162, 166, 0xDB, 1},  // [ \ ] ' and OEM 8
    {167, 173, 0xE1, 1}, {174, 195, 0xE9, 1},
};

constexpr std::array<uint8_t, KeyCodeCount> BuildVirtualKeys()
{
    std::array<uint8_t, KeyCodeCount> table{};
    for (const CodeRun& run : CodeRuns) {
        for (int code = run.firstCode; code <= run.lastCode; ++code)
            table[code] = uint8_t(run.firstVirtualKey + (code - run.firstCode) * run.stride);
    }
    return table;
}

constexpr bool RunsCoverEveryCode()
{
    int next = 0;
    for (const CodeRun& run : CodeRuns) {
        if (run.firstCode != next || run.lastCode < run.firstCode)
            return false;
        next = run.lastCode + 1;
    }
    return next == KeyCodeCount;
}
static_assert(RunsCoverEveryCode(), "the runs must cover codes 0-195 once, in order");

constexpr std::array<uint8_t, KeyCodeCount> VirtualKeys = BuildVirtualKeys();

constexpr const char DigitChars[] = "0123456789";
constexpr const char ShiftedDigitChars[] = ")!@#$%^&*(";
constexpr int FirstPunctuationCode = 155;
constexpr const char PunctuationChars[] = ";=,-./`[\\]'";  // codes 155-165
constexpr const char ShiftedPunctuationChars[] = ":+<_>?~{|}\"";
constexpr int PunctuationCount = sizeof(PunctuationChars) - 1;
static_assert(sizeof(ShiftedPunctuationChars) == sizeof(PunctuationChars), "one shifted form per key");

constexpr int NumPadMultiply = 93, NumPadAdd = 94, NumPadSubtract = 96, NumPadDivide = 98;
constexpr int DigitCount = 10;

}  // namespace

int KeyCodeToVirtualKey(int code)
{
    if (code < 0 || code >= KeyCodeCount)
        return -1;
    return VirtualKeys[code];
}

char KeyCodeToChar(int code, bool shift, bool capitals, bool numLock)
{
    if (code >= KeyCode::Digit0 && code < KeyCode::Digit0 + DigitCount)
        return (shift ? ShiftedDigitChars : DigitChars)[code - KeyCode::Digit0];
    if (code >= KeyCode::A && code <= KeyCode::Z)
        return char((capitals ? 'A' : 'a') + (code - KeyCode::A));
    if (code >= KeyCode::NumPad0 && code < KeyCode::NumPad0 + DigitCount)
        return numLock ? DigitChars[code - KeyCode::NumPad0] : 0;
    if (code >= FirstPunctuationCode && code < FirstPunctuationCode + PunctuationCount)
        return (shift ? ShiftedPunctuationChars : PunctuationChars)[code - FirstPunctuationCode];
    switch (code) {
    case KeyCode::Tab:
        return '\t';
    case KeyCode::Return:
        return '\n';
    case KeyCode::Space:
        return ' ';
    case NumPadMultiply:
        return '*';
    case NumPadAdd:
        return '+';
    case NumPadSubtract:
        return '-';
    case NumPadDivide:
        return '/';
    case KeyCode::Decimal:
        return numLock ? '.' : 0;
    default:
        return 0;
    }
}

}  // namespace Input
