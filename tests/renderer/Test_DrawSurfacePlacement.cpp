// Clipping of a queued surface drawing: the source stays inside the surface and moves by what each clipped
// side cut, also when both sides are clipped or the drawing is mirrored.

#include "renderer/Renderer_DrawSurfaceCommand.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* name;
    int32_t x, y, left, top, width, height;
    bool mirrorH, mirrorV;
    Renderer::DrawSurfaceCommand::Placement expected;
};

class DrawSurfacePlacement : public ::testing::TestWithParam<PlacementCase> {};

// Surface 16 × 8, viewport 100 × 50.
TEST_P(DrawSurfacePlacement, ClipsAgainstSurfaceAndViewport)
{
    const PlacementCase& c = GetParam();
    SCOPED_TRACE(c.name);
    const Renderer::DrawSurfaceCommand command(nullptr, c.x, c.y, c.left, c.top, c.width, c.height, c.mirrorH,
                                               c.mirrorV);
    const Renderer::DrawSurfaceCommand::Placement p = command.Place(16, 8, 100, 50);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
    if (p.width == 0 || p.height == 0)
        return;
    EXPECT_EQ(p.rasterX, c.expected.rasterX);
    EXPECT_EQ(p.rasterY, c.expected.rasterY);
    EXPECT_EQ(p.skipPixels, c.expected.skipPixels);
    EXPECT_EQ(p.skipRows, c.expected.skipRows);
    EXPECT_EQ(p.zoomX, c.expected.zoomX);
    EXPECT_EQ(p.zoomY, c.expected.zoomY);
}

using P = Renderer::DrawSurfaceCommand::Placement;

// A drawing at the window's corner cut only on its right and top: the source keeps its origin (nothing was cut
// on the left or bottom), and one cut on every side moves by the left and bottom cuts only.
TEST(DrawSurfacePlacementSides, OnlyCutsOnTheLeadingSidesMoveTheSource)
{
    const Renderer::DrawSurfaceCommand corner(nullptr, 0, 0, 0, 0, 16, 8, false, false);
    P p = corner.Place(16, 8, 10, 5);
    EXPECT_EQ(p.width, 10);
    EXPECT_EQ(p.height, 5);
    EXPECT_EQ(p.skipPixels, 0);
    EXPECT_EQ(p.skipRows, 0);

    const Renderer::DrawSurfaceCommand both(nullptr, -2, -1, 0, 0, 16, 8, false, false);
    p = both.Place(16, 8, 10, 5);
    EXPECT_EQ(p.width, 10);
    EXPECT_EQ(p.height, 5);
    EXPECT_EQ(p.skipPixels, 2);
    EXPECT_EQ(p.skipRows, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, DrawSurfacePlacement,
    ::testing::Values(
        PlacementCase{"inside", 10, 10, 0, 0, 16, 8, false, false, P{10, 10, 0, 0, 16, 8, 1, 1}},
        PlacementCase{"source cut to the surface", 10, 10, 4, 2, 100, 100, false, false, P{10, 10, 4, 2, 12, 6, 1, 1}},
        PlacementCase{"clipped left and bottom", -3, -2, 0, 0, 16, 8, false, false, P{0, 0, 3, 2, 13, 6, 1, 1}},
        PlacementCase{"clipped right and top", 90, 45, 0, 0, 16, 8, false, false, P{90, 45, 0, 0, 10, 5, 1, 1}},
        PlacementCase{"mirrored, clipped right", 90, 0, 0, 0, 16, 8, true, false, P{100, 0, 6, 0, 10, 8, -1, 1}},
        PlacementCase{"mirrored, clipped left", -4, 0, 0, 0, 16, 8, true, false, P{12, 0, 0, 0, 12, 8, -1, 1}},
        PlacementCase{"mirrored vertically", 0, 45, 0, 0, 16, 8, false, true, P{0, 50, 0, 3, 16, 5, 1, -1}},
        PlacementCase{"negative source offset", 0, 0, -5, -5, 4, 4, false, false, P{0, 0, 0, 0, 4, 4, 1, 1}},
        PlacementCase{"source beyond the surface", 0, 0, 20, 0, 4, 4, false, false, P{}},
        PlacementCase{"outside the viewport", 200, 0, 0, 0, 16, 8, false, false, P{}},
        PlacementCase{"huge values", 2147483000, 0, 0, 0, 2147483647, 8, false, false, P{}},
        PlacementCase{"empty", 0, 0, 0, 0, 0, 8, false, false, P{}}));

}  // namespace
