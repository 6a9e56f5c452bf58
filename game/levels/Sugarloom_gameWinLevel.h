#pragma once
// The stage-clear map ("gameWinLvl"), reached when a stage is cleared. The stage progress (the level index of
// the stage cleared last, 4 to 8) chooses one row: the stamps "clear1".."clearN" shown beside the places passed,
// the marker the player's indicator flies to, and the stage asked for when it is there. After the fifth stage
// the map hands over to the ending "gameFinish" at once.
//
// One visit of the indicator "playerIndicator" (MoveIndicator, once per frame):
//
//   hopping  2 s in place (rising and falling twice at 50 units per second) while the cover "fadeScreen"
//            clears in the first half second
//   flying   towards the marker, each frame's step as long as the seconds since the map opened, so the
//            flight speeds up; it faces its way (flipped when flying left)
//   arrived  within ArrivalDistance of the marker: the go sign shows at once, a second later the cover closes
//            over a second, two seconds after arrival the position is kept in the shared state and the next
//            stage is asked for
//
// The go sign "goIndicator" follows the indicator at (+10, +110) from the start, hidden until arrival.
#include "game/levels/Sugarloom_ScreenLevel.h"

#include <cstdint>

class gameWinLevel : public ScreenLevel {
public:
    static constexpr std::int32_t StampCount = 4;
    static constexpr float ArrivalDistance = 15.0f;  // units
    static constexpr float HopSpeed = 50.0f;         // units per second
    static constexpr float HopSeconds = 2.0f;
    // The "GO!" sign stands this far right of and above the indicator (units): at the last place far enough right
    // to stay clear of the final stage's sign, which points at the indicator from the left.
    static constexpr float GoSignOffsetX = 140.0f;
    static constexpr float GoSignOffsetY = 110.0f;
    // The places of stages 2 to 5, which the indicator visits in turn.
    static constexpr const char* Markers[StampCount] = {"level1Indicator", "level2Indicator", "level3Indicator",
                                                        "level4Indicator"};

    // What the map does for one stage progress.
    struct StageRow {
        std::int32_t stamps = 0;       // "clear1" to "clear<stamps>" are shown
        const char* target = nullptr;  // the marker flown to; null: no flight
        std::int32_t nextLevel = -1;   // the level index asked for on arrival; -1 for none
        bool toEnding = false;         // "gameFinish" is asked for at once
    };

    gameWinLevel();
    ~gameWinLevel() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // The row of a stage progress; a progress no cleared stage gives has an empty row (the map stays).
    [[nodiscard]] static StageRow RowOf(std::int32_t stageProgress);

    // One frame of the indicator's visit towards the target; true in the frame in which the hand-over is due.
    bool MoveIndicator(float dt, float targetX, float targetY);

    [[nodiscard]] float GetIndicatorX() const { return indicatorX; }
    [[nodiscard]] float GetIndicatorY() const { return indicatorY; }
    [[nodiscard]] bool IsMoving() const { return moving; }
    [[nodiscard]] bool HasArrived() const { return arrived; }

private:
    void OpeningFade(float dt);
    void Hop(float dt);

    float indicatorX = 0.0f;
    float indicatorY = 0.0f;
    float phaseTime = 0.0f;  // seconds in the current phase
    bool arrived = false;
    bool moving = false;
    float elapsed = 0.0f;     // seconds since the map opened, as MoveIndicator saw them; also the step length
    bool fadeInDone = false;  // the cover's opacity is fadeLevel: from 1 down to 0 at the start, up on arrival
};
