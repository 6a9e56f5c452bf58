#pragma once
// The game-over screen ("gameOverLvl"), reached when the character has no HP left. The cover "opacityScreen"
// clears in half a second over the picture; the player moves "cursor" with the mouse. "restartButton" is taken
// as soon as the cursor touches it while the left button is held; the cover then closes over a second and the
// stage after the last cleared one starts again. "endButton" needs a fresh press on it; the cover closes, the
// stage progress is cleared and the title menu follows. A button shows frame 0 while touched, else frame 1.
//
// Both closing fades share one fade value, and the end fade runs after the restart fade in a frame: when both
// were chosen, the title menu's request is the last one and wins.
#include "core/Core_Ptr.h"
#include "framework/Zantra_Level.h"

namespace Zantra {
class Sound;
class Sprite;
}  // namespace Zantra

class gameOverLevel : public Zantra::Level {
public:
    gameOverLevel();
    ~gameOverLevel() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void OnEnd() override {}
    void Update(float dt) override;

    // The stage a restart starts for a stage progress (the level index of the stage cleared last, 0 for none):
    // the next stage; null where there is none (after the last stage, or a progress no stage gives).
    [[nodiscard]] static const char* RestartLevelOf(std::int32_t stageProgress);

    [[nodiscard]] bool IsRestarting() const { return restarting; }
    [[nodiscard]] bool IsLeaving() const { return leaving; }

private:
    void RestartFade(float dt, Zantra::Sprite* cover);
    void EndFade(float dt, Zantra::Sprite* cover);

    bool leaving = false;
    float fadeLevel = 0.0f;
    bool restarting = false;
    Core::Ptr<Zantra::Sound> music;  // "sound1"; layer 1 owns it too
};
