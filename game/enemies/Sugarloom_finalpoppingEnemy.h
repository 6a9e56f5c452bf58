#pragma once
// The last stage's reinforcement. The stage places one hidden master named "poppingEnemy" of this class, which
// does nothing; the stage level clones it as "finalpoppingEnemy" during the boss chase, and each clone drops a
// shot straight down every DropSeconds. Nothing runs while the game is paused.
#include "framework/Zantra_Sprite.h"

#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class finalpoppingEnemy : public Zantra::Sprite {
public:
    static constexpr float DropSeconds = 0.85f;  // a shot once more than this has passed since the last
    static constexpr float ProjectileSpeed = 30.0f;

    finalpoppingEnemy() = default;
    explicit finalpoppingEnemy(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    finalpoppingEnemy(const finalpoppingEnemy& source) = default;
    finalpoppingEnemy& operator=(const finalpoppingEnemy&) = delete;
    ~finalpoppingEnemy() override;

    finalpoppingEnemy* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // A shot from (x, y) along (dx, dy) (projectileClass::Fire).
    void Shoot(float dx, float dy, float x, float y);

    float dropTime = 0.0f;
    float projectileSpeed = ProjectileSpeed;
};
