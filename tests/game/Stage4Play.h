#pragma once
// Stage 4 on the test backend as the play tool drives it: the play's seed, the window, and the inputs of a play read
// with the play tool's reader (tests/plays/stage4_route.play, or a stretch of tests/game/routes/stage4_last_stretch).
#include "StageScene.h"
#include "game/Sugarloom_MyGame.h"
#include "game/content/Sugarloom_MyLevelFactory.h"

#include <cstdint>
#include <functional>

namespace Stage4Play {

constexpr std::uint32_t Stage4 = 7;
constexpr std::uint32_t PlaySeed = 1;

// Places on the stage that the route tests check against.
namespace Places {

// The spike strips' segment lies 8 above their centre line at y -202; a block of half height 37 rests on it, and the
// player stands 56 above a block's top. Low spike strips at y -293 further on; a block resting on them has its
// centre at -248.
constexpr float BlockOnSpikesY = -202.0f + 8.0f + 37.0f;
constexpr float StandingOnBlockY = BlockOnSpikesY + 37.0f + 56.0f;
constexpr float BlockOnLowSpikesY = -248.0f;
constexpr float SecondCheckpointX = 5710.0f;
// The corridor under the floor #62: its floor at y -104, its ceiling at y 33, its end at x 7405.
constexpr float StandingInCorridorY = -104.0f + 57.0f;
constexpr float CorridorCeilingY = 33.0f;
constexpr float CorridorEndX = 7405.0f;
constexpr float SecondDoorY = 203.0f;  // "chocoDoorLevel4_2"
constexpr float ThirdCheckpointX = 8791.0f;
// The turning platform "chocoPlatform1" (hinge at (10250, 51)): the x range it spans when level, where the player
// stands on it, and the teleporter's outlet above its short right arm.
constexpr float TrapLeftX = 10042.0f;
constexpr float TrapRightX = 10328.0f;
constexpr float StandingOnTrapY = 124.0f;
constexpr float OutletX = 10285.0f;
constexpr std::uint32_t StageClear = 2;  // "gameWinLvl"

}  // namespace Places

class Stage4Scene : public StageTest::StageScene {
protected:
    // The game on the stage as the play tool builds it: the play's seed, then the frame that builds the level with
    // the play's frame-0 inputs.
    void StartStage(const GameHarness::Replay& play) { StartPlay(new MyLevelFactory(), Stage4, play, PlaySeed); }

    // Runs the level up to and including frame `last` with the play's inputs, calling `watch` after every frame while
    // the stage lasts. As in the program, the frame after the level's build measures no time yet, so frame n runs the
    // (n-1)-th update.
    void PlayUntil(const GameHarness::Replay& play, int last, const std::function<void()>& watch = nullptr)
    {
        GameOnTestBackend::PlayUntil(play, last, Stage4, watch);
    }
};

}  // namespace Stage4Play
