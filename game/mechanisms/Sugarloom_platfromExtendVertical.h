#pragma once
// A platform or trap that moves up or down once triggered, a fixed amount a frame, and then stops for good. It
// has two triggers, each acting by the object's name: extend ("extendVerTrapLevel1_1" rises 151 units and
// "platformLevel4_1" sinks 196, one a frame; "platformLevel5_1" and "platformLevel5_2" sink 294, 1.5 a frame),
// and retract (the stage-2 traps withdraw downward 181 units, one a frame). A name without a row for a trigger does
// not move on it. Extend and retract share the distance travelled, and nothing clears it: a stopped platform
// triggered again extends one more step, and does not retract at all. The motion is counted in frames and
// computed from the start position each frame.
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class platfromExtendVertical : public Zantra::Sprite {
public:
    // Stops: each is tested after the frame's extension and before its retraction.
    static constexpr std::int32_t MaxSteps = 195;      // extending by steps stops once steps exceeds this
    static constexpr float MaxRise = 150.0f;           // extending by travel stops once travelled exceeds this
    static constexpr float MaxWithdrawal = 180.0f;     // retracting stops once travelled exceeds this
    static constexpr float LastStageStepScale = 1.5f;  // "platformLevel5_1" and "platformLevel5_2"

    platfromExtendVertical() = default;
    explicit platfromExtendVertical(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    platfromExtendVertical(const platfromExtendVertical& source) = default;
    platfromExtendVertical& operator=(const platfromExtendVertical&) = delete;
    ~platfromExtendVertical() override;

    platfromExtendVertical* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    void StartExtend() { extending = true; }
    void StartRetract() { retracting = true; }

    bool extending = false;
    float startX = 0.0f;
    float startY = 0.0f;
    float travelled = 0.0f;
    bool retracting = false;
    std::int32_t steps = 0;

private:
    void Extend();
};
