// Every screen level on a level without its content, and the screen classes made by their registered names: a
// missing object skips the steps that need it, whatever the input and the shared state.

#include "ScreenLevelsSupport.h"

#include "core/Core_ClassRegistry.h"

namespace {

using namespace ScreenTest;

struct GapCase {
    std::uint32_t level;
    std::int32_t progress;
};

class ScreenWithoutContent : public ScreenFixture, public ::testing::WithParamInterface<GapCase> {};

TEST_P(ScreenWithoutContent, RunsItsTimelineAndTakesInputWithoutItsObjects)
{
    const GapCase& c = GetParam();
    Start(c.level, [&c](MyGame& shared) { shared.SetStageProgress(c.progress); });
    ASSERT_STREQ(game->GetCurrentLevel()->GetTypeName(), LevelClasses[c.level]);
    // Clicks, Enter and the right arrow, each held for a frame in turn, across the view.
    for (int frame = 0; frame < 480 && !game->IsLevelChangePending(); ++frame) {
        const int phase = frame % 20;
        PointAt(static_cast<float>(frame - 240), -100.0f);
        HoldButton(LeftButton, phase == 1);
        HoldKey(Input::KeyCode::Return, phase == 7);
        HoldKey(RightArrow, phase == 13);
        Frame();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenWithoutContent,
                         ::testing::Values(GapCase{MainMenu, 0}, GapCase{GameOver, 5}, GapCase{StageMap, 4},
                                           GapCase{StageMap, 8}, GapCase{Settings, 0}, GapCase{Splash, 0},
                                           GapCase{Story, 0}, GapCase{Ending, 8}, GapCase{Credits, 0}));

TEST(ScreenClasses, AreMadeByTheirRegisteredNames)
{
    for (const char* name : {"MainTitle", "splashLevel", "settingsLevel", "storyLevel", "gameFinishlevel",
                             "gameOverLevel", "gameWinLevel", "creditsLevel", "confirmationClass"}) {
        Core::Ptr<Core::Object> made(Core::CreateObjectByName(name));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_STREQ(made->GetTypeName(), name);
    }
    Core::Ptr<Core::Object> button(Core::CreateObjectByName("confirmationClass"));
    Core::Ptr<Zantra::GameObject> copy(dynamic_cast<Zantra::GameObject&>(*button).Clone());
    EXPECT_STREQ(copy->GetTypeName(), "confirmationClass");
}

}  // namespace
