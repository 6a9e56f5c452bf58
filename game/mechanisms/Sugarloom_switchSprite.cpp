/*
 * Turns touches on named switches into effects on other objects, with the effect chosen by a table
 * row. Update first moves a bouncing or hovering switch, then asks Fires whether it is being
 * pressed, finds the row by name and gives it to Fire, which acts on the partner. The rise and the
 * sound come last, so they start in the update that fired. The pressed flag ties the steps
 * together: once an action sets it, the bounce ends, the trap actions stop repeating and the sound
 * is due. A new switch needs only a row, while a new kind of effect also needs an Action and a
 * case in Fire.
 */
#include "game/mechanisms/Sugarloom_switchSprite.h"

#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Text.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_soundManagerClass.h"
#include "game/mechanisms/Sugarloom_chocoDoorClass.h"
#include "game/mechanisms/Sugarloom_chocoKeyClass.h"
#include "game/mechanisms/Sugarloom_movingPlatformClass.h"
#include "game/mechanisms/Sugarloom_platformExtendTrap.h"
#include "game/mechanisms/Sugarloom_platfromExtendVertical.h"
#include "game/player/Sugarloom_playerClass.h"
#include "physics/Physics_GravityForce.h"

#include <cstdio>
#include <iterator>

namespace {

using Action = switchSprite::Action;
using Row = switchSprite::FiringRow;

// Fills the key column of rows whose action does not read it.
constexpr Math::Vector2D NoKey;

// Names are distinct, so one row at most runs; they are tested in this order.
constexpr Row FiringTable[] = {
    {"bridgeSwitch1", Action::ReleasePlayerJump, nullptr, NoKey},
    {"bridgeSwitch2", Action::ReleasePlayerJump, nullptr, NoKey},
    {"bridgeSwitch3", Action::ReleasePlayerJump, nullptr, NoKey},
    {"accuracySwitchLevel05", Action::ExtendTrap, "extendTrapLevel05", NoKey},
    {"accuracySwitchLevel1", Action::ExtendTrap, "extendTrapLevel1", NoKey},
    {"verPlatSwitchLevel1_1", Action::VerticalExtend, "extendVerTrapLevel1_1", NoKey},
    {"verPlatSwitchLevel15_1", Action::VerticalRetract, "extendVerTrapLevel15_1", NoKey},
    {"accuracySwitchLevel1_2", Action::ExtendTrap, "extendTrapLevel1_2", NoKey},
    {"accuracySwitchLevel1_3", Action::ExtendTrapAndKey, "extendTrapLevel1_3", {7250.0f, 300.0f}},
    {"portalSwitch", Action::RevealPortalBlocks, nullptr, NoKey},
    {"keySwitchLevel15_1", Action::DropKey, nullptr, {5030.0f, 255.0f}},
    {"verPlatSwitchLevel2_1", Action::VerticalRetract, "extendVerTrapLevel2_1", NoKey},
    {"verPlatSwitchLevel2_2", Action::OpenDoor, "chocoDoorLevel2_2", NoKey},
    {"verPlatSwitchLevel2_3", Action::DropDoor, "chocoDoorLevel2_3", NoKey},
    {"verPlatSwitchLevel2_4", Action::VerticalRetract, "extendVerTrapLevel2_2", NoKey},
    {"keySwitchLevel1_1", Action::SpawnKey, "placeholderkey2", {2639.0f, 210.0f}},
    {"chocoBlockSwitchLevel1_1", Action::OpenDoorAndRise, "chocoDoorLevel1_3", NoKey},
    {"platformSwitchLevel1_1", Action::StartHorizontal, "movingPlatformLevel1_1", NoKey},
    {"platformSwitchLevel1_2", Action::StartWave, "movingPlatformLevel1_2", NoKey},
    {"platformSwitchLevel1_3", Action::StartDiagonal, "movingPlatformLevel1_3", NoKey},
    {"verPlatSwitchLevel3_1", Action::OpenDoor, "chocoDoorLevel3_1", NoKey},
    {"switchLevel4_1", Action::OpenDoor, "chocoDoorLevel4_1", NoKey},
    {"switchLevel4_2", Action::ExtendVerticalTrap, "platformLevel4_1", NoKey},
    {"switchLevel4_3", Action::OpenDoor, "chocoDoorLevel4_2", NoKey},
    {"switchLevel4_4", Action::SpawnKey, nullptr, {8700.0f, 200.0f}},
};

// The objects whose touch presses a switch.
constexpr std::string_view Touchers[] = {Names::Player, "chocoBlock", "_choco", "_chocoBlock"};

// This switch also has a firing row. Its OpenDoor action sets pressed, which ends the bounce and
// leaves the switch at the height it had reached.
constexpr std::string_view BouncingSwitch = "verPlatSwitchLevel3_1";

bool IsHovering(std::string_view name)
{
    return name == "switchLevel4_3" || name == "switchLevel4_4";
}

}  // namespace

