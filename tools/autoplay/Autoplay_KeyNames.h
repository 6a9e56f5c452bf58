#pragma once
// The key names a play script may use, each standing for one engine key code (Input_KeyCodes.h): letters A-Z,
// digits 0-9, F1-F24, NUMPAD0-NUMPAD9 and the keypad operators, SPACE, ENTER, ESCAPE, TAB, BACKSPACE, the arrows
// and the editing block, the lock keys, the sided modifiers (SHIFT, CONTROL and ALT are the left ones, as a
// keyboard has no generic modifier key) and the US punctuation keys. Names are matched in any case.

#include <string>
#include <string_view>
#include <vector>

namespace Autoplay {

// The engine key code of a key name; false when the table has no such name.
[[nodiscard]] bool LookUpKeyName(std::string_view name, int& code);

// Every name of the table in upper case, letters, digits and numbered families first.
[[nodiscard]] std::vector<std::string> KeyNames();

}  // namespace Autoplay
