#pragma once
// A chocolate shot: a clone of the hidden "chocolate_bits" named "_choco", flying under its own gravity for its
// lifetime. It bounces off a pudding's top, vanishes on an enemy, an enemy shot, the boss or a hazard line, and
// sticks on spikes or on a stuck shot: it is then named "_fchoco", lives on, and three seconds later settles
// into scenery the player can stand on (its third frame, without a rigid body).
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class chocoClass : public Zantra::Sprite {
public:
    static constexpr float SettleSeconds = 3.0f;  // a stuck shot settles after this
    // Frames: 0 and 1 carry the shot's circle, 2 its walkable top.
    static constexpr std::int32_t StuckFrame = 1;
    static constexpr std::int32_t SettledFrame = 2;
    // Collision group of a stuck shot, and the group it accepts.
    static constexpr std::uint8_t StuckGroup = 3;
    static constexpr std::uint8_t SceneryGroup = 0;

    chocoClass() = default;
    explicit chocoClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    chocoClass(const chocoClass& source) = default;
    chocoClass& operator=(const chocoClass&) = delete;
    ~chocoClass() override;

    chocoClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // Reverses the velocity's vertical direction, keeping the speed.
    void BounceVertical();

    bool stuck = false;
    bool settled = false;
    float stuckTime = 0.0f;  // seconds since it stuck

private:
    void Stick();
    void RunStuck(float dt);
};
