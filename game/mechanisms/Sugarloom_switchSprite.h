#pragma once
// The switches of stages 1 to 4. A switch fires in every update in which "playerObject", "chocoBlock", "_choco"
// or "_chocoBlock" touches it and its own trigger face (the segment of user id 5, in frame 0 of its shapes only)
// takes part in a contact. What a firing does is chosen by the switch's name from the firing table
// (Sugarloom_switchSprite.cpp): each row shows frame 1, which takes the trigger face away one collision step
// later, then acts on its partner (a door, platform, trap, key or the player), found by name and class; a
// missing partner skips the step. A name without a row never reacts.
//
// Collision results lag one step behind the frame shown, so a switch fires in two updates in a row. Actions that
// must happen once per press (a key spawned or dropped) run only when the switch still showed frame 0, i.e. on
// the first frame of the press; the other actions are the same however often they run.
//
// Besides firing, "verPlatSwitchLevel3_1" bounces until pressed, "switchLevel4_3" and "switchLevel4_4" hover, and
// "chocoBlockSwitchLevel1_1" rises 250 units once fired, carrying the door mounted on it. A switch that has set
// `pressed` plays "switch2Sound" once.
#include "framework/Zantra_Sprite.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Zantra {
class CollisionData;
class SpriteAnimation;
}  // namespace Zantra

class switchSprite : public Zantra::Sprite {
public:
    static constexpr std::int32_t FrameUp = 0;
    static constexpr std::int32_t FramePressed = 1;
    static constexpr std::int32_t TriggerFaceId = 5;
    // Motion per frame: these rely on the locked 60 frames per second.
    static constexpr float BounceStep = 0.05f;
    static constexpr float BounceTop = 270.0f;
    static constexpr float BounceBottom = 173.0f;
    static constexpr float HoverStep = 0.01f;
    static constexpr float HoverLimit = 1.5f;
    static constexpr float RiseSpeed = 75.0f;  // units per second
    static constexpr float RiseDistance = 250.0f;
    static constexpr std::int32_t PlatformDistance = 250;
    static constexpr float KeyGravity = 50.0f;  // a dropped key falls

    // What a row of the firing table does after showing frame 1.
    enum class Action : std::uint8_t {
        ReleasePlayerJump,   // clear the jump latch of "playerObject"
        ExtendTrap,          // the extend-trap action on the platformExtendTrap partner
        ExtendTrapAndKey,    // the same, dropping a key at `key` when it extends
        VerticalExtend,      // the vertical-trap action: extend the platfromExtendVertical partner
        VerticalRetract,     // the vertical-trap action: retract it
        ExtendVerticalTrap,  // extend the platfromExtendVertical partner and set pressed, however often
        RevealPortalBlocks,  // "inblock2" and "outblock2" fully opaque
        DropKey,             // set pressed; a falling key at `key`
        SpawnKey,            // set pressed; a hanging key at `key`, and the partner (a placeholder) destroyed
        OpenDoor,            // open the chocoDoorClass partner; set pressed
        DropDoor,            // drop the chocoDoorClass partner; set pressed
        OpenDoorAndRise,     // open the door; set pressed and rise
        StartHorizontal,     // start the movingPlatformClass partner on its path; set pressed
        StartWave,
        StartDiagonal,
    };
    struct FiringRow {
        const char* switchName;
        Action action;
        const char* partner;  // null when the action has none
        Math::Vector2D key;   // where a key appears
    };

    switchSprite() = default;
    explicit switchSprite(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    switchSprite(const switchSprite& source) = default;
    switchSprite& operator=(const switchSprite&) = delete;
    ~switchSprite() override;

    switchSprite* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // The rows' actions.
    void ReleasePlayerJump();
    // Both trap actions act once: they do nothing once pressed is set.
    void TriggerExtendTraps(const FiringRow& row);
    void TriggerVerticalTraps(const FiringRow& row);
    void RevealPortalBlocks();
    // A clone of "chocoKeyMaster" named "_chocoKey" at point, pulled down by its own gravity, in layer 1.
    void DropKey(const Math::Vector2D& point);

    bool pressed = false;  // the one-time action is done; also gates the switch sound
    float bobOffset = 0.0f;
    bool bobUp = true;
    bool rising = false;
    float risen = 0.0f;
    std::int32_t startX = 0;
    std::int32_t startY = 0;
    bool soundPlayed = false;

private:
    // The row of that switch name; null when it has none.
    [[nodiscard]] static const FiringRow* FindFiringRow(std::string_view switchName);
    // One of the four touchers touches it and its trigger face takes part in a contact.
    [[nodiscard]] static bool Fires(const Zantra::CollisionData& contacts);
    void Bounce();
    void Hover();
    void Fire(const FiringRow& row, bool firstFrame);
    void Rise(float dt);
};
