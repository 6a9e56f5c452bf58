// The screens' arithmetic as tables: the title's selection by arrow keys and Enter, the settings screen's knob
// volume and key labels, the stage-clear map's rows, the stage a game over restarts and the ending's picture.

#include "game/levels/Sugarloom_MainTitle.h"
#include "game/levels/Sugarloom_gameFinishlevel.h"
#include "game/levels/Sugarloom_gameOverLevel.h"
#include "game/levels/Sugarloom_gameWinLevel.h"
#include "game/levels/Sugarloom_settingsLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Null and text go through the same conversion, so a null expected value compares equal to a null
// result. Two plain const char* arguments would make EXPECT_EQ compare addresses instead of
// characters.
std::string Text(const char* text)
{
    return text != nullptr ? text : "(none)";
}

// One row per selection: where each arrow leads from it and what Enter does there. A null button
// or level means the selection has none; quitting, for instance, has a button but no level.
struct SelectionCase {
    int selected;
    int right;
    int left;
    MainTitle::EnterAction enter;
    const char* button;
    const char* level;
};

// Empty because the functions under test are static and need no set-up; the class only ties the
// rows to the test body.
class TitleSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(TitleSelection, ArrowsWalkTheRingAndEnterActsOnTheChoice)
{
    const SelectionCase& c = GetParam();
    SCOPED_TRACE(c.selected);
    EXPECT_EQ(MainTitle::SelectRight(c.selected), c.right);
    EXPECT_EQ(MainTitle::SelectLeft(c.selected), c.left);
    EXPECT_EQ(MainTitle::ActionOfEnter(c.selected), c.enter);
    EXPECT_EQ(Text(MainTitle::ButtonOf(c.selected)), Text(c.button));
    EXPECT_EQ(Text(MainTitle::LevelOf(c.selected)), Text(c.level));
}

using Action = MainTitle::EnterAction;
// The two arrows are not inverses at the ends of the ring: right from 4 gives 1, but left from 1
// gives 0, and only a second left gives 4.
INSTANTIATE_TEST_SUITE_P(Screens, TitleSelection,
                         ::testing::Values(
                             // Right never lands on "nothing"; left passes through it.
                             SelectionCase{0, 1, 4, Action::Nothing, nullptr, nullptr},
                             SelectionCase{1, 2, 0, Action::Leave, "StartButton", "storyLevel"},
                             SelectionCase{2, 3, 1, Action::Leave, "settingsButton", "settingsMenu"},
                             SelectionCase{3, 4, 2, Action::AskToQuit, "QuitButton", nullptr},
                             SelectionCase{4, 1, 3, Action::Leave, "creditsButton", "creditsLevel"}));

// Feeds each result into the next call and uses the named constants, so it also ties those names
// to the numbers in the table above.
TEST(TitleSelectionWalk, TwoLeftsFromStartReachCreditsThroughNothing)
{
    int selected = MainTitle::StartSelected;
    selected = MainTitle::SelectLeft(selected);
    EXPECT_EQ(selected, MainTitle::NothingSelected);
    selected = MainTitle::SelectLeft(selected);
    EXPECT_EQ(selected, MainTitle::CreditsSelected);
    EXPECT_EQ(MainTitle::SelectRight(selected), MainTitle::StartSelected);
}

// The expected volumes fit (knobX - slider + 127) / 254 with the slider at 208: 83 gives 2 / 254 =
// 0.0078740 and 336 gives 255 / 254 = 1.0039370. The ends of the travel therefore lie slightly
// inside 0 and slightly beyond 1, and the result is not clamped.
struct KnobCase {
    float knobX;
    float volume;
};

class KnobVolume : public ::testing::TestWithParam<KnobCase> {};

