#pragma once
// The splash ("splash"), the level the game opens with: on a white backdrop three logos fade in and out one
// after another, then the black cover "blackbg" closes and the title menu "mainMenu" is asked for, 6.5 s after
// the start. Any key held, or a left or right click, skips: the cover closes at once and the menu follows.
//
// One fade value drives every phase of the timeline (and the skip, whose steps add to the phase's in the same
// frame); between the phases each logo holds its opacity. The third logo is never faded out: the cover, in
// front of the logos, hides it.
#include "game/levels/Sugarloom_ScreenLevel.h"

class splashLevel : public ScreenLevel {
public:
    // The timeline: in [from, until) of the timer, the fade changes by rate per second and the named object
    // shows it; a row without an object sets the fade to 0.
    struct Phase {
        float from;
        float until;
        float rate;
        const char* object;
    };
    static constexpr float RequestAfterSeconds = 6.5f;

    splashLevel();
    ~splashLevel() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // The phase whose window holds the timer; null between the windows and after the last.
    [[nodiscard]] static const Phase* PhaseAt(float timer);

    [[nodiscard]] float GetTimer() const { return timer; }
    [[nodiscard]] bool IsSkipping() const { return skip == 1.0f; }

private:
    float timer = 0.0f;  // seconds since the start
    float fade = 0.0f;   // the opacity the current phase drives
    float skip = 0.0f;   // 1 once skipped
};
