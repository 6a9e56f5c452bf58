#pragma once

// The GUI's media: the arrow cursor, the three default skins (image and region file each), the form picture and the
// drop-down overlays.

#include <string>

namespace Media {

// Writes below `resources`: Cursors/Arrow.png; Skins/<skin>/<skin>.png and .gui for DefaultFormSkin,
// DefaultButtonSkin and DefaultRadioButtonSkin; Skins/Gray.png; Skins/Overlays/ComboDown.png and
// ComboDownDisabled.png. False, with the reason, on the first file that cannot be written.
[[nodiscard]] bool WriteGuiMedia(const std::string& resources, std::string& error);

}  // namespace Media
