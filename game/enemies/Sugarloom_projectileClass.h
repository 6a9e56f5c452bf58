#pragma once
// An enemy shot: a clone of the hidden "projectileMaster" named "_poppingProjectile" that flies straight at the
// velocity it was given (its body has no gravity) until its lifetime ends. It is destroyed on the first frame it
// touches the player, the scenery or one of the listed platforms, and once chocolate shots have used up its
// hits. What it does to the player is the player's business. The master, and any object of another name, does
// nothing.
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <vector>

namespace Math {
class Vector2D;
}
namespace Zantra {
class SpriteAnimation;
}

class projectileClass : public Zantra::Sprite {
public:
    static constexpr float ShotLifeTime = 3.0f;  // seconds
    static constexpr std::int32_t StartHits = 1;

    projectileClass() = default;
    explicit projectileClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    projectileClass(const projectileClass& source) = default;
    projectileClass& operator=(const projectileClass&) = delete;
    ~projectileClass() override;

    projectileClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // A shot of the popping enemies: "projectileMaster" cloned as "_poppingProjectile" at `at`, with
    // ShotLifeTime and the velocity speed x direction, added to layer 1; then "shootSound" plays. No shot
    // without a master or a layer 1.
    static void Fire(const Zantra::Engines& from, const Math::Vector2D& direction, const Math::Vector2D& at,
                     float speed);

    bool live = false;  // set at start, cleared when it is destroyed
    std::int32_t hitsLeft = 0;
};