switchSprite::switchSprite(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

switchSprite::~switchSprite() = default;

switchSprite* switchSprite::Clone() const
{
    return new switchSprite(*this);
}

const char* switchSprite::GetTypeName() const
{
    return "switchSprite";
}

std::size_t switchSprite::GetSize() const
{
    return sizeof(switchSprite);
}

void switchSprite::OnStart()
{
    // The defaulted copy constructor carries these fields over to a clone, so a copy of a pressed
    // switch becomes fresh only here.
    pressed = rising = soundPlayed = false;
    bobOffset = risen = 0.0f;
    bobUp = true;
    // The cast drops the fraction: a switch at y 120.75 stores 120, and Rise counts from that
    // whole number.
    startX = static_cast<std::int32_t>(GetPositionX());
    startY = static_cast<std::int32_t>(GetPositionY());
    Pause();
}

const switchSprite::FiringRow* switchSprite::FindFiringRow(std::string_view switchName)
{
    for (const Row& row : FiringTable) {
        if (switchName == row.switchName)
            return &row;
    }
    return nullptr;
}

// Stops at the first partner whose name is in Touchers. The face test is separate and concerns the
// switch's own shape, so a toucher resting against another side is not enough by itself.
bool switchSprite::Fires(const Zantra::CollisionData& contacts)
{
    const std::int32_t count = contacts.GetNumberOfCollidedSprites(true);
    bool touched = false;
    for (std::int32_t i = 0; i < count && !touched; ++i) {
        const Zantra::GameObject* partner = contacts.GetCollidedSprite(i, true);
        if (partner == nullptr)
            continue;
        for (std::string_view toucher : Touchers) {
            if (partner->GetName().View() == toucher) {
                touched = true;
                break;
            }
        }
    }
    return touched && contacts.IsMyLineSegmentCollided(TriggerFaceId);
}

void switchSprite::Update(float dt)
{
    const std::string_view name = GetName().View();
    if (name == BouncingSwitch && !pressed)
        Bounce();
    if (IsHovering(name))
        Hover();
    if (Fires(GetCollisionData())) {
        // The frame is read here, before the call, because the first thing Fire does is show frame
        // 1; read inside Fire after that, it could no longer tell the first update of a press from
        // the second.
        if (const FiringRow* row = FindFiringRow(name))
            Fire(*row, GetCurrentFrameIndex() == FrameUp);
    }
    Rise(dt);
    // Actions that leave pressed unset, namely those of the three bridge switches and
    // "portalSwitch", therefore make no sound. There is one attempt only: soundPlayed is set even
    // when no sound manager is found.
    if (pressed && !soundPlayed) {
        if (soundManagerClass* sounds = FindGameObject<soundManagerClass>(GetEngines(), Names::SoundManager))
            sounds->PlaySwitch2();
        soundPlayed = true;
    }
}

// Here bobOffset is a speed in units per frame, changed only at or beyond a bound and constant
// between them. From y 173 it becomes 0.05 and the switch climbs by that much each frame; at 270
// it falls to 0 in one frame and to -0.05 in the next, and the switch descends. OnStart zeroes the
// speed, so a switch placed strictly between the bounds stays where it is.
void switchSprite::Bounce()
{
    const float y = GetPositionY();
    if (y >= BounceTop) {
        bobOffset -= BounceStep;
        bobUp = false;
    } else if (y <= BounceBottom) {
        bobOffset += BounceStep;
        bobUp = true;
    }
    SetPosition(GetPositionX(), y + bobOffset);
}

// Adds a growing step to the height, then a shrinking one. Going up, bobOffset gains 0.01 a frame
// until it passes 1.5 after some 150 frames, which adds up to about 114 units; going down, it
// shrinks back to 0 while being subtracted. Unlike the bounce, this goes on after the switch is
// pressed.
void switchSprite::Hover()
{
    if (Zantra::Text* shown = FindGameObject<Zantra::Text>(GetEngines(), "viewPort")) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(bobOffset));
        shown->SetText(Core::String(text));
    }
    if (bobUp) {
        bobOffset += HoverStep;
        SetPosition(GetPositionX(), GetPositionY() + bobOffset);
        if (bobOffset > HoverLimit)
            bobUp = false;
    }
    // Not an else: in the frame that turns the motion round both parts run, and the two moves
    // nearly cancel.
    if (!bobUp) {
        bobOffset -= HoverStep;
        SetPosition(GetPositionX(), GetPositionY() - bobOffset);
    }
    if (bobOffset <= 0.0f && !bobUp)
        bobUp = true;
}

void switchSprite::Rise(float dt)
{
    // Computed from the start, so a long frame overshoots by at most dt x RiseSpeed.
    if (rising && risen < RiseDistance) {
        // At 60 frames per second a step is 75 / 60 = 1.25 units, so the rise takes about 200
        // frames. Because risen is not reset here, a second firing that sets rising again
        // continues the same rise instead of starting another.
        risen += dt * RiseSpeed;
        SetPosition(static_cast<float>(startX), static_cast<float>(startY) + risen);
    } else {
        rising = false;
    }
}

