#pragma once

// What the sheet layouts share: the colour of one cell.

#include <cstdint>

namespace Media {

struct SheetCellColour {
    uint8_t r, g, b;
};

}  // namespace Media
