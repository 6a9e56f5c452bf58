// The fixed tables of the input layer: engine key codes to virtual keys, the characters keys type, and SDL
// scancodes and buttons to virtual keys. None of these needs a display.

#include "input/Input_KeyCodes.h"
#include "window/PAL_SdlKeyMap.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One row of the engine code table. Rows are checked from code to virtual key only, because
// several codes can share one virtual key and the way back would be ambiguous.
struct CodeCase {
    int code;
    int virtualKey;
};

TEST(KeyCodes, MapToTheirVirtualKeys)
{
    // The rows sit mostly at the ends of runs, where an offset by one would show: 43 to 52 gives
    // 0x30 to 0x39, a distance of 9 on both sides, and 53 to 78 gives 0x41 to 0x5A, a distance of
    // 25. Codes 15, 16 and 17 share 0x15, 20 and 21 share 0x19, and 125 and 126 share 0x92.
    const CodeCase cases[] = {
        {0, 0x01},   {3, 0x04},   {5, 0x06},   {6, 0x08},   {7, 0x09},   {8, 0x0C},   {9, 0x0D},   {10, 0x10},
        {14, 0x14},  {15, 0x15},  {16, 0x15},  {17, 0x15},  {18, 0x17},  {19, 0x18},  {20, 0x19},  {21, 0x19},
        {22, 0x1B},  {27, 0x20},  {42, 0x2F},  {43, 0x30},  {52, 0x39},  {53, 0x41},  {56, 0x44},  {75, 0x57},
        {78, 0x5A},  {79, 0x5B},  {81, 0x5D},  {82, 0x5F},  {83, 0x60},  {92, 0x69},  {93, 0x6A},  {98, 0x6F},
        {99, 0x70},  {122, 0x87}, {123, 0x90}, {124, 0x91}, {125, 0x92}, {126, 0x92}, {127, 0x93}, {130, 0x96},
        {131, 0xA0}, {132, 0xA1}, {154, 0xB7}, {155, 0xBA}, {161, 0xC0}, {162, 0xDB}, {166, 0xDF}, {167, 0xE1},
        {173, 0xE7}, {174, 0xE9}, {195, 0xFE},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(Input::KeyCodeToVirtualKey(c.code), c.virtualKey) << "code " << c.code;
    // The nearest values outside both ends of the table give -1. Zero could not serve as "none"
    // here, since it is itself a virtual key number.
    EXPECT_EQ(Input::KeyCodeToVirtualKey(-1), -1);
    EXPECT_EQ(Input::KeyCodeToVirtualKey(Input::KeyCodeCount), -1);
}

// Works by elimination: it starts from all 256 virtual keys, strikes out each one that some code
// reaches and compares the rest. A key that loses its last code fails the test, and so does a
// listed key that gains one.
TEST(KeyCodes, LeaveExactlyTheListedVirtualKeysWithoutCode)
{
    // These 14 single keys and the four runs below, of 7, 8, 9 and 26 keys, make 64 keys without a
    // code, so the codes must reach the other 192.
    std::set<int> expected = {0x00, 0x07, 0x0A, 0x0B, 0x0E, 0x0F, 0x16, 0x1A, 0x5E, 0xB8, 0xB9, 0xE0, 0xE8, 0xFF};
    for (int vk = 0x3A; vk <= 0x40; ++vk)
        expected.insert(vk);
    for (int vk = 0x88; vk <= 0x8F; ++vk)
        expected.insert(vk);
    for (int vk = 0x97; vk <= 0x9F; ++vk)
        expected.insert(vk);
    for (int vk = 0xC1; vk <= 0xDA; ++vk)
        expected.insert(vk);

    std::set<int> unmapped;
    for (int vk = 0; vk < 256; ++vk)
        unmapped.insert(vk);
    // Erasing a key that is already gone does nothing, so codes that share a virtual key need no
    // special care.
    for (int code = 0; code < Input::KeyCodeCount; ++code)
        unmapped.erase(Input::KeyCodeToVirtualKey(code));
    EXPECT_EQ(unmapped, expected);
}

// Shift and capitals are separate inputs: letters follow capitals, while digits and punctuation
// follow shift. An expected 0 means that the key types no character in that state.
struct CharCase {
    int code;
    bool shift, capitals, numLock;
    char expected;
};

TEST(KeyCodes, TypeTheirUsLayoutCharacters)
{
    // Code 43 types '0', or ')' with shift; code 78 types 'Z' on capitals alone. The keypad digits
    // 83 to 92 and the point at 97 need numLock, but the operators 93, 94, 96 and 98 type without
    // it. Code 95 types nothing even with numLock, and codes outside the table give 0.
    const CharCase cases[] = {
        {7, false, false, false, '\t'},  {9, false, false, false, '\n'},   {27, true, false, false, ' '},
        {43, false, false, false, '0'},  {52, false, false, false, '9'},   {43, true, false, false, ')'},
        {44, true, false, false, '!'},   {45, true, false, false, '@'},    {49, true, false, false, '^'},
        {52, true, false, false, '('},   {53, false, false, false, 'a'},   {53, true, true, false, 'A'},
        {78, false, false, false, 'z'},  {78, false, true, false, 'Z'},    {83, false, false, true, '0'},
        {92, false, false, true, '9'},   {83, false, false, false, 0},     {92, true, true, false, 0},
        {93, false, false, false, '*'},  {94, false, false, false, '+'},   {95, false, false, true, 0},
        {96, false, false, false, '-'},  {97, false, false, true, '.'},    {97, false, false, false, 0},
        {98, false, false, false, '/'},  {155, false, false, false, ';'},  {155, true, false, false, ':'},
        {156, false, false, false, '='}, {156, true, false, false, '+'},   {157, true, false, false, '<'},
        {158, true, false, false, '_'},  {159, true, false, false, '>'},   {160, true, false, false, '?'},
        {161, false, false, false, '`'}, {161, true, false, false, '~'},   {162, false, false, false, '['},
        {162, true, false, false, '{'},  {163, false, false, false, '\\'}, {163, true, false, false, '|'},
        {164, true, false, false, '}'},  {165, false, false, false, '\''}, {165, true, false, false, '"'},
        {166, true, false, false, 0},    {22, false, false, false, 0},     {99, false, false, false, 0},
        {-1, false, false, false, 0},    {196, false, false, false, 0},    {0, false, false, false, 0},
    };
    for (const CharCase& c : cases) {
        EXPECT_EQ(Input::KeyCodeToChar(c.code, c.shift, c.capitals, c.numLock), c.expected)
            << "code " << c.code << " shift " << c.shift << " capitals " << c.capitals << " numLock " << c.numLock;
    }
}

// USB HID usage numbers, which SDL's scancodes are.
constexpr int ScanA = 4, ScanZ = 29, Scan1 = 30, Scan9 = 38, Scan0 = 39, ScanReturn = 40, ScanEscape = 41;
// The function keys come in two separate runs of twelve, 58 to 69 and 104 to 115, so both ends of
// each run are tested.
constexpr int ScanSpace = 44, ScanF1 = 58, ScanF12 = 69, ScanF13 = 104, ScanF24 = 115, ScanKeypadEnter = 88;
// As in the digit row, 0 comes after 9 here, not before 1.
constexpr int ScanKeypad1 = 89, ScanKeypad5 = 93, ScanKeypad9 = 97, ScanKeypad0 = 98, ScanKeypadPeriod = 99;
constexpr int ScanKeypadDivide = 84, ScanNumLock = 83, ScanLeftControl = 224, ScanLeftShift = 225;
// Each right-hand modifier is its left-hand one plus 4, for example 225 and 229 for Shift.
constexpr int ScanLeftAlt = 226, ScanRightControl = 228, ScanRightShift = 229, ScanRightAlt = 230;
constexpr int ScanSemicolon = 51, ScanGrave = 53, ScanSlash = 56, ScanCapsLock = 57, ScanLeft = 80, ScanUp = 82;

// The table takes the Num Lock state as an argument, so a keypad key has two rows, one for each
// state. A virtual key of 0 stands for no key.
struct ScanCase {
    int scancode;
    bool numLock;
    int virtualKey;
};

TEST(SdlKeyMap, MapsScancodesByUsPosition)
{
    // The digit row cannot be one offset: scancodes 30 to 38 give 0x31 to 0x39, but 39 gives 0x30.
    // Modifiers map to their sided virtual keys, 0xA0 to 0xA5, and keypad Enter shares 0x0D with
    // Return.
    const ScanCase cases[] = {
        {ScanA, false, 0x41},
        {ScanZ, true, 0x5A},
        {Scan1, false, 0x31},
        {Scan9, false, 0x39},
        {Scan0, false, 0x30},
        {ScanReturn, false, 0x0D},
        {ScanEscape, false, 0x1B},
        {ScanSpace, false, 0x20},
        {ScanF1, false, 0x70},
        {ScanF12, false, 0x7B},
        {ScanF13, false, 0x7C},
        {ScanF24, false, 0x87},
        {ScanLeftShift, false, 0xA0},
        {ScanRightShift, false, 0xA1},
        {ScanLeftControl, false, 0xA2},
        {ScanRightControl, false, 0xA3},
        {ScanLeftAlt, false, 0xA4},
        {ScanRightAlt, false, 0xA5},
        {ScanSemicolon, false, 0xBA},
        {ScanGrave, false, 0xC0},
        {ScanSlash, false, 0xBF},
        {ScanCapsLock, false, 0x14},
        {ScanNumLock, false, 0x90},
        {ScanLeft, false, 0x25},
        {ScanUp, true, 0x26},
        {ScanKeypadEnter, false, 0x0D},
        {ScanKeypadDivide, false, 0x6F},
        // The keypad follows Num Lock as Windows reports it.
        {ScanKeypad1, true, 0x61},
        {ScanKeypad1, false, 0x23},
        {ScanKeypad5, true, 0x65},
        {ScanKeypad5, false, 0x0C},
        {ScanKeypad9, true, 0x69},
        {ScanKeypad9, false, 0x21},
        {ScanKeypad0, true, 0x60},
        {ScanKeypad0, false, 0x2D},
        {ScanKeypadPeriod, true, 0x6E},
        {ScanKeypadPeriod, false, 0x2E},
        // No key, or outside the scancode range.
        {0, false, 0},
        {-1, false, 0},
        {PAL::SdlScancodeCount, false, 0},
    };
    for (const ScanCase& c : cases)
        EXPECT_EQ(PAL::ScancodeToVirtualKey(c.scancode, c.numLock), c.virtualKey)
            << "scancode " << c.scancode << " numLock " << c.numLock;
}

TEST(SdlKeyMap, MapsMouseButtonsToTheirVirtualKeys)
{
    // SDL counts the middle button as 2 and the right one as 3, while the virtual keys put right
    // (0x02) before middle (0x04), so these two entries cross over.
    const int expected[] = {0, 0x01, 0x04, 0x02, 0x05, 0x06, 0};  // SDL buttons 0 (none) to 6
    for (int button = 0; button < 7; ++button)
        EXPECT_EQ(PAL::MouseButtonToVirtualKey(button), expected[button]) << "button " << button;
    // A negative number must be caught before it is used as an index; like button 6, it gives 0.
    EXPECT_EQ(PAL::MouseButtonToVirtualKey(-1), 0);
}

}  // namespace
