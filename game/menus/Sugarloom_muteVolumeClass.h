#pragma once
// The mute check box: "muteButton" on the settings screen, "muteCheck" in every stage's pause menu. It shows
// frame 1 while MyGame's `muted` is set, and a left click with the cursor on it toggles mute: the master volume
// goes to 0, or back to the chosen `volume` (not to where the knob stands).
//
// On the settings screen (cursor "cursor") it also parks the volume knob "volbit" at ParkedKnobX on the slider
// "volslider" while muted and puts it back where it stood when mute is cleared, and it keeps MyGame's
// `volumeKnobX` at the knob's place every frame. A box that starts muted parks the knob in its first update too,
// after every object has started, so that the knob's own start cannot undo it. Elsewhere (cursor
// "pauseCursor") it acts only while visible.
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <vector>

class MyGame;
namespace Zantra {
class SpriteAnimation;
}

class muteVolumeClass : public Zantra::Sprite {
public:
    static constexpr float ParkedKnobX = 80.0f;  // left of the knob's travel: the volume it shows is silence

    muteVolumeClass() = default;
    explicit muteVolumeClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    // A copy's own state is set by its OnStart.
    muteVolumeClass(const muteVolumeClass& source);
    muteVolumeClass& operator=(const muteVolumeClass&) = delete;
    ~muteVolumeClass() override;

    muteVolumeClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // Mute on (master volume 0) or off (master volume back to the chosen volume).
    static void ToggleMute(MyGame& game);

    std::int32_t savedKnobX = 0;  // where the knob stood before it was parked
    bool knobParked = false;

private:
    void FollowMuteWithKnob(MyGame& game);

    bool parkAtFirstUpdate = false;
};
