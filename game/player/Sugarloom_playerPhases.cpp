#include "game/player/Sugarloom_playerPhases.h"

#include <cstddef>

namespace {

using Screen = PlayerPhases::Screen;
using Clear = PlayerPhases::Clear;
using Death = PlayerPhases::Death;
using Event = PlayerPhases::Event;

template <class State>
struct Row {
    State from;
    Event event;
    State to;
    bool restartsTimer;             // the fade entered counts its time from this frame
    bool refusedAfterGoal = false;  // the row does not apply once the goal is reached
};

// A restart asked for again while its fade runs starts the fade over (the boss asks in every frame it touches).
// The goal outranks a stage restart, whichever comes first, so that the clear's level is the only one asked for.
constexpr Row<Screen> ScreenRows[] = {
    {Screen::Opening, Event::OpeningDone, Screen::Control, true},
    {Screen::Control, Event::CheckpointRestart, Screen::CheckpointRestart, true},
    {Screen::CheckpointRestart, Event::CheckpointRestart, Screen::CheckpointRestart, true},
    {Screen::CheckpointRestart, Event::CheckpointFadedOut, Screen::Opening, true},
    {Screen::Control, Event::StageRestart, Screen::StageRestart, true, true},
    {Screen::StageRestart, Event::StageRestart, Screen::StageRestart, true},
    {Screen::StageRestart, Event::StageRestartFadedOut, Screen::Control, false},
    {Screen::StageRestart, Event::GoalReached, Screen::Control, false},
};

constexpr Row<Clear> ClearRows[] = {
    {Clear::None, Event::GoalReached, Clear::Reached, false},
    {Clear::Reached, Event::ClearFadeStarted, Clear::Fading, true},
};

// Died comes with the Dead state's entry. While respawning it starts the fade to black anew, so the fade back in
// stops and a respawn is due again; in Fading and Black a death is already under way.
constexpr Row<Death> DeathRows[] = {
    {Death::Alive, Event::Died, Death::Fading, false},
    {Death::Fading, Event::DeathFadeBlack, Death::Black, false},
    {Death::Black, Event::Respawned, Death::Respawning, false},
    {Death::Respawning, Event::RespawnFadeCleared, Death::Alive, false},
    {Death::Respawning, Event::Died, Death::Fading, false},
    // The checkpoint restart's respawn stands the player up, shown: a death that outlasted the fade-out is over.
    {Death::Fading, Event::CheckpointFadedOut, Death::Alive, false},
    {Death::Black, Event::CheckpointFadedOut, Death::Alive, false},
    {Death::Respawning, Event::CheckpointFadedOut, Death::Alive, false},
};

// The row for (state, event), when there is one that applies: state takes its target; true when the timer restarts.
template <class State, std::size_t N>
bool Step(const Row<State> (&rows)[N], State& state, Event event, bool goalReached)
{
    for (const Row<State>& row : rows) {
        if (row.from == state && row.event == event && !(row.refusedAfterGoal && goalReached)) {
            state = row.to;
            return row.restartsTimer;
        }
    }
    return false;
}

}  // namespace

void PlayerPhases::Reset()
{
    screen = Screen::Opening;
    clear = Clear::None;
    death = Death::Alive;
    fadeSeconds = 0.0f;
}

void PlayerPhases::Fire(Event event)
{
    // An event may move several regions: each is stepped, against the phases as the event found them.
    const bool goalReached = clear != Clear::None;
    const bool screenRestarts = Step(ScreenRows, screen, event, goalReached);
    const bool clearRestarts = Step(ClearRows, clear, event, goalReached);
    const bool deathRestarts = Step(DeathRows, death, event, goalReached);
    if (screenRestarts || clearRestarts || deathRestarts)
        fadeSeconds = 0.0f;
}
