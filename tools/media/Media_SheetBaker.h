#pragma once

// Draws the sprite sheets of the catalogue and writes them as PNG files, several at once.

#include "tools/media/Media_SheetCatalogue.h"
#include "tools/media/Media_Surface.h"

#include <string>
#include <vector>

namespace Media {

class Typefaces;

// The whole sheet, every frame in its cell; null when cairo cannot make the surface.
[[nodiscard]] Surface RenderSheet(const SheetPlan& sheet, const Typefaces& type);

// The threads the tool may use: the processors this process may run on.
[[nodiscard]] int UsableProcessors();

// Writes folder/<name>.png for every sheet on up to `threads` threads. False, with the first reason, on failure.
[[nodiscard]] bool BakeSheets(const std::vector<SheetPlan>& sheets, const Typefaces& type, const std::string& folder,
                              int threads, std::string& error);

}  // namespace Media
