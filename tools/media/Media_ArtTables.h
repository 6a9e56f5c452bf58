#pragma once

// The sheet drawings of each art file, gathered by Media_SheetArt.cpp.

#include "tools/media/Media_SheetArt.h"

#include <vector>

namespace Media {

const std::vector<SheetArt>& StageSheetArt();    // characters, things and terrain of the stages
const std::vector<SheetArt>& HintSheetArt();     // the tutorial thought bubbles
const std::vector<SheetArt>& ScreenSheetArt();   // buttons, panels, widgets, cursors, HUD and covers
const std::vector<SheetArt>& PictureSheetArt();  // backdrops, the map, logos, story and ending pictures

}  // namespace Media
