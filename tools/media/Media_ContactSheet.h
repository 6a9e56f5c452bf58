#pragma once

// One picture of every sprite sheet, each scaled into a tile over a checkerboard (so transparency shows) and
// labelled with its name, grid and frame size, for people to look at.

#include "tools/media/Media_SheetCatalogue.h"

#include <string>
#include <vector>

namespace Media {

class Typefaces;

// Writes the contact sheet as a PNG file. False, with the reason, on failure.
[[nodiscard]] bool WriteContactSheet(const std::vector<SheetPlan>& sheets, const Typefaces& type,
                                     const std::string& path, std::string& error);

}  // namespace Media
