/*
 * Judges how far a shot strays from its reference and reports the result as text or as a marked-up
 * picture. Compare matches the sizes, shrinks the shot, flags the pixels beyond the channel bound
 * and passes the flags to JudgeTiles, which lays out the tile grid and records the failures.
 * Describe and DrawDifferences work from that finished Comparison, whose positions are in
 * reference pixels; both multiply by its factor to get back to shot pixels. LongestEdgeRun stands
 * apart and looks at one picture alone.
 */
#include "tools/look/Look_Compare.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Look {

namespace {

// The bound itself still counts as equal: with channel 16, values 100 and 116 match, 100 and 117
// differ.
bool PixelDiffers(const Rgb& a, const Rgb& b, int channel)
{
    return std::abs(int(a.r) - int(b.r)) > channel || std::abs(int(a.g) - int(b.g)) > channel ||
           std::abs(int(a.b) - int(b.b)) > channel;
}

// The tiles overlap by half: a change that straddles a tile border still lies mostly inside one of them, so a
// small shape weighs the same wherever it falls.
int TileStep(const Tolerance& tolerance)
{
    // A tile of one pixel would halve to a step of 0, which TilesAlong divides by.
    return std::max(1, tolerance.tile / 2);
}

// Rounds up so that the last tile reaches the far edge: a side of 100 with tiles of 16 and a step
// of 8 gives (84 + 7) / 8 + 1 = 12 tiles.
int TilesAlong(int side, const Tolerance& tolerance)
{
    const int step = TileStep(tolerance);
    return side <= tolerance.tile ? 1 : (side - tolerance.tile + step - 1) / step + 1;
}

// Counts the differing pixels of every tile from a summed-area table of the per-pixel differences.
void JudgeTiles(int width, int height, const Tolerance& tolerance, Comparison& comparison)
{
    // The extra row and column stay zero: sum(x, y) counts the differing pixels left of x and
    // above y, so tiles at the left and top edges need no special case.
    std::vector<int> sums(std::size_t(width + 1) * std::size_t(height + 1), 0);
    const auto sum = [&](int x, int y) -> int& { return sums[std::size_t(y) * std::size_t(width + 1) + x]; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            sum(x + 1, y + 1) = sum(x, y + 1) + sum(x + 1, y) - sum(x, y) +
                                (comparison.differs[std::size_t(y) * std::size_t(width) + x] ? 1 : 0);
    }
    comparison.tileSide = tolerance.tile;
    comparison.tileStep = TileStep(tolerance);
    comparison.tilesAcross = TilesAlong(width, tolerance);
    comparison.tilesDown = TilesAlong(height, tolerance);
    comparison.failing.assign(std::size_t(comparison.tilesAcross) * std::size_t(comparison.tilesDown), false);
    const int step = TileStep(tolerance);
    for (int ty = 0; ty < comparison.tilesDown; ++ty) {
        for (int tx = 0; tx < comparison.tilesAcross; ++tx) {
            // The last tile of a row or column ends at the picture's edge.
            const int left = std::max(0, std::min(tx * step, width - tolerance.tile));
            const int top = std::max(0, std::min(ty * step, height - tolerance.tile));
            const int right = std::min(width, left + tolerance.tile);
            const int bottom = std::min(height, top + tolerance.tile);
            // Four look-ups whatever the tile's size; the area above and to the left is subtracted
            // twice, so it is added back once.
            const int count = sum(right, bottom) - sum(left, bottom) - sum(right, top) + sum(left, top);
            // Divided by the pixels the tile really covers, fewer than tile x tile when the
            // picture is smaller than a tile.
            const double share = double(count) / double((right - left) * (bottom - top));
            if (share > comparison.worstShare) {
                comparison.worstShare = share;
                comparison.worstTileX = left;
                comparison.worstTileY = top;
            }
            // A share equal to the bound passes: at the defaults 15 of 256 pixels (5.9%) pass and
            // 16 (6.25%) fail.
            if (share > tolerance.share) {
                comparison.failing[std::size_t(ty) * std::size_t(comparison.tilesAcross) + tx] = true;
                ++comparison.failingTiles;
            }
        }
    }
}

}  // namespace

Comparison Compare(const Picture& reference, const Picture& shot, const Tolerance& tolerance)
{
    Comparison comparison;
    if (tolerance.tile < 1) {
        comparison.problem = "a tile needs a side of at least one pixel";
        return comparison;
    }
    // The reference's sides are tested first because the remainders divide by them. 1280 x 960
    // against 640 x 480 is accepted with factor 2; 1280 x 480 is refused, as its ratios 2 and 1
    // disagree. An empty shot leaves no remainder, and the last test refuses it.
    if (reference.width <= 0 || reference.height <= 0 || shot.width % reference.width != 0 ||
        shot.width / reference.width != shot.height / reference.height || shot.height % reference.height != 0 ||
        shot.width < reference.width) {
        comparison.problem = "the shot is " + std::to_string(shot.width) + " x " + std::to_string(shot.height) +
                             ", the reference " + std::to_string(reference.width) + " x " +
                             std::to_string(reference.height) + ": no whole fraction of the shot";
        return comparison;
    }
    comparison.factor = shot.width / reference.width;
    const Picture reduced = comparison.factor == 1 ? shot : Reduce(shot, comparison.factor);
    comparison.comparable = true;
    comparison.differs.assign(reference.pixels.size(), false);
    for (std::size_t i = 0; i < reference.pixels.size(); ++i) {
        if (PixelDiffers(reference.pixels[i], reduced.pixels[i], tolerance.channel)) {
            comparison.differs[i] = true;
            ++comparison.differingPixels;
        }
    }
    JudgeTiles(reference.width, reference.height, tolerance, comparison);
    return comparison;
}

