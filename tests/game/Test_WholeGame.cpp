// The whole game on its real content, built by the game's level factory on the test backend (no drawing), frame
// by frame on the harness's stepped clock, 1/60 s per frame as the play tool's: the splash, the title's start button,
// the story, the five stages each left through the presentation shortcut (F1, then O), the stage-clear map after each,
// and the ending's end button back to the title; then a second round from the title in the same game object.
//
// In the first round only, the player loses every hit point in stage 4: dropped three times over the stage's hazard
// line (the fall under the stage), it dies, respawns and at the third death the game-over screen comes. Its restart
// button starts stage 4 again, the stage after the last one cleared, and the round still ends at the ending and the
// title. The level trace of every round is checked whole. The live Core::Object count on the title is the same after
// the second round as after the first, and after the first as before it but for the fonts the game keeps once loaded;
// the process's peak memory is printed.

#include "GameHarness.h"

#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "core/Core_Object.h"
#include "engine/Engine_ResourceMap.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "game/player/Sugarloom_playerClass.h"
#include "input/Input_KeyCodes.h"
#include "window/PAL_Input.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t MainMenu = 0, GameOver = 1, StageMap = 2, Stage1 = 4, Stage4 = 7, Stage5 = 8, Splash = 9,
                        Story = 10, Ending = 11;
constexpr std::uint32_t HazardUserId = 3;  // static line segments that kill
constexpr int TapFrames = 2;               // a key or button is held this long, then released as long

using GameHarness::Pixel;

// Window pixels (y from the top) of the buttons the rounds press.
constexpr Pixel StartButton{210, 498};
constexpr Pixel EndingEndButton{885, 701};
constexpr Pixel RestartButton{223, 686};
constexpr Pixel Away{1000, 20};

