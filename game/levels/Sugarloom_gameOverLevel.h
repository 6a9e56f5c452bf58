#pragma once
// The game-over screen ("gameOverLvl"), reached when the character has no HP left. The cover "opacityScreen"
// clears in half a second over the picture; the player moves "cursor" with the mouse. "restartButton" is taken
// as soon as the cursor touches it while the left button is held; the cover then closes over a second and the
// stage after the last cleared one starts again. "endButton" needs a fresh press on it; the cover closes, the
// stage progress is cleared and the title menu follows. A button shows frame 0 while touched, else frame 1.
// Neither closing fade touches the music, and each asks for its level a frame after the cover is closed.
//
// Both closing fades share one fade value, and the end fade runs after the restart fade in a frame: when both
// were chosen, the title menu's request is the last one and wins.
#include "game/levels/Sugarloom_ScreenLevel.h"

#include <cstdint>

class gameOverLevel : public ScreenLevel {
public:
    gameOverLevel();
    ~gameOverLevel() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // The stage a restart starts for a stage progress (the level index of the stage cleared last, 0 for none):
    // the next stage; null where there is none (after the last stage, or a progress no stage gives).
    [[nodiscard]] static const char* RestartLevelOf(std::int32_t stageProgress);

    [[nodiscard]] bool IsRestarting() const { return restarting; }

private:
    [[nodiscard]] bool IsButtonLive(const ButtonRow& button) const override;
    void OnButton(const ButtonRow& button, Zantra::Sprite* sprite, bool pressed) override;
    void RequestRestart();

    bool restarting = false;
};
