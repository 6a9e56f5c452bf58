#pragma once
// A platform hung on a hinge ("chocoPlatform1", "chocoPlatform2"). Its anchor sprite ("dropPlatform1",
// "dropPlatform2") fixes the hinge 200 units left of and 25 above the anchor, and the platform 65 left of and
// 7 above the hinge. The platform holds level until it has turned one degree, then turns freely about the
// hinge; it pushes the player toward negative x while they touch; a chocolate block on it while it is still
// nearly level (below 5 degrees) locks it in place, immovable and on frame 1, until the block leaves.
//
// A block lying still on the locked trap is reported in every other collision step only: in a step after a
// contact the contact's impulse holds the block still, so the step sweeps nothing; in the next, gravity moves it
// and the sweep finds it again. The block therefore counts as gone only when the last two steps both miss it,
// or the trap would unlock and relock every other frame and turn a little each time.
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class rotatingTrap : public Zantra::Sprite {
public:
    static constexpr float Mass = 1.0f;
    static constexpr float Inertia = 75.0f;  // lower turns faster under the same load
    static constexpr float HingeAngle = 40.0f;
    static constexpr float HingeFactor = 1.0f;
    static constexpr float HoldAngle = 1.0f;  // degrees: below it the platform is held level
    static constexpr float LockAngle = 5.0f;  // degrees: below it a block locks the platform
    static constexpr float PushForce = -100.0f;
    static constexpr float PushSeconds = 1.0f / 85.0f;  // shorter than a frame: one step of push
    static constexpr std::int32_t FrameFree = 0;
    static constexpr std::int32_t FrameLocked = 1;

    rotatingTrap() = default;
    explicit rotatingTrap(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    rotatingTrap(const rotatingTrap& source) = default;
    rotatingTrap& operator=(const rotatingTrap&) = delete;
    ~rotatingTrap() override;

    rotatingTrap* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    // Replaces the content's rigid body by its own and attaches the hinge.
    void OnStart() override;
    void Update(float dt) override;

    // A body of Mass and Inertia, then, for the two platforms whose anchor the level holds, the hinge: the
    // platform moved beside it and joined to the static world. Without the anchor the platform keeps its place.
    void AttachHinge();

    bool locked = false;
    bool blockSeen = false;        // a "_chocoBlock" was in the last update's contacts
    float platformOffsetX = 0.0f;  // the platform sits at (hinge x - 65, hinge y + 7)
    float platformOffsetY = 0.0f;
    float hingeOffsetX = 0.0f;  // the hinge sits at (anchor x - 200, anchor y + 25)
    float hingeOffsetY = 0.0f;
};
