#pragma once
// The enemies' tests: the player's code-built stage (PlayerScene.h) with enemies placed as the content places
// them (EnemyStage.h), driven update by update at 1/60 s.
#include "EnemyStage.h"
#include "PlayerScene.h"

#include "core/Core_Ptr.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class GameObject;
class Layer;
}  // namespace Zantra

namespace PlayerTest {

class EnemyScene : public PlayerScene {
protected:
    [[nodiscard]] Zantra::Layer& PlayLayer() const;
    // A chocolate shot "_choco" cloned from "chocolate_bits", put at (x, y) with no sweep, at that velocity and
    // without gravity or lifetime: it flies straight, or hovers at rest. Held, so that it can be asked about
    // after the level has let it go.
    Core::Ptr<Zantra::Sprite> Shot(float x, float y, float vx = 0.0f, float vy = 0.0f);
    // Every object of that name, layer by layer.
    [[nodiscard]] std::vector<Zantra::GameObject*> Named(const char* name) const;
};

}  // namespace PlayerTest
