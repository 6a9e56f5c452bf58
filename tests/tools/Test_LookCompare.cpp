// zan_look's pictures and their comparison (tools/look): PNG files read back as written and refused when bad, the
// reduction to the references' size, and the comparison on a committed reference, stage 1's HUD with a key held:
// the same picture and scattered noise along its edges pass, while a HUD text moved by 10 pixels or recoloured
// fails, in the tiles where it changed; and the listing of a play's shots against the references.

#include "tools/look/Look_Compare.h"
#include "tools/look/Look_Picture.h"
#include "tools/look/Look_Shots.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Look::Picture;
using Look::Rgb;

constexpr int ShotWidth = 1024, ShotHeight = 768;

// A folder of the test's own, removed at its end.
class LookFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zan_look_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string Path(const std::string& relative) const
    {
        const fs::path path = fs::path(root) / relative;
        fs::create_directories(path.parent_path());
        return path.string();
    }
    void Write(const Picture& picture, const std::string& relative) const
    {
        std::string error;
        ASSERT_TRUE(Look::WritePng(picture, Path(relative), error)) << error;
    }

    std::string root;
};

bool Same(const Picture& a, const Picture& b)
{
    return a.width == b.width && a.height == b.height &&
           std::equal(a.pixels.begin(), a.pixels.end(), b.pixels.begin(),
                      [](const Rgb& p, const Rgb& q) { return p.r == q.r && p.g == q.g && p.b == q.b; });
}

// ---- Pictures ----

using LookPicture = LookFolder;

TEST_F(LookPicture, ReadsWhatItWritesAndReducesByBlockMeans)
{
    Picture picture(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            picture.At(x, y) = Rgb{std::uint8_t(x * 60), std::uint8_t(y * 200), std::uint8_t(x + y)};
    Write(picture, "rows.png");
    Picture read;
    std::string error;
    ASSERT_TRUE(Look::ReadPng(Path("rows.png"), read, error)) << error;
    EXPECT_TRUE(Same(read, picture));  // rows top first, both ways

    const Picture reduced = Look::Reduce(picture, 2);
    ASSERT_EQ(reduced.width, 2);
    ASSERT_EQ(reduced.height, 1);
    // (0 + 60 + 0 + 60) / 4, (0 + 0 + 200 + 200) / 4, (0 + 1 + 1 + 2) / 4; then (120 + 180 + ...) / 4, rounded
    EXPECT_EQ(reduced.At(0, 0).r, 30);
    EXPECT_EQ(reduced.At(0, 0).g, 100);
    EXPECT_EQ(reduced.At(0, 0).b, 1);
    EXPECT_EQ(reduced.At(1, 0).r, 150);
    EXPECT_EQ(reduced.At(1, 0).b, 3);              // (2 + 3 + 3 + 4) / 4
    EXPECT_EQ(Look::Reduce(picture, 3).width, 0);  // 4 x 2 is no multiple of 3
    EXPECT_EQ(Look::Reduce(picture, 0).width, 0);
}

// The PNG signature and an IHDR chunk (8-bit RGB) claiming the given size, with its CRC right.
std::vector<std::uint8_t> PngHeader(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    std::vector<std::uint8_t> chunk = {'I', 'H', 'D', 'R'};
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.push_back(std::uint8_t(value >> shift));
    chunk.insert(chunk.end(), {8, 2, 0, 0, 0});
    const auto crc = std::uint32_t(crc32(0, chunk.data(), uInt(chunk.size())));
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(crc >> shift));
    return bytes;
}

