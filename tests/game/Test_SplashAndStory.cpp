// The splash and the story on their content, frame by frame: their timelines up to the level they ask for, and
// the skip by a key or a left or right click (never the middle button).

#include "ScreenLevelsSupport.h"

#include "game/levels/Sugarloom_splashLevel.h"
#include "game/levels/Sugarloom_storyLevel.h"

namespace {

using namespace ScreenTest;

void SplashContent(ContentBuilder& b)
{
    b.Add(Place(0, "background", 9, 0, 87));
    b.Add(Place(0, "zanLogo", 0, 0, 88));
    b.Add(Place(0, "tessaryLogo", 0, 0, 89));
    b.Add(Place(0, "corvaneLogo", 0, 0, 90));
    b.Add(Place(0, "blackbg", 45, -8, 82).Opacity(0.0f));
}

void StoryContent(ContentBuilder& b)
{
    b.AddText(1, "keyprompt", 173, -362, "Press any key to skip...");
    b.Add(Place(1, "blackbg", 0, 0, 12));
    b.Add(Place(1, "frame2", 0, 0, 91).Opacity(0.0f));
    b.Add(Place(1, "frame4", 0, 0, 92).Opacity(0.0f));
    b.Add(Place(1, "frame3", 0, 0, 93).Opacity(0.0f));
    b.Add(Place(1, "frame5", 0, 0, 94).Opacity(0.0f));
    b.Add(Place(1, "frame1", 0, 0, 95));
}

// Updates until the timer of a level that adds the frame time reaches `seconds`.
int UpdatesTo(float seconds)
{
    return UpdatesUntil(seconds, true);
}

class SplashTest : public ScreenFixture {
protected:
    void StartSplash()
    {
        content[Splash] = SplashContent;
        Start(Splash);
    }
    splashLevel& Level() { return *dynamic_cast<splashLevel*>(game->GetCurrentLevel()); }
    static float Opacity(const char* name) { return Sprite(name)->GetOpacity(); }
};

TEST_F(SplashTest, ThreeLogosComeAndGoThenTheCoverClosesAndTheTitleMenuIsAskedForAfterSixAndAHalfSeconds)
{
    StartSplash();
    // The title is prepared from the splash's start: its files load while the logos show.
    std::uint32_t title = 1;
    ASSERT_TRUE(screenFactory->GetLevelIndex(Core::String("mainMenu"), title));
    EXPECT_EQ(screenFactory->prepared, std::vector<std::uint32_t>{title});
    for (const char* logo : {"tessaryLogo", "zanLogo", "corvaneLogo"})
        EXPECT_EQ(Opacity(logo), 0.0f) << logo;
    for (const char* backdrop : {"background", "blackbg"}) {
        EXPECT_EQ(Sprite(backdrop)->GetScaleX(), 1024.0f);
        EXPECT_EQ(Sprite(backdrop)->GetScaleY(), 768.0f);
    }
    Updates(UpdatesTo(1.25f));  // the first logo is held
    EXPECT_NEAR(Opacity("tessaryLogo"), 1.0f, 0.02f);
    EXPECT_EQ(Opacity("zanLogo"), 0.0f);
    Updates(UpdatesTo(2.5f) - UpdatesTo(1.25f));  // the first is gone, the second half in
    EXPECT_NEAR(Opacity("tessaryLogo"), 0.0f, 0.04f);
    EXPECT_NEAR(Opacity("zanLogo"), 0.5f, 0.04f);
    Updates(UpdatesTo(5.75f) - UpdatesTo(2.5f));  // the third is held; nothing fades it out
    EXPECT_NEAR(Opacity("zanLogo"), 0.0f, 0.04f);
    EXPECT_NEAR(Opacity("corvaneLogo"), 1.0f, 0.02f);
    EXPECT_EQ(Opacity("blackbg"), 0.0f);

    EXPECT_EQ(UpdatesUntilRequest(200) + UpdatesTo(5.75f), UpdatesUntil(6.5f));
    EXPECT_GT(Level().GetTimer(), splashLevel::RequestAfterSeconds);
    EXPECT_EQ(RequestedLevel(), "mainMenu");
    EXPECT_NEAR(Opacity("blackbg"), 1.0f, 0.04f);
    EXPECT_NEAR(Opacity("corvaneLogo"), 1.0f, 0.02f);
}

TEST_F(SplashTest, KeyWhileTheEngineLogoIsHeldCoversAtOnceAndTheMenuFollowsNextFrame)
{
    StartSplash();
    Updates(UpdatesTo(3.2f));
    ASSERT_NEAR(Opacity("zanLogo"), 1.0f, 0.02f);
    HoldKey(Input::KeyCode::Space, true);
    Update();
    EXPECT_TRUE(Level().IsSkipping());
    EXPECT_GE(Opacity("blackbg"), 1.0f);
    EXPECT_EQ(UpdatesUntilRequest(5), 1);
    EXPECT_EQ(RequestedLevel(), "mainMenu");
}

struct SkipCase {
    const char* name;
    int button;  // virtual key
    bool skips;
};

class SplashSkip : public SplashTest, public ::testing::WithParamInterface<SkipCase> {};

// A skip early on: the phase and the skip each add to the fade, so the cover closes at twice the speed.
TEST_P(SplashSkip, LeftAndRightClicksSkipTheMiddleButtonDoesNot)
{
    const SkipCase& c = GetParam();
    StartSplash();
    Updates(UpdatesTo(0.2f));
    HoldButton(c.button, true);
    Update();
    HoldButton(c.button, false);
    EXPECT_EQ(Level().IsSkipping(), c.skips);
    const int updates = UpdatesUntilRequest(400) + UpdatesTo(0.2f) + 1;
    if (c.skips) {
        EXPECT_LE(updates, UpdatesTo(0.7f));
        EXPECT_GE(Opacity("blackbg"), 1.0f);
    } else {
        EXPECT_EQ(updates, UpdatesUntil(6.5f));
    }
    EXPECT_EQ(RequestedLevel(), "mainMenu");
}

INSTANTIATE_TEST_SUITE_P(Screens, SplashSkip,
                         ::testing::Values(SkipCase{"left", LeftButton, true}, SkipCase{"right", RightButton, true},
                                           SkipCase{"middle", MiddleButton, false}),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

class StoryTest : public ScreenFixture {
protected:
    void StartStory()
    {
        content[Story] = StoryContent;
        Start(Story);
    }
    storyLevel& Level() { return *dynamic_cast<storyLevel*>(game->GetCurrentLevel()); }
    static float Opacity(const char* name) { return FindGameObject<Zantra::GameObject>(name)->GetOpacity(); }
    static bool Visible(const char* name) { return Sprite(name)->GetVisible(); }
};

TEST_F(StoryTest, FivePicturesFadeInAndOutThenTheFirstStageIsAskedForAfterEighteenSeconds)
{
    StartStory();
    // The first stage is prepared from the story's second update: its files load while the story plays, not while
    // its first frame is drawn.
    std::uint32_t firstStage = 0;
    ASSERT_TRUE(screenFactory->GetLevelIndex(Core::String("gameLevel1"), firstStage));
    EXPECT_TRUE(screenFactory->prepared.empty());
    EXPECT_TRUE(Visible("frame1"));
    for (const char* hidden : {"frame2", "frame3", "frame4", "frame5"})
        EXPECT_FALSE(Visible(hidden)) << hidden;
    EXPECT_EQ(Sprite("blackbg")->GetScaleX(), 1024.0f);
    EXPECT_EQ(Sprite("blackbg")->GetScaleY(), 768.0f);
    Update();  // the story's first update, in the frame that builds it
    EXPECT_TRUE(screenFactory->prepared.empty());
    Update();
    EXPECT_EQ(screenFactory->prepared, std::vector<std::uint32_t>{firstStage});

    Updates(UpdatesTo(1.0f) - 2);
    HoldButton(MiddleButton, true);  // never a skip
    Update();
    HoldButton(MiddleButton, false);
    EXPECT_FALSE(Level().IsSkipping());

    Updates(UpdatesTo(2.75f) - UpdatesTo(1.0f) - 1);  // the first picture has faded out
    EXPECT_NEAR(Opacity("frame1"), 0.0f, 0.04f);
    EXPECT_FALSE(Visible("frame2"));
    Updates(UpdatesTo(4.0f) - UpdatesTo(2.75f));  // the second is shown
    EXPECT_TRUE(Visible("frame2"));
    EXPECT_NEAR(Opacity("frame2"), 1.0f, 0.04f);
    EXPECT_FALSE(Visible("frame3"));
    Updates(UpdatesTo(12.0f) - UpdatesTo(4.0f));  // the fourth is shown
    EXPECT_NEAR(Opacity("frame2"), 0.0f, 0.04f);
    EXPECT_NEAR(Opacity("frame3"), 0.0f, 0.04f);
    EXPECT_NEAR(Opacity("frame4"), 1.0f, 0.04f);
    EXPECT_NEAR(Opacity("keyprompt"), 1.0f, 1e-6f);
    EXPECT_FALSE(Visible("frame5"));

    EXPECT_EQ(UpdatesUntilRequest(600) + UpdatesTo(12.0f), UpdatesUntil(18.0f));
    EXPECT_EQ(RequestedLevel(), "gameLevel1");
    EXPECT_TRUE(Visible("frame5"));
    EXPECT_NEAR(Opacity("frame5"), 0.0f, 0.04f);
    EXPECT_NEAR(Opacity("keyprompt"), 0.0f, 0.04f);  // it leaves with the last picture
}

TEST_F(StoryTest, SkipWhileAPictureShowsFadesItAndThePromptOutInHalfASecondThenStartsTheStage)
{
    StartStory();
    Updates(UpdatesTo(1.0f));
    HoldButton(LeftButton, true);
    Update();
    HoldButton(LeftButton, false);
    ASSERT_TRUE(Level().IsSkipping());
    // The fade falls by twice the frame time per update from 1; the update after it reaches 0 asks.
    float fade = 1.0f - 2.0f * FrameSeconds;
    int fading = 0;
    for (; fade > 0.0f; ++fading)
        fade -= 2.0f * FrameSeconds;
    EXPECT_EQ(UpdatesUntilRequest(100), fading + 1);
    EXPECT_EQ(RequestedLevel(), "gameLevel1");
    EXPECT_LE(Opacity("frame1"), 0.0f);
    EXPECT_LE(Opacity("keyprompt"), 0.0f);
    // Pictures not reached yet are left alone.
    EXPECT_EQ(Opacity("frame2"), 0.0f);
    EXPECT_FALSE(Visible("frame2"));
}

TEST_F(StoryTest, SkipBetweenTwoPicturesStartsTheStageInTheSameFrame)
{
    StartStory();
    Updates(UpdatesTo(5.75f));
    ASSERT_LE(Level().GetFadeLevel(), 0.0f) << "the second picture has faded out";
    HoldKey(Input::KeyCode::A, true);
    Update();
    EXPECT_TRUE(Level().IsSkipping());
    EXPECT_EQ(RequestedLevel(), "gameLevel1");
}

}  // namespace
