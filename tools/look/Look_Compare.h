#pragma once
// The comparison of a shot with its reference, made to pass the noise of another machine's software GL (a few
// pixels along edges come out a shade apart) and to fail a change a player would see (a text moved or recoloured,
// a picture missing or in the wrong place).
//
// The shot is first reduced to the reference's size (references are stored at a whole fraction of the shot's
// size, each pixel the mean of its block). A pixel differs when one of its channels is more than
// Tolerance::channel apart; the picture is covered with square tiles, each overlapping its neighbours by half, and
// it passes when no tile has more than Tolerance::share of its pixels differing: scattered edge noise stays under
// that share in every tile, while a moved or recoloured shape fills the tiles it covers with differences.

#include "tools/look/Look_Picture.h"

#include <string>
#include <vector>

namespace Look {

struct Tolerance {
    // 0..255. llvmpipe and softpipe put no channel of these screens more than 4 apart; a near-white text on the
    // cream HUD panel stands only 15 to 40 apart from it (less where the reduction blends its thin strokes), and a
    // larger bound lets such a text move unseen.
    int channel = 16;
    // Pixels per side of a tile at the reference's size: 32 at the shot's.
    int tile = 16;
    // Of a tile's pixels. A HUD digit moved by 10 pixels, or recoloured, leaves 14% or more of a tile differing;
    // one edge pixel in 50 put on the other side of its edge leaves under 4%.
    double share = 0.06;
};

struct Comparison {
    bool comparable = false;  // false when the sizes cannot be matched (`problem` says why)
    std::string problem;
    int factor = 1;  // the shot's size over the reference's
    int differingPixels = 0;
    int failingTiles = 0;
    double worstShare = 0.0;             // the largest share of differing pixels in one tile
    int worstTileX = 0, worstTileY = 0;  // that tile's top left, in reference pixels
    std::vector<bool> differs;           // per reference pixel, rows top first
    std::vector<bool> failing;           // per tile, rows top first
    int tilesAcross = 0, tilesDown = 0;
    int tileSide = 0, tileStep = 0;  // in reference pixels

    [[nodiscard]] bool Passes() const { return comparable && failingTiles == 0; }
};

[[nodiscard]] Comparison Compare(const Picture& reference, const Picture& shot, const Tolerance& tolerance = {});

// One line on the comparison: "same" (no pixel beyond the channel bound), "passes: ..." or "DIFFERS: ..." with
// the count of differing pixels and failing tiles and where the worst tile lies, in shot pixels.
[[nodiscard]] std::string Describe(const Comparison& comparison);

// The longest run of pixels of exactly `colour`, one after another along one of the picture's four edges; 0 for an
// empty picture. A screen whose art leaves its border uncovered shows the clear colour there, an edge long.
[[nodiscard]] int LongestEdgeRun(const Picture& picture, const Rgb& colour);

// The shot greyed and faded, its differing pixels in red and its failing tiles framed, at the shot's size: what a
// person looks at to see what changed.
[[nodiscard]] Picture DrawDifferences(const Picture& shot, const Comparison& comparison);

}  // namespace Look
