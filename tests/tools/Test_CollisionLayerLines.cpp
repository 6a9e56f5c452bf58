// The lines the media tool writes into a layer's collision file, derived from its rows: nothing outside a stage's
// play layer or before its rows place terrain; the bounds, the safety line under the lowest terrain and support
// under a falling object that rests on nothing placed; and the file's text reads back through the engine's parser.

#include "framework/Zantra_CollisionLayerFile.h"
#include "tools/media/Media_CollisionLayers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ContentRows::ObjectRow;
using ContentRows::SpriteRow;

constexpr ContentRows::AnimationRow FloorLook[] = {{"floor", 1, 1, {}}};
constexpr ContentRows::AnimationRow PuddingLook[] = {{"puddingAlive", 1, 1, {}}};

const LevelTable::LevelRow& Stage1 = LevelTable::Levels[4];

// Two floors (actor 48: 326 x 70) with a gap between x 163 and 837, a pudding above the gap, one on the left
// floor and one standing on the right floor as a placed pudding stands, its rectangle 15 units deep in the floor's.
constexpr ObjectRow Stage[] = {
    SpriteRow("levelObject", "Zantra::Sprite", FloorLook, {0, 0}).Actor(48),
    SpriteRow("levelObject", "Zantra::Sprite", FloorLook, {1000, 0}).Actor(48),
    SpriteRow("puddingEnemy", "puddingEnemy", PuddingLook, {500, 300}).Actor(58).Mass(5).Gravity(9.8f),
    SpriteRow("puddingEnemy", "puddingEnemy", PuddingLook, {0, 85}).Actor(58).Mass(5).Gravity(9.8f),
    SpriteRow("puddingEnemy", "puddingEnemy", PuddingLook, {1000, 70}).Actor(58).Mass(5).Gravity(9.8f),
    SpriteRow("chocoKeyMaster", "chocoKeyClass", PuddingLook, {500, 900}).Actor(58).Mass(1).Gravity(9.8f).Hidden(),
};

TEST(CollisionLayerLines, OnlyAStagePlayLayerWithTerrainGetsLines)
{
    const LevelContent::Rows rows(Stage);
    EXPECT_TRUE(Media::DeriveLayerLines(LevelTable::Levels[0], LevelTable::PlayLayer, rows).empty());
    EXPECT_TRUE(Media::DeriveLayerLines(Stage1, LevelTable::HudLayer, rows).empty());
    EXPECT_TRUE(Media::DeriveLayerLines(Stage1, LevelTable::PlayLayer, LevelContent::Rows{}).empty());
    constexpr ObjectRow OnlyPuddings[] = {Stage[2], Stage[3], Stage[4]};
    EXPECT_TRUE(Media::DeriveLayerLines(Stage1, LevelTable::PlayLayer, LevelContent::Rows(OnlyPuddings)).empty());
}

TEST(CollisionLayerLines, AStageGetsItsBoundsASafetyLineAndSupportUnderWhatWouldFallIntoNothing)
{
    const std::vector<Media::StaticLine> lines =
        Media::DeriveLayerLines(Stage1, LevelTable::PlayLayer, LevelContent::Rows(Stage));
    ASSERT_EQ(lines.size(), 4u);
    const float top = Stage1.playGrid.y + float(Stage1.playGrid.height) - 1.0f;
    const float safety = -35.0f - 250.0f;
    // Left and right bounds, from the grid's top down to the safety line.
    EXPECT_FLOAT_EQ(lines[0].x1, -163.0f);
    EXPECT_FLOAT_EQ(lines[0].x2, -163.0f);
    EXPECT_FLOAT_EQ(lines[0].y1, top);
    EXPECT_FLOAT_EQ(lines[0].y2, safety);
    EXPECT_FLOAT_EQ(lines[1].x1, 1163.0f);
    EXPECT_FLOAT_EQ(lines[1].y2, top);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lines[i].userId, Media::LineKind::Edge);
        EXPECT_EQ(lines[i].z, 0);
    }
    // The hazard under everything, tested only by the hero and its shots.
    EXPECT_FLOAT_EQ(lines[2].x1, -163.0f);
    EXPECT_FLOAT_EQ(lines[2].x2, 1163.0f);
    EXPECT_FLOAT_EQ(lines[2].y1, safety);
    EXPECT_FLOAT_EQ(lines[2].y2, safety);
    EXPECT_EQ(lines[2].userId, Media::LineKind::Hazard);
    EXPECT_EQ(lines[2].z, Media::LineKind::HazardGroup);
    // Support under the pudding over the gap (actor 58: 140 x 100); those on the floors and the hidden master
    // need none.
    EXPECT_FLOAT_EQ(lines[3].x1, 430.0f);
    EXPECT_FLOAT_EQ(lines[3].x2, 570.0f);
    EXPECT_FLOAT_EQ(lines[3].y1, 250.0f);
    EXPECT_FLOAT_EQ(lines[3].y2, 250.0f);
    EXPECT_EQ(lines[3].userId, Media::LineKind::Walkable);
}

