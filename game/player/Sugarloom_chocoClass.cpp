/*
 * Takes a shot from flying to stuck to settled, with the flags stuck and settled as its state. In
 * flight, Update tests the contacts in a fixed order, bounce, destruction, then sticking, and the
 * first match ends the update. Stick changes the name and the collision group, after which
 * RunStuck counts stuckTime and finally takes the physics away.
 */
#include "game/player/Sugarloom_chocoClass.h"

#include "collision/Collision_DynamicObject.h"
#include "framework/Zantra_CollisionData.h"
#include "game/Sugarloom_Names.h"

namespace {

constexpr std::int32_t StaticHazardId = 3;
constexpr std::int32_t SpikesId = 4;
constexpr std::int32_t PuddingTopId = 6;

}  // namespace

chocoClass::chocoClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations) : Zantra::Sprite(animations)
{}

chocoClass::~chocoClass() = default;

chocoClass* chocoClass::Clone() const
{
    return new chocoClass(*this);
}

const char* chocoClass::GetTypeName() const
{
    return "chocoClass";
}

std::size_t chocoClass::GetSize() const
{
    return sizeof(chocoClass);
}

void chocoClass::OnStart()
{
    stuck = false;
    settled = false;
    stuckTime = 0.0f;
}

void chocoClass::BounceVertical()
{
    Math::Vector2D direction;
    if (GetVelocityDirection(direction)) {
        // Mirrors the direction only: (0.6, -0.8) becomes (0.6, 0.8). When no direction is
        // reported, the velocity is left alone.
        direction.y = -direction.y;
        SetVelocityDirection(direction);
    }
}

void chocoClass::Update(float dt)
{
    if (settled)
        return;
    if (stuck) {
        RunStuck(dt);
        return;
    }
    const Zantra::CollisionData contacts = GetCollisionData();
    // Must come before the enemy test below, which also matches the pudding and would destroy the
    // shot instead of letting it bounce.
    if ((contacts.IsCollidedWithSpriteLineSegment(PuddingTopId) &&
         contacts.IsCollidedWithSprite(Names::PuddingEnemy, true)) ||
        (contacts.IsCollidedWithSpriteLineSegment(PuddingTopId) &&
         contacts.IsCollidedWithSprite("deadPudding", true))) {
        BounceVertical();
        return;
    }
    if (contacts.IsCollidedWithSprite(Names::PuddingEnemy, true) ||
        contacts.IsCollidedWithSprite(Names::PoppingEnemy, true) ||
        contacts.IsCollidedWithSprite(Names::PoppingProjectile, true) ||
        contacts.IsCollidedWithSprite(Names::Boss, true) || contacts.IsCollidedWithLineSegment(StaticHazardId)) {
        Destroy();
        return;
    }
    if (contacts.IsCollidedWithSpriteLineSegment(SpikesId)) {
        Stick();
        return;
    }
    if (!contacts.IsCollidedWithSprite(Names::BossShot, true))
        return;
    const std::int32_t count = contacts.GetNumberOfCollidedSprites(true);
    for (std::int32_t i = 0; i < count; ++i) {
        // The cast gives null for a null pointer or a sprite of another class. Requiring the other
        // shot to be stuck keeps two shots that meet in flight from sticking to each other.
        const auto* other = dynamic_cast<const chocoClass*>(contacts.GetCollidedSprite(i, true));
        if (other != nullptr && other->GetName().View() == "_fchoco" && other->stuck) {
            Stick();
            return;
        }
    }
}

// Stuck: held by nothing but time; after SettleSeconds it becomes still scenery for good.
void chocoClass::RunStuck(float dt)
{
    SetCurrentFrameIndex(StuckFrame, false);
    SetLifeTime(0.0f);
    stuckTime += dt;
    if (stuckTime <= SettleSeconds)
        return;
    SetCurrentFrameIndex(SettledFrame, false);
    // The motion is stopped before the physical properties go. Once settled is set, Update returns
    // at once, so this block runs a single time.
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    RemovePhysicalProperties();
    settled = true;
}

void chocoClass::Stick()
{
    stuck = true;
    // The player's Respawn finds stuck shots by this name, as does the contact loop in Update.
    SetName(Core::String("_fchoco"));
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) {
        collision->SetZCollision(StuckGroup);
        collision->SetCanCollid(SceneryGroup, true);
    }
}
