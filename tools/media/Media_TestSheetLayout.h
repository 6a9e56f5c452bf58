#pragma once

// The labelled test sheet: a grid of square cells, frame i in column i mod Columns, row i div Columns from the
// top-left corner as a person views the image, each filled with its own colour and labelled with its number. The
// sprite tests read cell colours back from the screen; the sprite benchmark animates through the frames.

#include "tools/media/Media_SheetCell.h"

namespace Media::TestSheet {

constexpr const char* FileName = "TestSheet.png";
constexpr int Columns = 4;
constexpr int Rows = 4;
constexpr int CellPixels = 64;
constexpr int FrameCount = Columns * Rows;
// The label stays inside this much of the cell's centre, so the cell's colour shows in a margin all round.
constexpr int LabelMarginPixels = 12;

using CellColour = SheetCellColour;

// Distinct, light enough for a black label.
constexpr CellColour Colours[FrameCount] = {{240, 96, 96},   {240, 168, 96},  {232, 232, 96},  {160, 232, 96},
                                            {96, 232, 128},  {96, 232, 216},  {96, 176, 240},  {112, 120, 240},
                                            {176, 112, 240}, {232, 112, 224}, {240, 112, 160}, {200, 200, 200},
                                            {160, 128, 96},  {128, 160, 96},  {96, 144, 160},  {144, 96, 160}};

}  // namespace Media::TestSheet