long PeakResidentKiB()
{
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

class WholeGame : public GameHarness::GameOnTestBackend {
protected:
    // The game on the splash screen, not built yet; the pointer away from every button.
    void SetUp() override
    {
        GameOnTestBackend::SetUp();
        ASSERT_NO_FATAL_FAILURE(MakeGame(new MyLevelFactory(), MyGame::FirstLevel));
        PointAtPixel(Away);
    }

    // One turn of the program's frame; a level built in it joins the trace.
    void Frame()
    {
        GameOnTestBackend::Frame();
        if (game->GetLevelGeneration() == seenGeneration || game->GetCurrentLevel() == nullptr)
            return;
        seenGeneration = game->GetLevelGeneration();
        trace.push_back(game->GetCurrentLevelIndex());
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    [[nodiscard]] std::uint32_t Level() const { return game->GetCurrentLevelIndex(); }

    // Frames until done() holds; fails when it does not within the limit.
    void FramesUntil(const std::function<bool()>& done, int limit, const char* what)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return;
            Frame();
        }
        FAIL() << what << " did not happen within " << limit << " frames; the level is " << Level();
    }
    void AwaitLevel(std::uint32_t level, int limit)
    {
        FramesUntil([this, level] { return Level() == level; }, limit, ("level " + std::to_string(level)).c_str());
    }
    // Taps the key (or button) until the level changes to `level`.
    void TapUntilLevel(int virtualKey, std::uint32_t level, int limit)
    {
        for (int i = 0; i < limit && Level() != level; i += 2 * TapFrames) {
            backend.GetInput().SetKeyDown(virtualKey, true);
            Frames(TapFrames);
            backend.GetInput().SetKeyDown(virtualKey, false);
            Frames(TapFrames);
        }
        ASSERT_EQ(Level(), level);
    }
    void TapKey(int keyCode)
    {
        backend.GetInput().SetKeyDown(Input::KeyCodeToVirtualKey(keyCode), true);
        Frames(TapFrames);
        backend.GetInput().SetKeyDown(Input::KeyCodeToVirtualKey(keyCode), false);
        Frames(TapFrames);
    }
    // The pointer there and resting: a screen's cursor sprite sweeps through every button on its way, and the
    // mouse of a new level reports only once the pointer rests.
    void MoveTo(const Pixel& pixel)
    {
        PointAtPixel(pixel);
        Frames(10);
    }

    // The player has control: the opening fade is over and, in the last stage, the fight has started.
    void AwaitControl()
    {
        FramesUntil(
            [] {
                const playerClass* player = FindGameObject<playerClass>(Names::Player);
                return player != nullptr && !player->phases.IsOpening() && !player->controlLocked;
            },
            1200, "the player's control");
    }

    // The presentation shortcut clears the stage; the map follows and leads on to `next`.
    void ClearStage(std::uint32_t next)
    {
        ASSERT_NO_FATAL_FAILURE(AwaitControl());
        TapKey(Input::KeyCode::F1);
        TapKey(Input::KeyCode::A + ('O' - 'A'));
        ASSERT_NO_FATAL_FAILURE(AwaitLevel(StageMap, 120));
        ASSERT_NO_FATAL_FAILURE(AwaitLevel(next, 900));
    }

    // The player dropped over the hazard line under the stage until its hit points run out; the game-over screen
    // follows the third death.
    void LoseEveryHitPoint()
    {
        const std::optional<float> hazardY = HazardLineY();
        ASSERT_TRUE(hazardY.has_value()) << "the stage's play layer has no hazard line";
        for (std::int32_t left = playerClass::StartHitPoints - 1; left >= 0; --left) {
            ASSERT_NO_FATAL_FAILURE(AwaitControl());
            playerClass* player = FindGameObject<playerClass>(Names::Player);
            ASSERT_FALSE(player->phases.IsDying());
            player->SetOldPosition(Math::Vector2D(player->GetPositionX(), *hazardY + 40.0f));
            ASSERT_NO_FATAL_FAILURE(FramesUntil([player] { return player->phases.IsDying(); }, 120, "the death"));
            EXPECT_EQ(player->hitPoints, left);
            if (left > 0) {
                ASSERT_NO_FATAL_FAILURE(
                    FramesUntil([player] { return !player->phases.IsDying(); }, 240, "the respawn"));
            }
        }
        ASSERT_NO_FATAL_FAILURE(AwaitLevel(GameOver, 120));
    }

    // The y of the lowest hazard line of the current stage's play layer.
    [[nodiscard]] std::optional<float> HazardLineY() const
    {
        const Zantra::Layer* play = game->GetCurrentLevel()->GetLayer(1);
        const Collision2D::CollisionLayer* layer = game->GetCollisionEngine()->GetLayer(play->GetCollisionId());
        std::optional<float> lowest;
        for (std::int32_t entry = 1; layer != nullptr && entry < layer->GetLineSegmentsNumber(); ++entry) {
            const Collision2D::StaticCollisionLineSegment* line = layer->GetStaticLineSegment(entry);
            if (line == nullptr || line->GetUserId() != HazardUserId)
                continue;
            const float y = std::max(line->GetShape()->GetPointA().y, line->GetShape()->GetPointB().y);
            if (!lowest || y < *lowest)
                lowest = y;
        }
        return lowest;
    }

    // From the title to the title: the story, the five stages, the ending; with a game over in stage 4 when asked.
    void PlayRound(bool gameOver)
    {
        CountOnTitle();
        MoveTo(StartButton);
        ASSERT_NO_FATAL_FAILURE(TapUntilLevel(PAL::VirtualKey::LeftButton, Story, 900));
        PointAtPixel(Away);
        ASSERT_NO_FATAL_FAILURE(TapUntilLevel(Input::KeyCodeToVirtualKey(Input::KeyCode::Space), Stage1, 600));
        for (std::uint32_t stage = Stage1; stage < Stage4; ++stage)
            ASSERT_NO_FATAL_FAILURE(ClearStage(stage + 1));
        if (gameOver) {
            ASSERT_NO_FATAL_FAILURE(LoseTheStageAndRestartIt());
        }
        ASSERT_NO_FATAL_FAILURE(ClearStage(Stage5));
        ASSERT_NO_FATAL_FAILURE(ClearStage(Ending));
        MoveTo(EndingEndButton);
        ASSERT_NO_FATAL_FAILURE(TapUntilLevel(PAL::VirtualKey::LeftButton, MainMenu, 600));
        PointAtPixel(Away);
    }

    // The game over, then its restart button: the stage after the last one cleared starts afresh.
    void LoseTheStageAndRestartIt()
    {
        ASSERT_NO_FATAL_FAILURE(LoseEveryHitPoint());
        EXPECT_EQ(game->stageProgress, static_cast<std::int32_t>(Stage4 - 1));  // stage 3 was cleared last
        MoveTo(RestartButton);
        backend.GetInput().SetKeyDown(PAL::VirtualKey::LeftButton, true);
        ASSERT_NO_FATAL_FAILURE(AwaitLevel(Stage4, 300));
        backend.GetInput().SetKeyDown(PAL::VirtualKey::LeftButton, false);
        PointAtPixel(Away);
        EXPECT_EQ(FindGameObject<playerClass>(Names::Player)->hitPoints, playerClass::StartHitPoints);
    }

    // The live objects, and the entries of the application's resource map, once the title has run a second.
    void CountOnTitle()
    {
        Frames(60);
        titleLiveCounts.push_back(Core::Object::GetLiveCount());
        titleResources.push_back(Engine::ResourceMap::GetCurrent()->GetCount());
    }

    std::uint32_t seenGeneration = 0;
    std::vector<std::uint32_t> trace;
    std::vector<std::int32_t> titleLiveCounts;
    std::vector<std::size_t> titleResources;
};

