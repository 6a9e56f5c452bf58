/*
 * Translates SDL scancodes and mouse button numbers to Windows virtual key codes, giving 0 where
 * there is none. Scancodes go through a table with one byte each, filled at compile time from
 * contiguous runs and a list of single keys. The keypad digits and decimal point bypass it, since
 * their code depends on the Num Lock state the caller passes in. Static asserts tie the tables to
 * SDL's numbering, so a mismatch stops the build.
 */
#include "window/PAL_SdlKeyMap.h"

#include <SDL_mouse.h>
#include <SDL_scancode.h>

#include <array>
#include <cstdint>

namespace PAL {

static_assert(SDL_NUM_SCANCODES == SdlScancodeCount, "the scancode range must match SDL's");

namespace {

// A virtual key may appear in several pairs, as 0x0D does for Return and keypad Enter, so the
// mapping can't be reversed. A scancode listed twice would keep the later pair.
struct KeyPair {
    SDL_Scancode scancode;
    uint8_t virtualKey;
};

// Keys outside the contiguous runs (letters, digits, F1-F24) and the keypad, which depends on Num Lock.
constexpr KeyPair SingleKeys[] = {
    {SDL_SCANCODE_RETURN, 0x0D},      {SDL_SCANCODE_ESCAPE, 0x1B},       {SDL_SCANCODE_BACKSPACE, 0x08},
    {SDL_SCANCODE_TAB, 0x09},         {SDL_SCANCODE_SPACE, 0x20},        {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_EQUALS, 0xBB},      {SDL_SCANCODE_LEFTBRACKET, 0xDB},  {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_BACKSLASH, 0xDC},   {SDL_SCANCODE_NONUSHASH, 0xDC},    {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_APOSTROPHE, 0xDE},  {SDL_SCANCODE_GRAVE, 0xC0},        {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_PERIOD, 0xBE},      {SDL_SCANCODE_SLASH, 0xBF},        {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C}, {SDL_SCANCODE_SCROLLLOCK, 0x91},   {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_INSERT, 0x2D},      {SDL_SCANCODE_HOME, 0x24},         {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_DELETE, 0x2E},      {SDL_SCANCODE_END, 0x23},          {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_RIGHT, 0x27},       {SDL_SCANCODE_LEFT, 0x25},         {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_UP, 0x26},          {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A}, {SDL_SCANCODE_KP_MINUS, 0x6D},     {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_ENTER, 0x0D},    {SDL_SCANCODE_KP_COMMA, 0x6C},     {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
    {SDL_SCANCODE_APPLICATION, 0x5D}, {SDL_SCANCODE_MENU, 0x5D},         {SDL_SCANCODE_EXECUTE, 0x2B},
    {SDL_SCANCODE_HELP, 0x2F},        {SDL_SCANCODE_SELECT, 0x29},       {SDL_SCANCODE_MUTE, 0xAD},
    {SDL_SCANCODE_VOLUMEUP, 0xAF},    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},   {SDL_SCANCODE_LANG1, 0x15},
    {SDL_SCANCODE_LANG2, 0x19},       {SDL_SCANCODE_CANCEL, 0x03},       {SDL_SCANCODE_CLEAR, 0x0C},
    {SDL_SCANCODE_CRSEL, 0xF7},       {SDL_SCANCODE_EXSEL, 0xF8},        {SDL_SCANCODE_LCTRL, 0xA2},
    {SDL_SCANCODE_LSHIFT, 0xA0},      {SDL_SCANCODE_LALT, 0xA4},         {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RCTRL, 0xA3},       {SDL_SCANCODE_RSHIFT, 0xA1},       {SDL_SCANCODE_RALT, 0xA5},
    {SDL_SCANCODE_RGUI, 0x5C},        {SDL_SCANCODE_AUDIONEXT, 0xB0},    {SDL_SCANCODE_AUDIOPREV, 0xB1},
    {SDL_SCANCODE_AUDIOSTOP, 0xB2},   {SDL_SCANCODE_AUDIOPLAY, 0xB3},    {SDL_SCANCODE_AUDIOMUTE, 0xAD},
    {SDL_SCANCODE_MEDIASELECT, 0xB5}, {SDL_SCANCODE_MAIL, 0xB4},         {SDL_SCANCODE_CALCULATOR, 0xB7},
    {SDL_SCANCODE_COMPUTER, 0xB6},    {SDL_SCANCODE_AC_SEARCH, 0xAA},    {SDL_SCANCODE_AC_HOME, 0xAC},
    {SDL_SCANCODE_AC_BACK, 0xA6},     {SDL_SCANCODE_AC_FORWARD, 0xA7},   {SDL_SCANCODE_AC_STOP, 0xA9},
    {SDL_SCANCODE_AC_REFRESH, 0xA8},  {SDL_SCANCODE_AC_BOOKMARKS, 0xAB}, {SDL_SCANCODE_SLEEP, 0x5F},
};

// Keypad keys 1-9, 0 and the decimal point, in scancode order: with Num Lock, without it.
constexpr int KeypadFirst = SDL_SCANCODE_KP_1;
constexpr int KeypadLast = SDL_SCANCODE_KP_PERIOD;
// Keypad 0 comes after 9 in SDL's order, which is why 0x60 stands behind 0x69.
constexpr uint8_t KeypadNumeric[] = {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x60, 0x6E};
// These are the codes of the separate navigation keys, so keypad 1 without Num Lock reads as End,
// 0x23. Keypad 5 has no such twin and gives 0x0C.
constexpr uint8_t KeypadNavigation[] = {0x23, 0x28, 0x22, 0x25, 0x0C, 0x27, 0x24, 0x26, 0x21, 0x2D, 0x2E};
static_assert(sizeof(KeypadNumeric) == KeypadLast - KeypadFirst + 1, "one keypad entry per scancode");
static_assert(sizeof(KeypadNavigation) == sizeof(KeypadNumeric), "one keypad entry per scancode");

constexpr uint8_t VirtualKeyA = 0x41, VirtualKey1 = 0x31, VirtualKey0 = 0x30;
// F13 needs its own start because SDL's scancodes leave a gap after F12, though the virtual keys
// run on from 0x7B to 0x7C.
constexpr uint8_t VirtualKeyF1 = 0x70, VirtualKeyF13 = 0x7C;

constexpr std::array<uint8_t, SdlScancodeCount> BuildTable()
{
    // The braces zero the table, so a scancode that no step below fills reads as 0, no virtual
    // key.
    std::array<uint8_t, SdlScancodeCount> table{};
    for (int i = 0; i <= SDL_SCANCODE_Z - SDL_SCANCODE_A; ++i)
        table[SDL_SCANCODE_A + i] = uint8_t(VirtualKeyA + i);
    for (int i = 0; i <= SDL_SCANCODE_9 - SDL_SCANCODE_1; ++i)
        table[SDL_SCANCODE_1 + i] = uint8_t(VirtualKey1 + i);
    // SDL places 0 after 9 but Windows places it before 1; carrying the run above one step further
    // would give 0x3A instead of 0x30.
    table[SDL_SCANCODE_0] = VirtualKey0;
    for (int i = 0; i <= SDL_SCANCODE_F12 - SDL_SCANCODE_F1; ++i)
        table[SDL_SCANCODE_F1 + i] = uint8_t(VirtualKeyF1 + i);
    for (int i = 0; i <= SDL_SCANCODE_F24 - SDL_SCANCODE_F13; ++i)
        table[SDL_SCANCODE_F13 + i] = uint8_t(VirtualKeyF13 + i);
    for (const KeyPair& pair : SingleKeys)
        table[pair.scancode] = pair.virtualKey;
    return table;
}

// Being constexpr, the table is complete before any code runs, and an index past its end in
// BuildTable would fail to compile.
constexpr std::array<uint8_t, SdlScancodeCount> ScancodeTable = BuildTable();

// Indexed by SDL button number; Windows puts the right button before the middle one.
constexpr uint8_t ButtonVirtualKeys[] = {0, 0x01, 0x04, 0x02, 0x05, 0x06};
static_assert(SDL_BUTTON_LEFT == 1 && SDL_BUTTON_MIDDLE == 2 && SDL_BUTTON_RIGHT == 3 && SDL_BUTTON_X1 == 4 &&
                  SDL_BUTTON_X2 == 5,
              "the table follows SDL's button numbers");

}  // namespace

int ScancodeToVirtualKey(int scancode, bool numLock)
{
    if (scancode < 0 || scancode >= SdlScancodeCount)
        return 0;
    // This test must come before the table lookup, since the table holds 0 for these keys. Keypad
    // 7 has index 6 and gives 0x67 with Num Lock on, 0x24 (Home) with it off.
    if (scancode >= KeypadFirst && scancode <= KeypadLast) {
        const int index = scancode - KeypadFirst;
        return numLock ? KeypadNumeric[index] : KeypadNavigation[index];
    }
    return ScancodeTable[scancode];
}

// The middle button, 2, gives 0x04 and the right button, 3, gives 0x02. Button 0 and numbers above
// 5 give 0, which SdlInputSource::Take counts as no press.
int MouseButtonToVirtualKey(int button)
{
    if (button < 0 || button >= int(sizeof(ButtonVirtualKeys)))
        return 0;
    return ButtonVirtualKeys[button];
}

}  // namespace PAL
