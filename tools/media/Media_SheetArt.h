#pragma once

// The drawing of every sprite sheet the game names, by sheet name. A sheet is a grid of equal cells; its painter
// draws one frame at a time into its cell, knowing which frame of how many it draws, so animated sheets move
// (walk cycles, blinks, bobbing) and looping ones close their loop.
//
// A painter sees its cell through cairo with the origin at the cell's centre and y down, clipped to the cell. The
// figure box is the collision actor's bounding rectangle in those coordinates: the picture keeps inside it and
// leaves the rest of the cell transparent, except on backdrops, which cover their whole cell.

#include <string>

typedef struct _cairo cairo_t;

namespace Media {

class Typefaces;

struct Box {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    [[nodiscard]] double Width() const { return right - left; }
    [[nodiscard]] double Height() const { return bottom - top; }
    [[nodiscard]] double CentreX() const { return (left + right) * 0.5; }
    [[nodiscard]] double CentreY() const { return (top + bottom) * 0.5; }
};

struct Frame {
    cairo_t* cr = nullptr;
    double width = 0.0;  // the cell, pixels
    double height = 0.0;
    Box figure;
    int index = 0;  // this frame, of count
    int count = 1;
    const Typefaces* type = nullptr;

    // The phase of a looping cycle, 0 up to (not including) 1.
    [[nodiscard]] double Phase() const { return count > 0 ? double(index) / double(count) : 0.0; }
};

using Painter = void (*)(const Frame& frame);

struct SheetArt {
    const char* name;  // the sheet's file name without ".png", case as the game writes it
    Painter paint;
    bool backdrop;  // covers its whole cell
};

// The art of the named sheet; null when no drawing exists for that name.
[[nodiscard]] const SheetArt* FindSheetArt(const std::string& name);

}  // namespace Media
