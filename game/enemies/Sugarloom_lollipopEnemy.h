#pragma once
// The standing lollipop "lollipopEnemy" of stages 3 and 4: touching it while it stands kills the player. The
// first chocolate shot knocks it over: it gets weight and hangs on a nail PinDrop below its centre, about which
// the shot's push turns it; once it lies at LyingAngle or beyond it loses its body and stays, harmless scenery.
// It does not look at the pause flag. The player's respawn stands it up again.
//
// The nail holds it to the static world (body id 0) and goes with the body, so no joint outlives the lollipop's
// fall or reset.
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_Resettable.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class lollipopEnemy : public Zantra::Sprite, public Resettable {
public:
    static constexpr float HitMass = 1.0f;
    static constexpr float HitInertia = 50.0f;
    static constexpr float PinDrop = 150.0f;  // the nail, this far below the centre
    static constexpr float PinFactor = 0.5f;
    static constexpr float LyingAngle = -77.5f;  // degrees; at or below it the lollipop lies still
    // Frames of its one animation.
    static constexpr std::int32_t FrameStanding = 0;
    static constexpr std::int32_t FrameHit = 1;
    static constexpr std::int32_t FrameLying = 2;

    lollipopEnemy() = default;
    explicit lollipopEnemy(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    lollipopEnemy(const lollipopEnemy& source) = default;
    lollipopEnemy& operator=(const lollipopEnemy&) = delete;
    ~lollipopEnemy() override;

    lollipopEnemy* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;
    // Standing again at its start, upright, on its first frame, with a new static body (no sweep from where it
    // lay).
    void Reset() override;

    bool hit = false;
    float startX = 0.0f;
    float startY = 0.0f;

private:
    void KnockOver();
    // Removes the nail, then the body.
    void RemoveBody();
};
