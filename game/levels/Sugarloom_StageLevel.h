#pragma once
// What the five stage levels ("gameLevel1" to "gameLevel5") share. The stage's rules live in its objects; the
// level only
//
//   starts the stage:  lays out the HUD for the screen size, hides the pause menu and the debug texts, clears the
//                      pause left by any earlier level, spawns the stage's first key where it has one, switches
//                      the GUI's arrow cursor on and starts the stage music ("sound1", looping);
//   and every frame:   culls the scenery ("levelObject"), moves the pause cursor to the mouse, fades stage 1's
//                      music while paused, hides the menu after a restart, and runs the resume button and
//                      Escape, which pause and resume (the freeze of MyGame and the pause menu). The click on
//                      the resume button stays the menu's: the player fires no shot from it.
//
// The pause flag lives in MyGame and is set and cleared explicitly; the menu's buttons (exitButton, restartClass,
// confirmationClass) do their own part. Partners are looked up by name when needed; a missing one skips the step
// that uses it.
#include "core/Core_Ptr.h"
#include "framework/Zantra_Level.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class GameObject;
class Sound;
}  // namespace Zantra

class StageLevel : public Zantra::Level {
public:
    // Where the HUD is laid out, in the HUD layer's centred coordinates.
    struct HudAnchor {
        std::int32_t x;
        std::int32_t y;
    };
    // The anchor for a screen of that size: the 800 x 600 and 1024 x 768 layouts; any other size takes the
    // 1024 x 768 one (the window is always that size).
    [[nodiscard]] static HudAnchor HudAnchorFor(std::int32_t width, std::int32_t height);
    // The HUD panel stands at the anchor, the two counters at these offsets from it.
    static constexpr HudAnchor HpTextOffset{96, 30};
    static constexpr HudAnchor KeyCounterOffset{75, -20};

    // What tells the stages apart.
    struct StageRow {
        const char* musicFile;  // below the executable's directory
        bool spawnsKey;         // a first key at (keyX, keyY)
        float keyX;
        float keyY;
        bool ducksMusic;  // the music falls while paused
    };

    // Stage 1's music falls to this factor while paused, by the frame time per second.
    static constexpr float PausedMusicFactor = 0.5f;

    ~StageLevel() override;

    void OnStart() override;
    void OnEnd() override {}
    void Update(float dt) override;

    // Shows or hides the pause menu: the panel (at frame 0), its buttons, the two options with their labels and
    // the pause cursor. Hiding also hides and disarms the exit question's buttons. The GUI's arrow cursor is off
    // while the menu shows.
    static void ShowPauseMenu(const Zantra::Engines& from, bool show);

    [[nodiscard]] const HudAnchor& GetHudAnchor() const { return hudAnchor; }
    [[nodiscard]] float GetMusicVolumeFactor() const { return musicVolumeFactor; }
    [[nodiscard]] Zantra::Sound* GetMusic() const { return music.Get(); }

protected:
    explicit StageLevel(const StageRow& row);

private:
    void LayOutHud();
    void HideAtStart();
    void CullScenery();
    void FadeMusic(float dt);
    void HandleRestartRequest();
    void HandleResumeButton();
    void HandleEscape();

    StageRow row;
    HudAnchor hudAnchor{0, 0};
    float musicVolumeFactor = 1.0f;
    Core::Ptr<Zantra::Sound> music;            // "sound1"; layer 1 owns it too
    std::vector<Zantra::GameObject*> scenery;  // each frame's "levelObject" list, kept for its capacity
};
