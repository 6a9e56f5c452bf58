#pragma once

// The engine's key codes 0-195 and the virtual keys they stand for. Several codes share a virtual key; some
// virtual keys have no code.

namespace Input {

constexpr int KeyCodeCount = 196;
constexpr int FirstKeyboardKeyCode = 6;  // 0-5 are the mouse buttons and Cancel

namespace KeyCode {
constexpr int Tab = 7;
constexpr int Return = 9;
constexpr int Shift = 10;
constexpr int CapsLock = 14;
constexpr int Escape = 22;
constexpr int Space = 27;
constexpr int Digit0 = 43;
constexpr int A = 53;
constexpr int Z = 78;
constexpr int NumPad0 = 83;
constexpr int Decimal = 97;
constexpr int F1 = 99;
constexpr int F2 = 100;
constexpr int NumLock = 123;
constexpr int LeftShift = 131;
constexpr int RightShift = 132;
}  // namespace KeyCode

// The virtual key of an engine key code, -1 for a code outside 0-195.
int KeyCodeToVirtualKey(int code);

// The character a key types on a US layout, 0 when it types none. Letters are capitals when `capitals`
// (Caps Lock exclusive-or Shift); the keypad digits and decimal point type only with Num Lock on.
char KeyCodeToChar(int code, bool shift, bool capitals, bool numLock);

}  // namespace Input