TEST_F(WholeGame, TwoRoundsTheFirstWithAGameOverFinishTheGameAndLeaveTheLiveObjectCountOnTheTitleAsItWas)
{
    Frame();  // builds the splash
    ASSERT_NO_FATAL_FAILURE(TapUntilLevel(Input::KeyCodeToVirtualKey(Input::KeyCode::Space), MainMenu, 300));
    const std::vector<std::uint32_t> toStage4 = {Story,    Stage1,     StageMap, Stage1 + 1,
                                                 StageMap, Stage1 + 2, StageMap, Stage4};
    const std::vector<std::uint32_t> gameOver = {GameOver, Stage4};
    const std::vector<std::uint32_t> toTitle = {StageMap, Stage5, StageMap, Ending, MainMenu};
    std::vector<std::uint32_t> expected = {Splash, MainMenu};
    for (int round = 1; round <= 2; ++round) {
        const bool withGameOver = round == 1;
        ASSERT_NO_FATAL_FAILURE(PlayRound(withGameOver)) << "round " << round;
        expected.insert(expected.end(), toStage4.begin(), toStage4.end());
        if (withGameOver)
            expected.insert(expected.end(), gameOver.begin(), gameOver.end());
        expected.insert(expected.end(), toTitle.begin(), toTitle.end());
        EXPECT_EQ(trace, expected) << "round " << round;
        const long peak = PeakResidentKiB();
        RecordProperty("peak_resident_kib_after_round_" + std::to_string(round), std::to_string(peak));
        std::printf("after round %d: peak resident memory %ld KiB\n", round, peak);
    }
    CountOnTitle();
    ASSERT_EQ(titleLiveCounts.size(), 3u);
    EXPECT_EQ(titleLiveCounts[2], titleLiveCounts[1]) << "the second round left objects alive";
    // The first round also loads the stages' fonts, which the application's resource map keeps for its life: a
    // font and its glyph page each.
    const auto fontsKept = static_cast<std::int32_t>(titleResources[1] - titleResources[0]);
    EXPECT_EQ(titleLiveCounts[1], titleLiveCounts[0] + 2 * fontsKept) << "the first round left objects alive";
    EXPECT_EQ(titleResources[2], titleResources[1]);
}

}  // namespace
