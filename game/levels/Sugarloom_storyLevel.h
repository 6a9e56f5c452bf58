#pragma once
// The story ("storyLevel"): five full-screen pictures "frame1" to "frame5" shown one after another, each
// fading in from black and out to black, with the prompt "keyprompt" standing below them; after 18 s the first
// stage "gameLevel1" is asked for. Any key held, or a left or right click, skips: whatever shows fades out at
// 2 per second, then the stage is asked for.
//
// One fade value carries over from each fade to the next, so the small remainder of a half-second fade at
// 60 frames per second carries into the next picture.
#include "game/levels/Sugarloom_ScreenLevel.h"

class storyLevel : public ScreenLevel {
public:
    // One fade of the timeline: strictly inside (from, until) the fade moves by 2 per second, in or out, and
    // the picture shows it; a picture fading in is made visible first. The last one takes the prompt along.
    struct Fade {
        float from;
        float until;
        bool fadeIn;
        const char* picture;
        bool withPrompt;
    };
    static constexpr float FadePerSecond = 2.0f;
    static constexpr float RequestAfterSeconds = 18.0f;

    storyLevel();
    ~storyLevel() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // The fade whose window holds the time; null between the windows.
    [[nodiscard]] static const Fade* FadeAt(float storyTime);

    [[nodiscard]] float GetStoryTime() const { return storyTime; }
    [[nodiscard]] float GetFadeLevel() const { return fadeLevel; }
    [[nodiscard]] bool IsSkipping() const { return skipRequested; }

private:
    void Skip(float dt);
    void RunTimeline(float dt);

    float storyTime = 0.0f;
    int updates = 0;  // since the start; fadeLevel is the shown picture's opacity
    bool skipRequested = false;
};
