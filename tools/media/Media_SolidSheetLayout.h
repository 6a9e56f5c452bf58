#pragma once

// The solid sheet: a grid of plain cells without labels, frame i in column i mod Columns, row i div Columns
// from the top-left corner, each one colour throughout. Its sides are not powers of two, so that it loads on
// every texture path; tests read its colours back from the screen and cut it into animations of their own.

#include "tools/media/Media_SheetCell.h"

namespace Media::SolidSheet {

constexpr const char* FileName = "SolidSheet.png";
constexpr int Columns = 3;
constexpr int Rows = 2;
constexpr int CellPixels = 20;
constexpr int FrameCount = Columns * Rows;

using CellColour = SheetCellColour;

// Saturated and far apart, so that a blend or a wrong cell is never mistaken for the right one.
constexpr CellColour Colours[FrameCount] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                            {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

}  // namespace Media::SolidSheet