TEST_F(LookPicture, RefusesMissingCorruptAndOversizedFilesAndKeepsThePicture)
{
    Write(Picture(64, 64, Rgb{200, 100, 50}), "whole.png");
    std::ifstream whole(Path("whole.png"), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    std::ofstream(Path("truncated.png"), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 2));
    std::ofstream(Path("text.png")) << "not a picture at all";
    const std::vector<std::uint8_t> huge = PngHeader(100000, 100000);
    std::ofstream(Path("huge.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(huge.data()), std::streamsize(huge.size()));

    for (const char* name : {"missing.png", "truncated.png", "text.png", "huge.png"}) {
        SCOPED_TRACE(name);
        Picture picture(2, 2, Rgb{1, 2, 3});
        std::string error;
        EXPECT_FALSE(Look::ReadPng(Path(name), picture, error));
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_TRUE(Same(picture, Picture(2, 2, Rgb{1, 2, 3})));
    }
}

// ---- The comparison on a committed reference ----

struct Region {
    int left, top, width, height;  // shot pixels
};

// Where stage 1's HUD draws its hit-point digit and its key count ("x 1") in the shot look-stage1-key.png: the
// level places both by the window's size.
constexpr Region HitPoints{302, 32, 30, 30};
constexpr Region KeyCount{284, 94, 40, 24};

// The picture enlarged `factor` times each way: a shot whose reduction is the picture itself.
Picture Enlarged(const Picture& picture, int factor)
{
    Picture enlarged(picture.width * factor, picture.height * factor);
    for (int y = 0; y < enlarged.height; ++y)
        for (int x = 0; x < enlarged.width; ++x)
            enlarged.At(x, y) = picture.At(x / factor, y / factor);
    return enlarged;
}

Picture StageOneShot(Picture& reference)
{
    std::string error;
    EXPECT_TRUE(Look::ReadPng(std::string(ZAN_LOOK_REFERENCES) + "/look-stage1-key.png", reference, error)) << error;
    return reference.width > 0 ? Enlarged(reference, Look::ReferenceFactor) : Picture();
}

int Distance(const Rgb& a, const Rgb& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The region's pixels that stand apart from its top-left corner's colour, the panel behind the text.
std::vector<std::pair<int, int>> TextPixels(const Picture& shot, const Region& region)
{
    const Rgb panel = shot.At(region.left, region.top);
    std::vector<std::pair<int, int>> pixels;
    for (int y = region.top; y < region.top + region.height; ++y)
        for (int x = region.left; x < region.left + region.width; ++x)
            if (Distance(shot.At(x, y), panel) > Look::Tolerance().channel)
                pixels.emplace_back(x, y);
    return pixels;
}

// The region's contents drawn again (dx, dy) away; where it was, the panel shows (its own colour at the top-left
// corner), as when the text is drawn at another place.
Picture Moved(const Picture& shot, const Region& region, int dx, int dy)
{
    Picture moved = shot;
    const Rgb panel = shot.At(region.left, region.top);
    for (int y = region.top; y < region.top + region.height; ++y)
        for (int x = region.left; x < region.left + region.width; ++x)
            moved.At(x, y) = panel;
    for (int y = region.top; y < region.top + region.height; ++y)
        for (int x = region.left; x < region.left + region.width; ++x)
            moved.At(x + dx, y + dy) = shot.At(x, y);
    return moved;
}

// The text's pixels half way to strawberry red.
Picture Recoloured(const Picture& shot, const Region& region)
{
    Picture recoloured = shot;
    for (const auto& [x, y] : TextPixels(shot, region)) {
        Rgb& p = recoloured.At(x, y);
        p = Rgb{std::uint8_t((p.r + 0xe8) / 2), std::uint8_t((p.g + 0x43) / 2), std::uint8_t((p.b + 0x6a) / 2)};
    }
    return recoloured;
}

// A small deterministic scatter: true for about one in `every` of the (x, y).
bool Scattered(int x, int y, unsigned every)
{
    unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h % every == 0;
}

TEST(LookCompare, TheSameShotPassesAtTheReferencesSize)
{
    Picture reference;
    const Picture shot = StageOneShot(reference);
    ASSERT_EQ(shot.width, ShotWidth);
    ASSERT_EQ(shot.height, ShotHeight);
    const Look::Comparison comparison = Look::Compare(reference, shot);
    EXPECT_TRUE(comparison.Passes());
    EXPECT_EQ(comparison.factor, Look::ReferenceFactor);
    EXPECT_EQ(comparison.differingPixels, 0);
    EXPECT_EQ(Look::Describe(comparison), "same");

    const std::pair<int, int> otherSizes[] = {{ShotWidth - 2, ShotHeight}, {ShotWidth, ShotHeight - 2}, {2, 2}};
    for (const auto& [width, height] : otherSizes) {
        const Look::Comparison other = Look::Compare(reference, Picture(width, height));
        EXPECT_FALSE(other.comparable) << width << " x " << height;
        EXPECT_FALSE(other.Passes());
        EXPECT_NE(other.problem.find("no whole fraction"), std::string::npos) << other.problem;
    }
}

// Another machine's software GL puts a pixel a few levels apart, and now and then an edge pixel on the other side
// of the edge: both pass. (llvmpipe against softpipe on these screens: no channel more than 4 apart, no edge
// moved; one edge pixel in 50 moved leaves 3.5% of the worst tile differing here.)
TEST(LookCompare, ScatteredEdgeNoisePasses)
{
    Picture reference;
    const Picture shot = StageOneShot(reference);
    ASSERT_EQ(shot.width, ShotWidth);
    Picture noisy = shot;
    constexpr int Level = 4;  // the most llvmpipe and softpipe put a pixel of these screens apart
    constexpr int Edge = 64;  // a pixel this far from its right neighbour lies on an edge
    constexpr unsigned OneEdgePixelIn = 50;
    const auto nudge = [](std::uint8_t value, int by) { return std::uint8_t(std::clamp(value + by, 0, 255)); };
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x + 1 < shot.width; ++x) {
            Rgb& p = noisy.At(x, y);
            if (Distance(shot.At(x, y), shot.At(x + 1, y)) > Edge && Scattered(x, y, OneEdgePixelIn))
                p = shot.At(x + 1, y);
            const int by = Scattered(x, y, 2) ? Level : -Level;
            p = Rgb{nudge(p.r, by), nudge(p.g, -by), nudge(p.b, by)};
        }
    }
    const Look::Comparison comparison = Look::Compare(reference, noisy);
    EXPECT_TRUE(comparison.Passes()) << Look::Describe(comparison);
    EXPECT_GT(comparison.differingPixels, 0);  // the noise is there, and under the bound in every tile
}

struct ChangeCase {
    const char* name;
    Region region;
    int dx, dy;  // the move; 0, 0 recolours
};

void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class LookHudChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(LookHudChange, FailsInTheTilesWhereTheTextChanged)
{
    const ChangeCase& c = GetParam();
    Picture reference;
    const Picture shot = StageOneShot(reference);
    ASSERT_EQ(shot.width, ShotWidth);
    // A region without its text would prove nothing: the HUD has moved, and the region with it.
    ASSERT_GT(TextPixels(shot, c.region).size(), 40u) << "no text in the region";

    const Picture changed = c.dx != 0 || c.dy != 0 ? Moved(shot, c.region, c.dx, c.dy) : Recoloured(shot, c.region);
    const Look::Comparison comparison = Look::Compare(reference, changed);
    SCOPED_TRACE(Look::Describe(comparison));
    EXPECT_FALSE(comparison.Passes());
    EXPECT_GT(comparison.worstShare, 2 * Look::Tolerance().share);  // well over the bound, not at its edge

    // Every pixel marked lies where the text was or went, and only tiles there fail.
    const int f = comparison.factor;
    const int left = c.region.left + std::min(c.dx, 0), right = c.region.left + c.region.width + std::max(c.dx, 0);
    const int top = c.region.top + std::min(c.dy, 0), bottom = c.region.top + c.region.height + std::max(c.dy, 0);
    const Picture marked = Look::DrawDifferences(changed, comparison);
    int red = 0;
    for (int y = 0; y < marked.height; ++y) {
        for (int x = 0; x < marked.width; ++x) {
            const Rgb& p = marked.At(x, y);
            if (p.r == 230 && p.g == 0 && p.b == 0) {
                ++red;
                EXPECT_TRUE(x >= left - f && x < right + f && y >= top - f && y < bottom + f) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(red, comparison.differingPixels * f * f);
    const int side = comparison.tileSide * f;
    EXPECT_GT(comparison.worstTileX * f + side, left);
    EXPECT_LT(comparison.worstTileX * f, right);
    EXPECT_GT(comparison.worstTileY * f + side, top);
    EXPECT_LT(comparison.worstTileY * f, bottom);
}

INSTANTIATE_TEST_SUITE_P(Look, LookHudChange,
                         ::testing::Values(ChangeCase{"hit points moved right", HitPoints, 10, 0},
                                           ChangeCase{"hit points moved down", HitPoints, 0, 10},
                                           ChangeCase{"hit points recoloured", HitPoints, 0, 0},
                                           ChangeCase{"key count moved right", KeyCount, 10, 0},
                                           ChangeCase{"key count moved up", KeyCount, 0, -10},
                                           ChangeCase{"key count recoloured", KeyCount, 0, 0}),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// ---- The screens' border ----

struct EdgeCase {
    const char* name;
    int column;    // the x of a column painted the clear colour, -1 for none
    int row;       // the y of a row painted, -1 for none
    int every;     // of the painted pixels, every n-th keeps the art (a sprite over the gap), 0 for none
    int expected;  // the longest run
};

// A screen whose art stops a pixel short of an edge shows the clear colour along it, broken only where a sprite
// stands over the gap; the art's own pixels of that grey never run that long.
TEST(LookEdges, TheClearColourAlongAnEdgeIsFoundEvenWhereSpritesBreakIt)
{
    Picture reference;
    const Picture shot = StageOneShot(reference);
    ASSERT_EQ(shot.width, ShotWidth);
    const Rgb clear = Look::ClearColour();
    EXPECT_EQ(clear.r, 64);
    const EdgeCase cases[] = {
        {"the screen as it is", -1, -1, 0, 0},
        {"left column", 0, -1, 0, ShotHeight},
        {"right column under sprites", ShotWidth - 1, -1, 100, 99},
        {"bottom row", -1, ShotHeight - 1, 0, ShotWidth},
        {"a column one pixel in", 1, -1, 0, 1},  // only its ends lie on the top and bottom edges
        {"scattered grey on the top row", -1, 0, Look::UncoveredEdgeRun, Look::UncoveredEdgeRun - 1},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Picture framed = shot;
        for (int i = 0; c.column >= 0 && i < ShotHeight; ++i)
            if (c.every == 0 || (i + 1) % c.every != 0)
                framed.At(c.column, i) = clear;
        for (int i = 0; c.row >= 0 && i < ShotWidth; ++i)
            if (c.every == 0 || (i + 1) % c.every != 0)
                framed.At(i, c.row) = clear;
        EXPECT_EQ(Look::LongestEdgeRun(framed, clear), c.expected);
    }
    EXPECT_EQ(Look::LongestEdgeRun(Picture(), clear), 0);
}

// ---- A play's shots against the references ----

using LookShots = LookFolder;

TEST_F(LookShots, PairsShotsWithReferencesAndRefusesAShotTakenTwice)
{
    const Picture shot(8, 8, Rgb{10, 20, 30});
    Write(Look::Reduce(shot, Look::ReferenceFactor), "references/look-same.png");
    Write(Look::Reduce(Picture(8, 8, Rgb{200, 20, 30}), Look::ReferenceFactor), "references/look-changed.png");
    Write(Picture(4, 4), "references/look-gone.png");
    Write(shot, "play/look-same.png");
    Write(shot, "play/look-changed.png");
    Write(shot, "play/look-new.png");
    Write(shot, "play/look-changed.differences.png");  // a difference picture is no shot
    Write(shot, "play/other.png");                     // nor is a picture without the prefix

    std::vector<Look::ShotEntry> entries;
    std::string error;
    ASSERT_TRUE(Look::ListShots(Path("references"), {Path("play")}, true, entries, error)) << error;
    std::vector<std::string> outcomes;
    for (const Look::ShotEntry& entry : entries) {
        const Look::Checked checked = Look::Check(entry);
        outcomes.push_back(entry.name + " " + (checked.Passes() ? "passes" : "fails") + ": " + checked.outcome);
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{
                            "look-changed.png fails: DIFFERS: 16 pixels differ, 1 tiles over the bound, worst tile "
                            "100.0% at (0, 0)",
                            "look-gone.png fails: no play takes this shot any more",
                            "look-new.png fails: new: no reference yet",
                            "look-same.png passes: same",
                        }));
    EXPECT_EQ(Look::DifferencesPath(Path("play/look-changed.png")), Path("play/look-changed.differences.png"));

    ASSERT_TRUE(Look::ListShots(Path("references"), {Path("play")}, false, entries, error)) << error;
    EXPECT_EQ(entries.size(), 3u);  // the gone reference is listed only when asked for

    // A shot whose edge shows the clear colour fails though its reference shows the same, and is no reason to
    // write that reference anew.
    Picture wide(Look::UncoveredEdgeRun * 2, 8, Rgb{10, 20, 30});
    for (int x = 0; x < wide.width; ++x)
        wide.At(x, 0) = Look::ClearColour();
    Write(Look::Reduce(wide, Look::ReferenceFactor), "framed references/look-framed.png");
    Write(wide, "framed play/look-framed.png");
    ASSERT_TRUE(Look::ListShots(Path("framed references"), {Path("framed play")}, false, entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    const Look::Checked checked = Look::Check(entries[0]);
    EXPECT_TRUE(checked.MatchesReference());
    EXPECT_FALSE(checked.Passes());
    EXPECT_EQ(checked.outcome, "same; UNCOVERED EDGE: 16 pixels in a row along an edge show the clear colour");

    Write(shot, "other play/look-same.png");
    EXPECT_FALSE(Look::ListShots(Path("references"), {Path("play"), Path("other play")}, false, entries, error));
    EXPECT_NE(error.find("look-same.png is shot twice"), std::string::npos) << error;
    EXPECT_FALSE(Look::ListShots(Path("references"), {Path("no such play")}, false, entries, error));
}

// A second screen's references hold only what it shows differently: a shot without its own is compared with the
// base's, and an update keeps an own picture only where the base's does not match.
TEST_F(LookShots, ASecondScreenKeepsOnlyThePicturesItShowsDifferently)
{
    const Picture shot(8, 8, Rgb{10, 20, 30});
    const Picture other(8, 8, Rgb{200, 20, 30});
    const Picture reducedShot = Look::Reduce(shot, Look::ReferenceFactor);
    const Picture reducedOther = Look::Reduce(other, Look::ReferenceFactor);
    Write(reducedShot, "base/look-as-base.png");           // the screen shows what the first one shows
    Write(reducedOther, "base/look-own.png");              // it shows this one differently ...
    Write(reducedShot, "screen/look-own.png");             // ... and has its own picture of it
    Write(reducedOther, "base/look-new-difference.png");   // differs from the base, no own picture yet
    Write(reducedShot, "base/look-own-no-longer.png");     // the base's now matches ...
    Write(reducedOther, "screen/look-own-no-longer.png");  // ... so the own picture is stale
    Write(reducedShot, "screen/look-gone.png");
    for (const char* name : {"look-as-base", "look-own", "look-new-difference", "look-own-no-longer"})
        Write(shot, std::string("play/") + name + ".png");

    std::vector<Look::ShotEntry> entries;
    std::string error;
    ASSERT_TRUE(Look::ListShots(Path("screen"), {Path("play")}, true, entries, error, Path("base"))) << error;
    std::vector<std::string> outcomes;
    for (const Look::ShotEntry& entry : entries) {
        const Look::Checked checked = Look::Check(entry);
        const Look::UpdateStep step = Look::StepFor(checked, Path("base"), false);
        const char* stepName = step == Look::UpdateStep::Write    ? "write"
                               : step == Look::UpdateStep::Remove ? "remove"
                                                                  : "keep";
        outcomes.push_back(entry.name + (entry.fromBase ? " base " : " own ") +
                           (checked.Passes() ? "passes " : "fails ") + stepName);
        EXPECT_EQ(entry.own, Path("screen/" + entry.name));
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{
                            "look-as-base.png base passes keep",
                            "look-gone.png own fails remove",
                            "look-new-difference.png base fails write",
                            "look-own-no-longer.png own fails remove",
                            "look-own.png own passes keep",
                        }));
}

}  // namespace
