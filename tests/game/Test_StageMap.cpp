// The stage-clear map on its content, frame by frame: the stamps of the stages passed, the hop, the flight that
// speeds up towards the next stage's place, the go sign on arrival, the closing cover and the next stage, or the
// ending after the last stage; the indicator's place is kept for the next visit.

#include "ScreenLevelsSupport.h"

#include "game/levels/Sugarloom_gameWinLevel.h"

#include <cmath>
#include <vector>

namespace {

using namespace ScreenTest;

void MapContent(ContentBuilder& b)
{
    b.Add(Place(1, "level1Indicator", -162, -313));
    b.Add(Place(1, "level2Indicator", 279, -61));
    b.Add(Place(1, "level3Indicator", 140, 201));
    b.Add(Place(1, "level4Indicator", -184, 215));
    b.Add(Place(1, "goIndicator", -285, 49));
    b.Add(Place(1, "clear1", -349, -44));
    b.Add(Place(1, "clear2", -155, -297));
    b.Add(Place(1, "clear3", 272, -38));
    b.Add(Place(1, "clear4", 151, 210));
    b.Add(Place(1, "playerIndicator", -379, -44).Animations(2));
    b.Add(Place(1, "fadeScreen", 0, 0));
}

class StageMapTest : public ScreenFixture {
protected:
    void StartMap(std::int32_t progress, float x, float y)
    {
        content[StageMap] = MapContent;
        Start(StageMap, [=](MyGame& shared) {
            shared.SetStageProgress(progress);
            shared.SetMapIndicatorPosition(x, y);
        });
    }
    gameWinLevel& Map() { return *dynamic_cast<gameWinLevel*>(game->GetCurrentLevel()); }
    // The levels prepared since the map started: where it leads, while it plays.
    std::vector<std::uint32_t> Prepared(const char* level = nullptr) const
    {
        std::uint32_t index = 0;
        if (level == nullptr || !screenFactory->GetLevelIndex(Core::String(level), index))
            return {};
        return {index};
    }
    static Zantra::Sprite& Indicator() { return *Sprite("playerIndicator"); }
    static std::vector<bool> Stamps()
    {
        return {Sprite("clear1")->GetVisible(), Sprite("clear2")->GetVisible(), Sprite("clear3")->GetVisible(),
                Sprite("clear4")->GetVisible()};
    }
};

TEST_F(StageMapTest, AfterTheFirstStageTheIndicatorHopsFliesFasterAndFasterAndTheSecondStageFollows)
{
    StartMap(4, MyGame::StartMapIndicatorX, MyGame::StartMapIndicatorY);
    EXPECT_EQ(screenFactory->prepared, Prepared("gameLevel2"));
    EXPECT_FALSE(Sprite("goIndicator")->GetVisible());
    EXPECT_EQ(Stamps(), std::vector<bool>({false, false, false, false}));
    ASSERT_NE(Music(), nullptr);
    EXPECT_TRUE(Music()->IsPlaying() && Music()->GetLooping());

    // The hop: up about 25 units and back, twice, in two seconds; the cover clears in the first half second.
    float highest = MyGame::StartMapIndicatorY;
    const int hop = UpdatesUntil(gameWinLevel::HopSeconds, true) - 1;
    for (int i = 0; i < hop; ++i) {
        Update();
        highest = std::max(highest, Indicator().GetPositionY());
        ASSERT_FALSE(Map().IsMoving()) << i;
    }
    EXPECT_EQ(Stamps(), std::vector<bool>({true, false, false, false}));
    // The strict windows leave a frame's step unmatched here and there.
    const float frameStep = gameWinLevel::HopSpeed * FrameSeconds;
    EXPECT_NEAR(highest, MyGame::StartMapIndicatorY + 25.0f, frameStep + 0.01f);
    EXPECT_NEAR(Indicator().GetPositionY(), MyGame::StartMapIndicatorY, 2.0f * frameStep + 0.01f);
    EXPECT_EQ(Indicator().GetPositionX(), MyGame::StartMapIndicatorX);
    EXPECT_LE(Sprite("fadeScreen")->GetOpacity(), 0.0f);
    EXPECT_EQ(Indicator().GetCurrentAnimationIndex(), 0);

    // The flight: each step as long as the seconds the map has been open, towards the marker on the right.
    const Zantra::Sprite& target = *Sprite("level1Indicator");
    float elapsed = static_cast<float>(hop) * FrameSeconds;
    float lastStep = 0.0f;
    int flying = 0;
    while (!Map().HasArrived() && flying < 600) {
        const Math::Vector2D before = Indicator().GetPosition();
        Update();
        elapsed += FrameSeconds;
        ++flying;
        EXPECT_TRUE(Map().IsMoving());
        EXPECT_FALSE(Indicator().GetFlipHorizontal());
        if (Map().HasArrived())
            break;
        EXPECT_FALSE(Sprite("goIndicator")->GetVisible());
        const float step = (Indicator().GetPosition() - before).Length();
        EXPECT_NEAR(step, elapsed, 1e-3f);
        EXPECT_GT(step, lastStep);
        lastStep = step;
    }
    ASSERT_TRUE(Map().HasArrived());
    EXPECT_EQ(Indicator().GetCurrentAnimationIndex(), 1);
    EXPECT_GT(flying, 60);  // the flight takes between one and three seconds
    EXPECT_LT(flying, 180);
    EXPECT_TRUE(Sprite("goIndicator")->GetVisible());
    const float reach = (target.GetPosition() - Indicator().GetPosition()).Length();
    EXPECT_LE(reach, gameWinLevel::ArrivalDistance);
    EXPECT_GT(reach, 0.0f);

    // Two seconds after arrival the next stage is asked for; the cover has closed over the second second.
    EXPECT_EQ(UpdatesUntilRequest(300), UpdatesUntil(2.0f));
    EXPECT_EQ(RequestedLevel(), "gameLevel2");
    EXPECT_NEAR(Sprite("fadeScreen")->GetOpacity(), 1.0f, 2.0f * FrameSeconds);
    EXPECT_EQ(game->mapIndicatorX, Map().GetIndicatorX());
    EXPECT_EQ(game->mapIndicatorY, Map().GetIndicatorY());
    EXPECT_EQ(Sprite("goIndicator")->GetPosition(),
              Indicator().GetPosition() + Math::Vector2D(gameWinLevel::GoSignOffsetX, gameWinLevel::GoSignOffsetY));
}

TEST_F(StageMapTest, AfterTheFourthStageAllStampsShowAndTheIndicatorFacesLeftOnItsWayToTheFifth)
{
    StartMap(7, 135.0f, 190.0f);
    EXPECT_EQ(screenFactory->prepared, Prepared("gameLevel5"));
    Updates(UpdatesUntil(gameWinLevel::HopSeconds, true) + 2);
    EXPECT_EQ(Stamps(), std::vector<bool>({true, true, true, true}));
    ASSERT_TRUE(Map().IsMoving());
    EXPECT_TRUE(Indicator().GetFlipHorizontal());
    EXPECT_GT(UpdatesUntilRequest(600), 0);
    EXPECT_EQ(RequestedLevel(), "gameLevel5");
}

TEST_F(StageMapTest, AfterTheLastStageTheEndingIsAskedForAtOnceAndNothingMoves)
{
    StartMap(8, 120.0f, 190.0f);
    EXPECT_EQ(screenFactory->prepared, Prepared("gameFinish"));
    EXPECT_EQ(UpdatesUntilRequest(1), 1);
    EXPECT_EQ(RequestedLevel(), "gameFinish");
    EXPECT_EQ(Stamps(), std::vector<bool>({false, false, false, false}));
    EXPECT_EQ(Indicator().GetPosition(), Math::Vector2D(-379.0f, -44.0f));
    EXPECT_EQ(Sprite("fadeScreen")->GetOpacity(), 1.0f);
    EXPECT_EQ(game->mapIndicatorX, 120.0f);
    EXPECT_EQ(game->mapIndicatorY, 190.0f);
}

TEST_F(StageMapTest, WithoutAClearedStageTheMapPlaysCoveredAndNeverLeaves)
{
    StartMap(0, MyGame::StartMapIndicatorX, MyGame::StartMapIndicatorY);
    EXPECT_EQ(screenFactory->prepared, Prepared());
    EXPECT_EQ(UpdatesUntilRequest(600), -1);
    EXPECT_EQ(Sprite("fadeScreen")->GetOpacity(), 1.0f);
    EXPECT_TRUE(Music()->IsPlaying());
}

TEST_F(StageMapTest, AMarkerWithinReachWhenTheFlightStartsIsReachedWithoutAStep)
{
    StartMap(5, 279.0f + 6.0f, -61.0f);
    Updates(UpdatesUntil(gameWinLevel::HopSeconds, true) - 1);
    ASSERT_FALSE(Map().IsMoving());
    Update();
    EXPECT_TRUE(Map().IsMoving());
    EXPECT_TRUE(Map().HasArrived());
    EXPECT_EQ(Map().GetIndicatorX(), 285.0f);
    EXPECT_TRUE(Sprite("goIndicator")->GetVisible());
    EXPECT_EQ(UpdatesUntilRequest(300), UpdatesUntil(2.0f));
    EXPECT_EQ(RequestedLevel(), "gameLevel3");
    EXPECT_EQ(game->mapIndicatorX, 285.0f);
}

}  // namespace