TEST_P(KnobVolume, IsLinearOverTheTravelWithHalfOnTheSlider)
{
    const KnobCase& c = GetParam();
    SCOPED_TRACE(c.knobX);
    constexpr float Slider = 208.0f;
    // One pixel of knob travel is about 0.0039 of volume, so this tolerance absorbs float rounding
    // but still catches an error of a single pixel.
    EXPECT_NEAR(settingsLevel::VolumeOfKnob(c.knobX, Slider), c.volume, 1e-5f);
    // The same knob offset on a slider elsewhere gives the same volume.
    EXPECT_NEAR(settingsLevel::VolumeOfKnob(c.knobX + 100.0f, Slider + 100.0f), c.volume, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Screens, KnobVolume,
                         ::testing::Values(KnobCase{208.0f, 0.5f},        // on the slider
                                           KnobCase{83.0f, 0.0078740f},   // left end of the travel
                                           KnobCase{336.0f, 1.0039370f},  // right end
                                           KnobCase{81.0f, 0.0f}, KnobCase{335.0f, 1.0f},
                                           KnobCase{80.0f, -0.0039370f},    // parked while muted
                                           KnobCase{340.0f, 1.0196850f}));  // the run's first knob place

// Guards the round trip that lets a stored volume put the knob back on the same pixel.
TEST(KnobPlace, EveryKnobPlaceOfTheTravelComesBackFromItsVolume)
{
    constexpr float Slider = 208.0f;
    for (int x = 83; x <= 336; ++x) {
        const float volume = settingsLevel::VolumeOfKnob(static_cast<float>(x), Slider);
        // Exact equality holds only if the inverse rounds to a whole pixel, since most multiples
        // of 1 / 254 have no exact float.
        EXPECT_EQ(settingsLevel::KnobForVolume(volume, Slider), static_cast<float>(x)) << x;
    }
    // Volumes the travel cannot give stop the knob at its ends; between places it takes the nearest.
    EXPECT_EQ(settingsLevel::KnobForVolume(0.0f, Slider), 83.0f);
    EXPECT_EQ(settingsLevel::KnobForVolume(10.0f, Slider), 336.0f);
    // 0.3 * 254 + 81 = 157.2, and the nearest whole place is 157.
    EXPECT_EQ(settingsLevel::KnobForVolume(0.3f, Slider), 157.0f);
}

// The character typed takes precedence when it is printable; 0 stands for a key that types
// nothing. Code 86 shows both sides: with '3' it reads "    3", with 0 it reads "NUM 3".
struct LabelCase {
    int code;
    char typed;
    const char* label;
};

class KeyLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(KeyLabel, ShowsTheTypedCharacterInCapitalsOrTheKeysName)
{
    const LabelCase& c = GetParam();
    SCOPED_TRACE(c.code);
    EXPECT_EQ(std::string(settingsLevel::KeyLabel(c.code, c.typed).c_str()), c.label);
}

// Single characters carry four leading spaces, while names such as SPACE carry none. Letters are
// capitalised, so 'd' and 'D' share a label, and a code without a name falls back to its number,
// as in "KEY 150".
INSTANTIATE_TEST_SUITE_P(Screens, KeyLabel,
                         ::testing::Values(LabelCase{75, 'w', "    W"},  // the default bindings
                                           LabelCase{53, 'a', "    A"}, LabelCase{56, 'd', "    D"},
                                           LabelCase{56, 'D', "    D"},  // Caps Lock or Shift
                                           LabelCase{27, ' ', "SPACE"},  // no padding
                                           LabelCase{44, '1', "    1"}, LabelCase{44, '!', "    !"},
                                           LabelCase{155, ';', "    ;"}, LabelCase{86, '3', "    3"},
                                           // Keys that type nothing, or nothing printable, show their name.
                                           LabelCase{32, 0, "LEFT"}, LabelCase{34, 0, "RIGHT"}, LabelCase{99, 0, "F1"},
                                           LabelCase{122, 0, "F24"}, LabelCase{22, 0, "ESC"},
                                           LabelCase{9, '\n', "ENTER"}, LabelCase{7, '\t', "TAB"},
                                           LabelCase{86, 0, "NUM 3"}, LabelCase{131, 0, "LEFT SHIFT"},
                                           LabelCase{150, 0, "KEY 150"}));

// For progress 4 to 7 the stamps are progress - 3 and the next level is progress + 1. A nextLevel
// of -1 means no stage follows.
struct MapCase {
    int progress;
    int stamps;
    const char* target;
    int nextLevel;
    bool toEnding;
};

class StageMapRow : public ::testing::TestWithParam<MapCase> {};

TEST_P(StageMapRow, ShowsThePassedPlacesAndFliesToTheNextStage)
{
    const MapCase& c = GetParam();
    SCOPED_TRACE(c.progress);
    const gameWinLevel::StageRow row = gameWinLevel::RowOf(c.progress);
    EXPECT_EQ(row.stamps, c.stamps);
    EXPECT_EQ(Text(row.target), Text(c.target));
    EXPECT_EQ(row.nextLevel, c.nextLevel);
    // This flag alone separates progress 8 from values that lead nowhere: both have no stamps, no
    // target and -1.
    EXPECT_EQ(row.toEnding, c.toEnding);
}

INSTANTIATE_TEST_SUITE_P(Screens, StageMapRow,
                         ::testing::Values(MapCase{4, 1, "level1Indicator", 5, false},
                                           MapCase{5, 2, "level2Indicator", 6, false},
                                           MapCase{6, 3, "level3Indicator", 7, false},
                                           MapCase{7, 4, "level4Indicator", 8, false}, MapCase{8, 0, nullptr, -1, true},
                                           // No stage cleared gives these: the map stays.
                                           MapCase{0, 0, nullptr, -1, false}, MapCase{3, 0, nullptr, -1, false},
                                           MapCase{9, 0, nullptr, -1, false}, MapCase{-1, 0, nullptr, -1, false}));

// Progress 0 restarts the first stage, and 4 to 7 give stage progress - 2, so 5 restarts
// "gameLevel3". Values outside these, 8 included, name no level.
TEST(GameOverRestart, StartsTheStageAfterTheLastClearedOne)
{
    const struct {
        int progress;
        const char* level;
    } cases[] = {{0, "gameLevel1"}, {4, "gameLevel2"}, {5, "gameLevel3"}, {6, "gameLevel4"}, {7, "gameLevel5"},
                 {8, nullptr},      {1, nullptr},      {3, nullptr},      {9, nullptr},      {-4, nullptr}};
    // The cases share one test, so the streamed progress is what identifies a failing row.
    for (const auto& c : cases)
        EXPECT_EQ(Text(gameOverLevel::RestartLevelOf(c.progress)), Text(c.level)) << c.progress;
}

// The values on both sides of 1 are checked, so a comparison by order instead of equality would
// fail.
TEST(EndingPicture, TheKingsEndingShowsTheKingAndEveryOtherTheExit)
{
    EXPECT_EQ(Text(gameFinishlevel::PictureOf(1)), "victoryKing");
    EXPECT_EQ(Text(gameFinishlevel::PictureOf(2)), "victoryExit");
    EXPECT_EQ(Text(gameFinishlevel::PictureOf(0)), "victoryExit");
}

}  // namespace
