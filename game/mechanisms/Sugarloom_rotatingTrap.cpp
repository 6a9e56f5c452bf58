/*
 * Runs a hinged platform as a small state machine driven by its angle and contacts. OnStart clears
 * the flags and exchanges the body, then AttachHinge places the platform from its anchor and joins
 * it to the static world. Update keeps a fixed order: still a nearly level platform, compare this
 * update's block contact with the last one, lock or unlock by exchanging mass properties, and push
 * the player only if the platform is free after that.
 */
#include "game/mechanisms/Sugarloom_rotatingTrap.h"

#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_Text.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/player/Sugarloom_playerClass.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_JointHinge.h"
#include "physics/Physics_MassProperties.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr float PlatformOffsetX = 65.0f;
constexpr float PlatformOffsetY = 7.0f;
constexpr float HingeOffsetX = 200.0f;
constexpr float HingeOffsetY = 25.0f;
constexpr std::uint32_t StaticWorld = 0;  // the body id that stands for the static world

// The anchor that places each platform's hinge.
const char* AnchorOf(std::string_view platform)
{
    if (platform == "chocoPlatform1")
        return "dropPlatform1";
    if (platform == "chocoPlatform2")
        return "dropPlatform2";
    return nullptr;
}

void ShowAngleText(const Zantra::Engines& from, const char* text)
{
    if (Zantra::Text* shown = FindGameObject<Zantra::Text>(from, "angleVelo"))
        shown->SetText(Core::String(text));
}

}  // namespace

rotatingTrap::rotatingTrap(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

rotatingTrap::~rotatingTrap() = default;

rotatingTrap* rotatingTrap::Clone() const
{
    return new rotatingTrap(*this);
}

const char* rotatingTrap::GetTypeName() const
{
    return "rotatingTrap";
}

std::size_t rotatingTrap::GetSize() const
{
    return sizeof(rotatingTrap);
}

void rotatingTrap::OnStart()
{
    locked = blockSeen = false;
    RemovePhysicalProperties();
    AttachHinge();
}

void rotatingTrap::AttachHinge()
{
    platformOffsetX = PlatformOffsetX;
    platformOffsetY = PlatformOffsetY;
    hingeOffsetX = HingeOffsetX;
    hingeOffsetY = HingeOffsetY;
    // The body comes before the anchor lookup, so a platform without an anchor still gets its
    // mass. Nothing here removes an earlier body; OnStart does that first.
    AddPhysicalProperties(Physics2D::MassProperties(Mass, Inertia, Math::Vector2D()), 0);
    const char* anchorName = AnchorOf(GetName().View());
    const Zantra::Sprite* anchor =
        anchorName != nullptr ? FindGameObject<Zantra::Sprite>(GetEngines(), anchorName) : nullptr;
    if (anchor == nullptr)
        return;
    // An anchor at (1000, 100) puts the hinge at (800, 125) and the platform at (735, 132).
    const Math::Vector2D hinge(anchor->GetPositionX() - hingeOffsetX, anchor->GetPositionY() + hingeOffsetY);
    SetPositionX(hinge.x - platformOffsetX);
    SetPositionY(hinge.y + platformOffsetY);
    const Zantra::Game* game = GetEngines().game;
    Physics2D::PhysicsEngine* physics = game != nullptr ? game->GetPhysicsEngine() : nullptr;
    if (physics != nullptr && GetPhysicsId() != 0)
        physics->AddJoint(GetPhysicsId(), StaticWorld,
                          Core::Ptr<Physics2D::Joint>(new Physics2D::JointHinge(hinge, HingeAngle, HingeFactor)));
    // The stage-2 trap shows its hinge point in the diagnostic text once.
    if (GetName().View() == "chocoPlatform2") {
        // Two floats of the largest size take 47 characters each with sign and six decimals; with
        // the space and the terminator that is 96.
        char text[96];
        std::snprintf(text, sizeof text, "%f %f", static_cast<double>(hinge.x), static_cast<double>(hinge.y));
        ShowAngleText(GetEngines(), text);
    }
}

void rotatingTrap::Update(float)
{
    playerClass* player = FindGameObject<playerClass>(GetEngines(), Names::Player);
    const float angle = GetRotationAngle();
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(angle));
    ShowAngleText(GetEngines(), text);

    // Negative angles count as below: whatever turned the platform last step is undone.
    if (angle < HoldAngle) {
        SetAngularVelocity(0.0f);
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
    }
    const Zantra::CollisionData contacts = GetCollisionData();
    const bool blocked = contacts.IsCollidedWithSprite(Names::ChocoBlock, true);
    // Must be worked out before blockSeen is overwritten, as it needs the previous update's
    // result. The sequence seen, missed, seen never counts as gone; seen, missed, missed does at
    // the second miss.
    const bool blockGone = !blocked && !blockSeen;
    blockSeen = blocked;
    if (blocked && angle < LockAngle) {
        SetCurrentFrameIndex(FrameLocked, false);
        SetMassProperties(Physics2D::MassProperties(0.0f, 0.0f, Math::Vector2D()));
        SetAngularVelocity(0.0f);
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
        locked = true;
    }
    if (blockGone && locked) {
        SetCurrentFrameIndex(FrameFree, false);
        SetMassProperties(Physics2D::MassProperties(Mass, Inertia, Math::Vector2D()));
        locked = false;
    }
    // Tested after both transitions, so a block that locks the platform in this update already
    // stops the push, and one that has just left lets it resume at once.
    if (player != nullptr && !locked && contacts.IsCollidedWithSprite(Names::Player, true))
        player->Push(Math::Vector2D(PushForce, 0.0f), PushSeconds);
}
