/*
 * Keeps a lollipop that kills the player on touch until a chocolate shot knocks it over. Update
 * drives the sequence: KnockOver gives the body weight and nails it to the world, physics then
 * turns it, and once it has turned far enough RemoveBody takes nail and body away. The hit flag
 * separates the standing state from the falling and lying ones, and Reset returns to standing at
 * the place that OnStart recorded.
 */
#include "game/enemies/Sugarloom_lollipopEnemy.h"

#include "framework/Zantra_CollisionData.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/player/Sugarloom_playerClass.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_JointNail.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <vector>

namespace {

constexpr std::uint32_t StaticWorld = 0;  // the id of no body: the joint holds to the static world

}  // namespace

lollipopEnemy::lollipopEnemy(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

lollipopEnemy::~lollipopEnemy() = default;

lollipopEnemy* lollipopEnemy::Clone() const
{
    return new lollipopEnemy(*this);
}

const char* lollipopEnemy::GetTypeName() const
{
    return "lollipopEnemy";
}

std::size_t lollipopEnemy::GetSize() const
{
    return sizeof(lollipopEnemy);
}

void lollipopEnemy::OnStart()
{
    hit = false;
    startX = GetPositionX();
    startY = GetPositionY();
    SetRotationAngle(0.0f);
}

void lollipopEnemy::Update(float)
{
    const Zantra::CollisionData contacts = GetCollisionData();
    // The knock-over first: a player touching it in the frame a shot hits it lives.
    if (!hit && contacts.IsCollidedWithSprite(Names::ChocoShot, true))
        KnockOver();
    // The fall turns toward smaller angles, hence the test from above. It holds again in later
    // frames while the lollipop lies; RemoveBody returns early when no body is left.
    if (hit && GetRotationAngle() <= LyingAngle) {
        SetCurrentFrameIndex(FrameLying, false);
        RemoveBody();
    }
    if (!hit && contacts.IsCollidedWithSprite(Names::Player, true)) {
        // A player already dying is not killed again in every frame it still lies against the lollipop.
        playerClass* player = FindGameObject<playerClass>(GetEngines(), Names::Player);
        if (player != nullptr && !player->phases.IsDying())
            player->machine->SetState("Dead");
    }
}

void lollipopEnemy::KnockOver()
{
    Physics2D::MassProperties mass;
    if (GetMassProperties(mass)) {
        // Reset builds the body with zero mass and inertia, which nothing can turn; these values
        // let it fall.
        mass.SetMass(HitMass);
        mass.SetInertia(HitInertia);
        SetMassProperties(mass);
    }
    if (Physics2D::PhysicsEngine* physics = GetEngines().physics; physics != nullptr && GetPhysicsId() != 0) {
        // The nail sits PinDrop below the centre, so the lollipop tips about that point instead of
        // being pushed away whole.
        const Math::Vector2D pin(GetPositionX(), GetPositionY() - PinDrop);
        physics->AddJoint(GetPhysicsId(), StaticWorld,
                          Core::Ptr<Physics2D::Joint>(new Physics2D::JointNail(pin, PinFactor)));
    }
    hit = true;
    SetCurrentFrameIndex(FrameHit, false);
}

void lollipopEnemy::RemoveBody()
{
    Physics2D::PhysicsEngine* physics = GetEngines().physics;
    if (physics == nullptr || GetPhysicsId() == 0)
        return;
    // The engine would hand the nail to the static world and keep it; it goes instead.
    const Physics2D::RigidBody* body = physics->GetRigidBody(GetPhysicsId()).Get();
    // The joints are gathered first and removed afterwards, so that the engine's list is not
    // changed while it is being walked.
    std::vector<Physics2D::Joint*> pins;
    for (const Core::Ptr<Physics2D::Joint>& joint : physics->GetJoints()) {
        if (joint->GetBody1() == body || joint->GetBody2() == body)
            pins.push_back(joint.Get());
    }
    for (Physics2D::Joint* pin : pins)
        physics->RemoveJoint(pin);
    RemovePhysicalProperties();
}

void lollipopEnemy::Reset()
{
    // The old body goes first, and with it the nail and the mass from the knock-over. The new one
    // is added last, once angle and position are restored, and stands unmoved until the next hit.
    RemoveBody();
    hit = false;
    SetOldRotationAngle(0.0f);
    SetOldPosition(Math::Vector2D(startX, startY));
    RemoveAllForces();
    Play(false);
    GoToFirstFrame(true);
    AddPhysicalProperties(Physics2D::MassProperties(0.0f, 0.0f, Math::Vector2D(0.0f, 0.0f)), 0);
}
