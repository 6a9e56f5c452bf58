#pragma once
// The stage's sound effects: the invisible "soundManager" creates them as Zantra::Sound objects of layer 1
// when it starts, each under a name of its own, and its play operations play them by that name (a sound that
// is missing plays nothing). The popping enemies play "shootSound" by name directly.
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class soundManagerClass : public Zantra::Sprite {
public:
    static constexpr std::int32_t WhooshCount = 6;  // "whoosh1" to "whoosh6"
    static constexpr float SoundIntensity = 10.0f;
    static constexpr float SoundY = -500.0f;  // where the sounds stand; they are not positioned

    soundManagerClass() = default;
    explicit soundManagerClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    soundManagerClass(const soundManagerClass& source) = default;
    soundManagerClass& operator=(const soundManagerClass&) = delete;
    ~soundManagerClass() override;

    soundManagerClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    // Creates "whoosh1" to "whoosh6", then each named effect the level does not hold yet, in that order.
    void OnStart() override;
    // No per-frame behaviour.
    void Update(float) override {}

    // "whoosh" followed by n in decimal: 1 to WhooshCount in a stage.
    void PlayWhoosh(std::int32_t n);
    void PlayChocoDoorOpen();
    void PlaySwitch();
    void PlayDoorWithdraw();
    void PlayWallDrop();
    void PlayPickupKey();
    void PlayCheckpoint();
    void PlaySwitch2();
    void PlayMunching();

    // Plays the level's first Zantra::Sound of that name without rewinding it; nothing when there is none.
    static void PlayByName(const Zantra::Engines& from, std::string_view name);
    // The files OnStart loads (full paths), for reading them ahead.
    static void ListSoundFiles(std::vector<Core::String>& files);
};
