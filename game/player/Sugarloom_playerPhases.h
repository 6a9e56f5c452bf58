#pragma once
// The player's phases: whether it has control yet, which fade-out runs, and where a death stands. One machine of
// three regions, each one state of its own enum, since their cases overlap in play: control stays on through
// every fade-out, so a death can start during a restart or the stage clear and outlast a checkpoint restart, and
// a stage clear once reached holds through a checkpoint restart and the opening after it.
//
//   screen   Opening -> Control -> CheckpointRestart -> Opening
//                       Control -> StageRestart -> Control (the level change asked for ends it, or the goal)
//   clear    None -> Reached -> Fading, held until the level changes
//   death    Alive -> Fading -> Black -> Respawning -> Alive
//            Respawning -> Fading: a death while the screen clears again is a death like any other
//            Fading, Black, Respawning -> Alive: the checkpoint restart's respawn ends the death
//
// The last stage asks for one level at a time: a stage restart is refused once the goal is reached, and one that
// runs gives way to the goal, so the clear's request is the stage's only one.
//
// Every change is an event looked up in the table (Sugarloom_playerPhases.cpp); an event without a row for the
// current state changes nothing. The fades share one timer, which some rows restart; the player's shots keep
// their own.
#include <cstdint>

class PlayerPhases {
public:
    enum class Screen : std::uint8_t { Opening, Control, CheckpointRestart, StageRestart, Count };
    enum class Clear : std::uint8_t { None, Reached, Fading, Count };
    enum class Death : std::uint8_t { Alive, Fading, Black, Respawning, Count };
    enum class Event : std::uint8_t {
        OpeningDone,           // the opening's second is over
        CheckpointRestart,     // the pause menu's restart in stages 1 to 4
        StageRestart,          // the pause menu's restart in the last stage, or the boss's touch
        CheckpointFadedOut,    // the checkpoint restart's fade-out has run its second: the respawn
        StageRestartFadedOut,  // the stage restart's fade-out has run its second: the level asked for
        GoalReached,           // the goal touched, or the presentation key
        ClearFadeStarted,      // the first frame with control after the goal
        Died,                  // the Dead state entered
        DeathFadeBlack,        // the screen is black while in the Dead state
        Respawned,             // the respawn, on the first frame with control after the black
        RespawnFadeCleared,    // the screen clear again after the respawn
        Count
    };

    // Opening, nothing reached, alive, the timer at 0.
    void Reset();
    void Fire(Event event);
    // The timer of the fades, in seconds.
    void AddTime(float dt) { fadeSeconds += dt; }
    [[nodiscard]] float GetFadeSeconds() const { return fadeSeconds; }

    [[nodiscard]] Screen GetScreen() const { return screen; }
    [[nodiscard]] Clear GetClear() const { return clear; }
    [[nodiscard]] Death GetDeath() const { return death; }
    // The opening fade runs: no control.
    [[nodiscard]] bool IsOpening() const { return screen == Screen::Opening; }
    // From the Dead state until the fade back in ends.
    [[nodiscard]] bool IsDying() const
    {
        return death == Death::Fading || death == Death::Black || death == Death::Respawning;
    }
    // The Dead state's fade to black has ended and stays ended until the respawn fade clears.
    [[nodiscard]] bool IsDeathFadeDone() const { return death == Death::Black || death == Death::Respawning; }
    // A fade-out runs or is due: shots wait.
    [[nodiscard]] bool IsFadingOut() const
    {
        return clear != Clear::None || screen == Screen::CheckpointRestart || screen == Screen::StageRestart;
    }

private:
    Screen screen = Screen::Opening;
    Clear clear = Clear::None;
    Death death = Death::Alive;
    float fadeSeconds = 0.0f;
};
