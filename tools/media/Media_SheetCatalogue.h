#pragma once

// Every sprite sheet the game names, as the media tool bakes it. The content rows of all layers and the play
// layers' animation catalogue name sheets with their grids; the collision-actor table gives every sheet name its
// frame size (the frame holds the actor's bounding rectangle centred on the sprite's origin: twice the
// rectangle's larger extent each way) and names some sheets neither uses, which get one row of as many cells as
// the actor's animation has frames, so the game never meets a missing sheet.

#include "tools/media/Media_SheetArt.h"

#include <string>
#include <vector>

namespace Media {

struct SheetPlan {
    std::string name;
    int columns = 1;
    int rows = 1;
    int frameCount = 1;  // frames that play; cells beyond them stay empty
    int frameWidth = 0;  // pixels
    int frameHeight = 0;
    Box figure;  // the actor's rectangle in a cell, origin at the cell's centre, y down
    const SheetArt* art = nullptr;

    [[nodiscard]] int Width() const { return columns * frameWidth; }
    [[nodiscard]] int Height() const { return rows * frameHeight; }
};

// Every sheet once, sorted by name. False, with the reason, when two rows cut one sheet differently, a row asks
// for more frames than its grid has, a sheet has no actor to size it or no drawing.
[[nodiscard]] bool BuildSheetCatalogue(std::vector<SheetPlan>& sheets, std::string& error);

}  // namespace Media
