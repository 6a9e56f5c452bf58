#pragma once
// The last stage's boss "gigaPudding". It waits until `active` is set (by the stage's opening, or by the final
// door), then runs along x after the player at its chase speed. It eats the doors "chocoDoor" in its way:
// standing still while its eating animation plays, then on again, ChaseSpeedPerDoor faster. Catching the
// player sets it back CatchSetBack behind the player. At the final door "chocoDoorFinal" it tires, and the
// signs "defeatHim" and "walkAway" appear. An ending switch clears `active` (it stops chasing) and lets it
// fall. Nothing runs while the game is paused.
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class gigaPudding : public Zantra::Sprite {
public:
    static constexpr float StartChaseSpeed = 14.0f;
    static constexpr float ChaseSpeedPerDoor = 0.5f;
    static constexpr float CatchSetBack = 1000.0f;  // behind the player, at the player's height
    // Animations: 0 running, 1 eating, 2 tired (read by the ending switches).
    static constexpr std::int32_t AnimationRunning = 0;
    static constexpr std::int32_t AnimationEating = 1;
    static constexpr std::int32_t AnimationTired = 2;

    gigaPudding() = default;
    explicit gigaPudding(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    gigaPudding(const gigaPudding& source) = default;
    gigaPudding& operator=(const gigaPudding&) = delete;
    ~gigaPudding() override;

    gigaPudding* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    // The fields, the respawn point at its own place, and the two ending signs hidden.
    void OnStart() override;
    void Update(float dt) override;
    // Not eating, at rest at the respawn point (no sweep from where it was).
    void SetBack();

    bool active = false;  // chasing; written by the stage's opening, the final door and the ending switches
    bool eating = false;
    float chaseSpeed = StartChaseSpeed;
    std::int32_t respawnX = 0;  // truncated toward zero
    std::int32_t respawnY = 0;

private:
    void Chase();
    // Starts an animation from its first frame, and plays it.
    void Show(std::int32_t animation);
};
