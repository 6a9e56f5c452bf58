#pragma once
// The last stage's chocolate doors: four "chocoDoor" on the way and the final door "chocoDoorFinal". A door the
// player touches lifts by Step units a frame for HalfRunSeconds, lowers as far again, and then stays for good.
// A "chocoDoor" the boss touches plays its animation and is removed when it has run. The first touch of the
// final door by the player brings the boss, if it is further back, to the door's approach and sets it chasing,
// and sets `finalTriggered`, which ends the stage's reinforcements. The doors do not look at the pause flag.
#include "framework/Zantra_Sprite.h"

#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class finalDoorClass : public Zantra::Sprite {
public:
    static constexpr float StartStep = 2.0f;              // units per frame: the run is counted in frames
    static constexpr float StartHalfRunSeconds = 1.875f;  // each way
    // Where the final door puts a boss that is further back.
    static constexpr float BossCatchUpX = 5500.0f;
    static constexpr float BossCatchUpY = -25.0f;

    finalDoorClass() = default;
    explicit finalDoorClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    finalDoorClass(const finalDoorClass& source) = default;
    finalDoorClass& operator=(const finalDoorClass&) = delete;
    ~finalDoorClass() override;

    finalDoorClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    bool moving = false;  // the lift has begun; it stays set, so a door lifts once
    bool lowering = false;
    float runTime = 0.0f;
    bool finalTriggered = false;  // read by the stage level
    float step = StartStep;
    float halfRunSeconds = StartHalfRunSeconds;

private:
    void TriggerFinal();
    void Run(float dt);
};