TEST(CollisionLayerLines, TheSafetyLineStaysInsideTheGrid)
{
    constexpr ObjectRow Deep[] = {SpriteRow("levelObject", "Zantra::Sprite", FloorLook, {0, -800}).Actor(48)};
    const std::vector<Media::StaticLine> lines =
        Media::DeriveLayerLines(Stage1, LevelTable::PlayLayer, LevelContent::Rows(Deep));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[2].y1, Stage1.playGrid.y + 1.0f);
}

// The last stage from its own rows: bounded by the west end's floor and the east walls, the safety line held at
// the grid's bottom (the pit's walls reach below the drop), and the pudding asleep in the pit held up.
TEST(CollisionLayerLines, TheLastStageIsBoundedByItsEndsAndHoldsUpThePuddingInItsPit)
{
    const LevelTable::LevelRow& stage5 = LevelTable::Levels[8];
    const std::vector<Media::StaticLine> lines = Media::LayerLines(8, LevelTable::PlayLayer);
    ASSERT_EQ(lines.size(), 4u);
    const float bottom = stage5.playGrid.y + 1.0f;
    EXPECT_FLOAT_EQ(lines[0].x1, -652.0f - 163.0f);
    EXPECT_FLOAT_EQ(lines[0].y2, bottom);
    EXPECT_FLOAT_EQ(lines[1].x1, 7564.0f + 35.0f);
    EXPECT_FLOAT_EQ(lines[2].y1, bottom);
    EXPECT_EQ(lines[2].userId, Media::LineKind::Hazard);
    // "puddingEnemy" at (6909, -564), actor 75: 140 x 100.
    EXPECT_FLOAT_EQ(lines[3].x1, 6909.0f - 70.0f);
    EXPECT_FLOAT_EQ(lines[3].x2, 6909.0f + 70.0f);
    EXPECT_FLOAT_EQ(lines[3].y1, -564.0f - 50.0f);
    EXPECT_EQ(lines[3].userId, Media::LineKind::Walkable);
    EXPECT_TRUE(Media::LayerLines(8, LevelTable::CameraLayer).empty());
}

TEST(CollisionLayerLines, TheFileTextReadsBackThroughTheEngineParser)
{
    const std::vector<Media::StaticLine> lines =
        Media::DeriveLayerLines(Stage1, LevelTable::PlayLayer, LevelContent::Rows(Stage));
    for (const std::vector<Media::StaticLine>& written : {lines, std::vector<Media::StaticLine>{}}) {
        const std::string text = Media::FormatCollisionLayer(written);
        Zantra::CollisionLayerFile file;
        ASSERT_TRUE(file.Parse(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) << text;
        ASSERT_EQ(file.segments.size(), written.size());
        EXPECT_TRUE(file.circles.empty());
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_FLOAT_EQ(file.segments[i].a.x, written[i].x1);
            EXPECT_FLOAT_EQ(file.segments[i].a.y, written[i].y1);
            EXPECT_FLOAT_EQ(file.segments[i].b.x, written[i].x2);
            EXPECT_FLOAT_EQ(file.segments[i].b.y, written[i].y2);
            EXPECT_EQ(file.segments[i].z, written[i].z);
            EXPECT_EQ(file.segments[i].userId, written[i].userId);
        }
    }
}

}  // namespace