std::string Describe(const Comparison& comparison)
{
    if (!comparison.comparable)
        return comparison.problem;
    if (comparison.differingPixels == 0)
        return "same";
    char text[160];
    std::snprintf(text, sizeof(text), "%s: %d pixels differ, %d tiles over the bound, worst tile %.1f%% at (%d, %d)",
                  comparison.Passes() ? "passes" : "DIFFERS", comparison.differingPixels, comparison.failingTiles,
                  comparison.worstShare * 100.0, comparison.worstTileX * comparison.factor,
                  comparison.worstTileY * comparison.factor);
    return text;
}

int LongestEdgeRun(const Picture& picture, const Rgb& colour)
{
    const auto same = [&colour](const Rgb& pixel) {
        return pixel.r == colour.r && pixel.g == colour.g && pixel.b == colour.b;
    };
    int longest = 0;
    // Each edge walked from one corner to the other: (x, y) = start + i * step for `count` pixels.
    const auto walk = [&](int x, int y, int stepX, int stepY, int count) {
        // The count starts afresh on each edge, so a stretch that goes round a corner is two
        // separate runs.
        int run = 0;
        for (int i = 0; i < count; ++i, x += stepX, y += stepY) {
            run = same(picture.At(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    };
    // Must come before the walks: a height of 0 would put the bottom edge in row -1.
    if (picture.width <= 0 || picture.height <= 0)
        return 0;
    walk(0, 0, 1, 0, picture.width);
    walk(0, picture.height - 1, 1, 0, picture.width);
    walk(0, 0, 0, 1, picture.height);
    walk(picture.width - 1, 0, 0, 1, picture.height);
    return longest;
}

Picture DrawDifferences(const Picture& shot, const Comparison& comparison)
{
    Picture drawn(shot.width, shot.height);
    for (std::size_t i = 0; i < shot.pixels.size(); ++i) {
        const Rgb& p = shot.pixels[i];
        // A faded grey: the red marks and frames stand out on any screen.
        const auto grey = std::uint8_t(128 + (int(p.r) * 3 + int(p.g) * 6 + int(p.b)) / 40);
        // The weights add up to 10 and the division by 40 keeps a quarter of the brightness: black
        // gives 128, white 128 + 2550 / 40 = 191.
        drawn.pixels[i] = Rgb{grey, grey, grey};
    }
    const int factor = comparison.factor;
    // Without a usable comparison the faded picture goes back unmarked. The size test keeps flags
    // made for a shot of another size from being indexed out of range.
    if (!comparison.comparable || shot.width % factor != 0 || shot.height % factor != 0 ||
        comparison.differs.size() != std::size_t(shot.width / factor) * std::size_t(shot.height / factor))
        return drawn;
    const Rgb frame{255, 0, 255};
    const int step = comparison.tileStep * factor;
    const int side = comparison.tileSide * factor;
    for (int ty = 0; ty < comparison.tilesDown; ++ty) {
        for (int tx = 0; tx < comparison.tilesAcross; ++tx) {
            if (!comparison.failing[std::size_t(ty) * std::size_t(comparison.tilesAcross) + tx])
                continue;
            // The same clamping as in JudgeTiles, scaled by the factor, so a frame surrounds the
            // very tile that was judged: with a reference 100 pixels wide at factor 2, tile 11
            // starts at min(176, 168) = 168, twice the judged 84.
            const int left = std::max(0, std::min(tx * step, shot.width - side));
            const int top = std::max(0, std::min(ty * step, shot.height - side));
            const int right = std::min(shot.width, left + side) - 1;
            const int bottom = std::min(shot.height, top + side) - 1;
            for (int x = left; x <= right; ++x) {
                drawn.At(x, top) = frame;
                drawn.At(x, bottom) = frame;
            }
            for (int y = top; y <= bottom; ++y) {
                drawn.At(left, y) = frame;
                drawn.At(right, y) = frame;
            }
        }
    }
    // The marks go over the frames: a frame shows where to look, the marks what changed.
    const int width = shot.width / factor;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            // Each flag covers a factor x factor block: at factor 2, shot pixel (169, 5) takes the
            // flag of reference pixel (84, 2).
            if (comparison.differs[std::size_t(y / factor) * std::size_t(width) + std::size_t(x / factor)])
                drawn.At(x, y) = Rgb{230, 0, 0};
        }
    }
    return drawn;
}

}  // namespace Look
