#pragma once
// The settings screen's volume knob "volbit" on its slider "volslider". It starts at the knob place the shared
// state holds (volumeKnobX; the settings level puts it where the current volume puts it) on the slider's line,
// and follows the pointer's x, clamped to its travel, while the left button is held on it (judged where the pointer
// is now): a fast mouse leaves it behind. The settings level turns the knob's x into the volume.
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class volBitClass : public Zantra::Sprite {
public:
    // The knob's travel either side of the slider's x, and its ends, in view units (the slider stands at 208).
    static constexpr std::int32_t StartHalfTravel = 127;
    static constexpr std::int32_t StartRightLimit = 336;
    static constexpr std::int32_t StartLeftLimit = 83;

    volBitClass() = default;
    explicit volBitClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    // A copy's own state is set by its OnStart.
    volBitClass(const volBitClass& source);
    volBitClass& operator=(const volBitClass&) = delete;
    ~volBitClass() override;

    volBitClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // The knob's x for a cursor at cursorX: clamped to [leftLimit, rightLimit].
    [[nodiscard]] float DraggedX(float cursorX) const;

    std::int32_t halfTravel = StartHalfTravel;
    float startVolume = 0.0f;  // the master volume when the knob started
    std::int32_t rightLimit = StartRightLimit;
    std::int32_t leftLimit = StartLeftLimit;
};
