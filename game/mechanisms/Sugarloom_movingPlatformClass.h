#pragma once
// A moving platform. Once started it shuttles between its start point and a point `distance` units along x
// (to the left for "movingPlatformLevel3_2"), by setting its rigid body's velocity every frame: straight, on
// a wave (vertical velocity 5 sin(phase)), on a diagonal, or on the mirrored wave. Switches start three of
// them; the others start when the player touches them or, for "movingPlatformLevel3_2", when
// "movingPlatformLevel3_1" has started. Every platform also mounts the player while it touches the platform,
// and lets it go on a jump key-down or when the player dies; so a jump frees the player from any platform.
//
// The end tests read the position, so a platform overshoots each end by at most one frame of motion.
#include "framework/Zantra_Sprite.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class movingPlatformClass : public Zantra::Sprite {
public:
    static constexpr float Speed = 2.0f;          // game units (times the physics scale), along x
    static constexpr float WaveAmplitude = 5.0f;  // of the vertical velocity
    static constexpr float PhaseRate = 0.7f;      // radians per second: a swing of about 9 s
    static constexpr float FastPhaseRate = 3.0f;  // "movingPlatformLevel3_3": about 2.1 s
    static constexpr std::int32_t TouchDistance = 250;
    static constexpr std::int32_t LongTouchDistance = 450;  // "movingPlatformLevel3_3"

    movingPlatformClass() = default;
    explicit movingPlatformClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    movingPlatformClass(const movingPlatformClass& source) = default;
    movingPlatformClass& operator=(const movingPlatformClass&) = delete;
    ~movingPlatformClass() override;

    movingPlatformClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // The switches' starts: a straight, wave or diagonal path of that length.
    void StartHorizontal(std::int32_t length);
    void StartWave(std::int32_t length);
    void StartDiagonal(std::int32_t length);

    // The velocity of the path this frame, from the path kind, the direction and the phase: the rows
    // (Sugarloom_movingPlatformClass.cpp) in order, each that applies overriding the ones before; (0, 0) while
    // neither outbound nor returning.
    [[nodiscard]] Math::Vector2D PathVelocity() const;

    std::int32_t startX = 0;
    std::int32_t startY = 0;
    std::int32_t distance = 0;
    bool active = false;
    bool outbound = false;
    bool returning = false;
    bool wave = false;
    bool diagonal = false;
    bool mirrored = false;  // "movingPlatformLevel3_2": the wave path that goes left first
    float phase = 0.0f;     // radians
    bool carrying = false;

private:
    void CarryPlayer();
    void TestEnds();
    void StartByContact();
};
