// The GUI's rectangle arithmetic: intersection, containment, texture-preserving clipping and the saved forms.

#include "gui/Gui_Rectangle.h"

#include "core/Core_MemoryFile.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using GUI::NRectangle;
using GUI::TRectangle;

TEST(GuiRectangles, IntersectionCountsOnlyOverlapsOfAtLeastOnePixel)
{
    struct Case {
        const char* name;
        NRectangle a, b;
        bool overlaps;
        NRectangle expected;
    };
    // The output is filled in whether or not the pair overlaps: left is the larger left and right
    // the smaller right, so the apart pair gives 30 and 10, a width of -20. One pixel is the least
    // that counts: the pair at 9 leaves 10 - 9 = 1 and passes, the pair at 10 leaves 0.
    const Case cases[] = {
        {"inside", {0, 0, 100, 100}, {10, 20, 30, 40}, true, {10, 20, 30, 40}},
        {"corner overlap", {0, 0, 50, 50}, {40, 30, 50, 50}, true, {40, 30, 10, 20}},
        {"touching edge", {0, 0, 10, 10}, {10, 0, 10, 10}, false, {10, 0, 0, 10}},
        {"one pixel", {0, 0, 10, 10}, {9, 0, 10, 10}, true, {9, 0, 1, 10}},
        {"apart", {0, 0, 10, 10}, {30, 0, 10, 10}, false, {30, 0, -20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NRectangle out;
        EXPECT_EQ(GUI::IntersectRectangles(out, c.a, c.b), c.overlaps);
        EXPECT_FALSE(out.IsDifferent(c.expected))
            << out.GetLeft() << " " << out.GetBottom() << " " << out.GetWidth() << " " << out.GetHeight();
    }
}

TEST(GuiRectangles, InsideIncludesAllFourEdges)
{
    // The far edges are 10 + 30 = 40 and 20 + 40 = 60, and points on them count as inside.
    const NRectangle r(10, 20, 30, 40);
    EXPECT_TRUE(r.IsInside(10, 20));
    EXPECT_TRUE(r.IsInside(40, 60));
    EXPECT_TRUE(r.IsInside(10, 60));
    EXPECT_TRUE(r.IsInside(40, 20));
    EXPECT_FALSE(r.IsInside(9.99f, 30));
    EXPECT_FALSE(r.IsInside(20, 60.01f));
}

// Corners run from bottom left (0) through bottom right (1) and top right (2) to top left (3): a
// cut on the left moves 0 and 3, a cut at the top moves 2 and 3.
void ExpectTexCoord(const TRectangle& r, int corner, float u, float v)
{
    SCOPED_TRACE(corner);
    EXPECT_FLOAT_EQ(r.GetTexCoord(corner).x, u);
    EXPECT_FLOAT_EQ(r.GetTexCoord(corner).y, v);
}

TEST(GuiRectangles, ClippingCutsTheTextureInProportionWithoutSqueezing)
{
    TRectangle out;
    // Only the left edge cuts: 8 of 32 pixels go, so u starts at 8 / 32 = 0.25 of the default 0 to
    // 1 span.
    ASSERT_TRUE(GUI::ClipTexturedRectangle(out, TRectangle(0, 0, 32, 32), NRectangle(8, -10, 100, 100)));
    EXPECT_FALSE(out.IsDifferent(NRectangle(8, 0, 24, 32)));
    ExpectTexCoord(out, 0, 0.25f, 0.0f);
    ExpectTexCoord(out, 1, 1.0f, 0.0f);
    ExpectTexCoord(out, 2, 1.0f, 1.0f);
    ExpectTexCoord(out, 3, 0.25f, 1.0f);

    // A sub-range of a texture (a skin slice) cut on the right and at the top.
    TRectangle slice(100, 100, 40, 20);
    slice.SetTexCoord(0, {0.5f, 0.25f});
    slice.SetTexCoord(1, {0.75f, 0.25f});
    slice.SetTexCoord(2, {0.75f, 0.5f});
    slice.SetTexCoord(3, {0.5f, 0.5f});
    // Across, 30 of 40 pixels stay, so u ends at 0.5 + 0.25 × 0.75 = 0.6875. Upwards, 15 of 20
    // stay, so v ends at 0.25 + 0.25 × 0.75 = 0.4375.
    ASSERT_TRUE(GUI::ClipTexturedRectangle(out, slice, NRectangle(0, 0, 130, 115)));
    EXPECT_FALSE(out.IsDifferent(NRectangle(100, 100, 30, 15)));
    ExpectTexCoord(out, 0, 0.5f, 0.25f);
    ExpectTexCoord(out, 1, 0.6875f, 0.25f);
    ExpectTexCoord(out, 2, 0.6875f, 0.4375f);
    ExpectTexCoord(out, 3, 0.5f, 0.4375f);
}

TEST(GuiRectangles, ClippingAwayEverythingLeavesTheOutputUntouched)
{
    TRectangle out(1, 2, 3, 4);
    // The clip starts exactly where the rectangle ends, at 32. Unlike IntersectRectangles, a
    // refusal here writes nothing to the output.
    EXPECT_FALSE(GUI::ClipTexturedRectangle(out, TRectangle(0, 0, 32, 32), NRectangle(32, 0, 10, 10)));
    EXPECT_FALSE(out.IsDifferent(NRectangle(1, 2, 3, 4)));
    EXPECT_FALSE(GUI::ClipTexturedRectangle(out, TRectangle(0, 0, 0, 32), NRectangle(-10, -10, 100, 100)));
}

TEST(GuiRectangles, SavedFormsRoundTripAndRefuseShortOrNonFiniteData)
{
    Core::MemoryFile file;
    TRectangle saved(1, 2, 3, 4);
    saved.SetTexCoord(2, {0.5f, 0.75f});
    saved.Save(file);
    TRectangle loaded;
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_FALSE(loaded.IsDifferent(saved));
    ExpectTexCoord(loaded, 2, 0.5f, 0.75f);

    Core::MemoryFile nan;
    // Four floats make a whole record, so only the NaN can cause the refusal. The old values
    // survive it, so Load may not store a field before all four have passed.
    nan.WriteFloat(1);
    nan.WriteFloat(std::numeric_limits<float>::quiet_NaN());
    nan.WriteFloat(1);
    nan.WriteFloat(1);
    NRectangle kept(5, 6, 7, 8);
    EXPECT_FALSE(kept.Load(nan));
    EXPECT_FALSE(kept.IsDifferent(NRectangle(5, 6, 7, 8)));

    Core::MemoryFile shortFile;
    shortFile.WriteFloat(1);
    EXPECT_FALSE(kept.Load(shortFile));
    EXPECT_FALSE(kept.IsDifferent(NRectangle(5, 6, 7, 8)));
}

}  // namespace