void switchSprite::Fire(const FiringRow& row, bool firstFrame)
{
    SetCurrentFrameIndex(FramePressed, false);
    const char* partner = row.partner != nullptr ? row.partner : "";
    switch (row.action) {
    case Action::ReleasePlayerJump:
        ReleasePlayerJump();
        break;
    case Action::ExtendTrap:
    case Action::ExtendTrapAndKey:
        TriggerExtendTraps(row);
        break;
    case Action::VerticalExtend:
    case Action::VerticalRetract:
        TriggerVerticalTraps(row);
        break;
    case Action::ExtendVerticalTrap:
        if (platfromExtendVertical* trap = FindGameObject<platfromExtendVertical>(GetEngines(), partner))
            trap->StartExtend();
        pressed = true;
        break;
    case Action::RevealPortalBlocks:
        RevealPortalBlocks();
        break;
    case Action::DropKey:
        pressed = true;
        // pressed is set just above and so cannot tell the two firing updates apart; firstFrame
        // can, and without it two keys would drop.
        if (firstFrame)
            DropKey(row.key);
        break;
    case Action::SpawnKey:
        pressed = true;
        if (firstFrame)
            (void)chocoKeyClass::SpawnChocoKey(GetEngines(), row.key.x, row.key.y);
        // Outside the firstFrame test, since removing the placeholder does not multiply anything.
        // "switchLevel4_4" has no partner and skips the lookup.
        if (Zantra::Sprite* placeholder =
                row.partner != nullptr ? FindGameObject<Zantra::Sprite>(GetEngines(), partner) : nullptr)
            placeholder->Destroy();
        break;
    case Action::OpenDoor:
    case Action::OpenDoorAndRise:
        if (chocoDoorClass* door = FindGameObject<chocoDoorClass>(GetEngines(), partner))
            door->Open();
        pressed = true;
        if (row.action == Action::OpenDoorAndRise)
            rising = true;
        break;
    case Action::DropDoor:
        if (chocoDoorClass* door = FindGameObject<chocoDoorClass>(GetEngines(), partner))
            door->Drop();
        pressed = true;
        break;
    case Action::StartHorizontal:
    case Action::StartWave:
    case Action::StartDiagonal:
        if (movingPlatformClass* platform = FindGameObject<movingPlatformClass>(GetEngines(), partner)) {
            if (row.action == Action::StartHorizontal)
                platform->StartHorizontal(PlatformDistance);
            else if (row.action == Action::StartWave)
                platform->StartWave(PlatformDistance);
            else
                platform->StartDiagonal(PlatformDistance);
        }
        pressed = true;
        break;
    }
}

void switchSprite::ReleasePlayerJump()
{
    if (playerClass* player = FindGameObject<playerClass>(GetEngines(), Names::Player))
        player->ClearJumpLatch();
}

void switchSprite::TriggerExtendTraps(const FiringRow& row)
{
    if (!pressed) {
        if (platformExtendTrap* trap =
                row.partner != nullptr ? FindGameObject<platformExtendTrap>(GetEngines(), row.partner) : nullptr)
            trap->StartExtend();
        // Does not depend on the trap: the key drops even when the partner was not found.
        if (row.action == Action::ExtendTrapAndKey)
            DropKey(row.key);
        pressed = true;
    }
    // Outside the pressed test, so it runs again in the second firing update, where hiding the
    // arrow once more changes nothing.
    if (GetName().View() == "accuracySwitchLevel05") {
        if (Zantra::Sprite* arrow = FindGameObject<Zantra::Sprite>(GetEngines(), "tut_arrow4"))
            arrow->SetVisible(false);
    }
}

void switchSprite::TriggerVerticalTraps(const FiringRow& row)
{
    if (pressed)
        return;
    platfromExtendVertical* trap =
        row.partner != nullptr ? FindGameObject<platfromExtendVertical>(GetEngines(), row.partner) : nullptr;
    if (trap != nullptr) {
        if (row.action == Action::VerticalExtend)
            trap->StartExtend();
        else
            trap->StartRetract();
    }
    // Set even when no trap was found, so a press gets one try and still plays its sound.
    pressed = true;
}

void switchSprite::RevealPortalBlocks()
{
    for (const char* name : {"inblock2", "outblock2"}) {
        if (Zantra::Sprite* block = FindGameObject<Zantra::Sprite>(GetEngines(), name))
            block->SetOpacity(1.0f);
    }
}

// Does nothing unless both the master key and the layer exist. The clone is named, placed and
// given its gravity before it joins the layer, so it is never in play half set up. Callers must
// make sure this runs once per press, as each call makes another key.
void switchSprite::DropKey(const Math::Vector2D& point)
{
    const Zantra::Sprite* master = FindGameObject<Zantra::Sprite>(GetEngines(), Names::ChocoKeyMaster);
    Zantra::Layer* layer = GetCurrentLayer(GetEngines(), 1);
    if (master == nullptr || layer == nullptr)
        return;
    Core::Ptr<Zantra::GameObject> key(master->Clone());
    key->SetName(Core::String("_chocoKey"));
    key->SetPosition(point);
    // Fails quietly without a rigid body: the key then stays where it is placed.
    key->AddForce(Core::Ptr<Physics2D::Force>(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), KeyGravity)));
    layer->AddGameObject(key.Get(), false, nullptr);
}
