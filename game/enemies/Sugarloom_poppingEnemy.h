#pragma once
// The shooting enemy "poppingEnemy" of stages 3 and 4. Flying, it loops frames 0 to 4 while the player is out of
// range; once the player is within SightRange it plays on and fires an aimed shot whenever it shows frame 10 and
// has reloaded. Chocolate shots cost it one HP per frame of contact; with none left, or with the player within
// PopDistance, it pops: it blinks for a second, fires a turning burst (one shot every BurstInterval, each
// BurstTurn degrees on from the last) from 1.5 s to 3 s, and then hides and leaves the collision groups, though
// it stays in the level. The one named "poppingEnemyLevel3_4" also bobs up and down. Nothing runs while the
// game is paused. The player's respawn resets it to its placed state.
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_Resettable.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class poppingEnemy : public Zantra::Sprite, public Resettable {
public:
    static constexpr float SightRange = 450.0f;   // aimed shots, and the idle loop beyond it
    static constexpr float PopDistance = 150.0f;  // the player this close makes it pop
    static constexpr float ProjectileSpeed = 20.0f;
    static constexpr std::int32_t StartHitPoints = 5;
    static constexpr float ReloadSeconds = 0.85f;  // loaded once more than this has passed
    // The pop: fade out then in (BlinkSeconds each way), the burst between BurstStart and BurstEnd, then gone.
    static constexpr float BlinkSeconds = 0.5f;
    static constexpr float BlinkRate = 2.0f;  // opacity per second
    static constexpr float BurstStart = 1.5f;
    static constexpr float BurstEnd = 3.0f;
    static constexpr float BurstInterval = 0.1f;
    static constexpr float BurstTurn = 72.0f;  // degrees per burst shot
    static constexpr float BobSpeed = 5.0f;    // amplitude of the bobbing velocity
    // Animations and frames.
    static constexpr std::int32_t AnimationFlying = 0;
    static constexpr std::int32_t AnimationPopping = 1;
    static constexpr std::int32_t LastIdleFrame = 4;  // frames 0 to 4 loop while the player is out of range
    static constexpr std::int32_t ShotFrame = 10;
    // Collision groups: its own while flying, the two it accepts, and the one it hides in once gone.
    static constexpr std::uint8_t FlyingGroup = 1;
    static constexpr std::uint8_t ShotGroup = 2;
    static constexpr std::uint8_t GoneGroup = 99;

    poppingEnemy() = default;
    explicit poppingEnemy(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    poppingEnemy(const poppingEnemy& source) = default;
    poppingEnemy& operator=(const poppingEnemy&) = delete;
    ~poppingEnemy() override;

    poppingEnemy* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;
    // Flying again at its start position, from the first frame, with full HP, every timer at 0, shown, opaque
    // and in its collision groups.
    void Reset() override;

    // A shot from (x, y) along (dx, dy) (projectileClass::Fire); while popping it counts toward the burst.
    void Shoot(float dx, float dy, float x, float y);

    float distance = 0.0f;  // to the player, this frame
    std::int32_t hitPoints = StartHitPoints;
    float reloadTime = 0.0f;
    bool loaded = false;
    bool popping = false;
    float popTime = 0.0f;
    float burstTime = 0.0f;  // since the last burst shot
    float opacity = 1.0f;
    std::int32_t burstCounter = 0;
    float bobTime = 0.0f;
    float startX = 0.0f;
    float startY = 0.0f;

private:
    void RunPop(float dt);
};
