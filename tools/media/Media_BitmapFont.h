#pragma once

// Bakes a bitmap font for the engine from a TrueType file: the metrics file Name.fbf and the square glyph page
// Name.png, ten cells to a row from the top-left corner, character 32 + i in cell i.
//
// How the metrics are filled, so that the engine's layout draws each glyph at its pen position and its measure
// gives the box of the ink: in every cell the pen origin sits OriginPixels from the left and the baseline
// lineOffset pixels above the bottom; offsetX is the origin's column, spacing 0, width the ink's right edge from
// the pen, height the ink's height and offsetY the ink's top from the baseline (negative above it); glyphTopOffset
// is 0. The header's first value is the pixel height the font was rendered at.
//
// The letters are white, so a text's colour tints them, inside a dark outline that keeps them readable over any
// picture: over pale clouds and cream panels as over the night sky. The outline is part of the ink: the measure
// holds it, and each letter's advance grows by half of it.

#include <string>

namespace Media {

struct FontRecipe {
    const char* name;          // the font's name: its folder and its files' base name
    const char* trueTypeFile;  // below the TrueType folder
    float pixelHeight;
    float outlinePixels;      // the dark edge round every letter; 0 for none
    const char* displayName;  // stored in the metrics file, which nobody reads back
    // Every texel wholly letter, outline or clear, for a font drawn magnified: linear filtering then blends only
    // across a texel's border, where an anti-aliased edge spreads over the edge texels' whole width.
    bool hardEdges = false;
};

// Writes outputFolder/Name/Name.fbf and .png. False, with the reason, on any failure.
[[nodiscard]] bool BakeFont(const FontRecipe& recipe, const std::string& trueTypeFolder,
                            const std::string& outputFolder, std::string& error);

}  // namespace Media
