#pragma once
// A trap that slides sideways once triggered: one unit a frame, to the left or right by its name, until it has
// travelled more than MaxTravel (201 units in 201 frames), then it stops for good. A name outside its table never
// moves. The motion is counted in frames and computed from the start position each frame. It refuses contacts
// with collision group 0.
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class platformExtendTrap : public Zantra::Sprite {
public:
    static constexpr float StepPerFrame = 1.0f;
    static constexpr float MaxTravel = 200.0f;  // it stops once travelled exceeds this
    static constexpr std::uint8_t RefusedGroup = 0;

    platformExtendTrap() = default;
    explicit platformExtendTrap(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    platformExtendTrap(const platformExtendTrap& source) = default;
    platformExtendTrap& operator=(const platformExtendTrap&) = delete;
    ~platformExtendTrap() override;

    platformExtendTrap* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    void StartExtend() { extending = true; }

    bool extending = false;
    float startX = 0.0f;
    float startY = 0.0f;
    float travelled = 0.0f;
};
