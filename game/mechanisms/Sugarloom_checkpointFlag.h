#pragma once
// A checkpoint flag "checkpointFlag": lowered (animation 0) until "playerObject" first touches it, then raised
// for good (animation 1, drawn behind, out of the player's collision group) as the player's respawn point. The
// sound manager plays "checkPointReach" once.
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class checkpointFlag : public Zantra::Sprite {
public:
    static constexpr std::int32_t AnimationLowered = 0;
    static constexpr std::int32_t AnimationRaised = 1;
    static constexpr float RaisedZOrder = -0.2f;
    static constexpr std::uint8_t RaisedGroup = 99;  // a group no one accepts

    checkpointFlag() = default;
    explicit checkpointFlag(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    checkpointFlag(const checkpointFlag& source) = default;
    checkpointFlag& operator=(const checkpointFlag&) = delete;
    ~checkpointFlag() override;

    checkpointFlag* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    float flagX = 0.0f;  // the respawn point it gives: its position at start
    float flagY = 0.0f;
    bool reached = false;
    bool soundPlayed = false;
};
