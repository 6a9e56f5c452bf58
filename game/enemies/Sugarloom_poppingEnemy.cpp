/*
 * Runs one enemy's frame: Update measures the way to the player, takes damage, and either fires
 * aimed shots or lets RunPop play the pop out by its own clock. Both kinds of shot go through
 * Shoot, whose burstCounter RunPop turns into the next burst direction. The popping flag is a
 * latch: once set, it stays until OnStart or Reset clears it. OnStart has to run before Reset,
 * because it records the position that Reset goes back to.
 */
#include "game/enemies/Sugarloom_poppingEnemy.h"

#include "collision/Collision_DynamicObject.h"
#include "framework/Zantra_CollisionData.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/enemies/Sugarloom_projectileClass.h"
#include "math/Math_Vector2D.h"

#include <cmath>

poppingEnemy::poppingEnemy(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

poppingEnemy::~poppingEnemy() = default;

poppingEnemy* poppingEnemy::Clone() const
{
    return new poppingEnemy(*this);
}

const char* poppingEnemy::GetTypeName() const
{
    return "poppingEnemy";
}

std::size_t poppingEnemy::GetSize() const
{
    return sizeof(poppingEnemy);
}

// The copy constructor copies these fields too, so a clone of an enemy that was already popping
// would carry on with the pop if they were not set afresh here.
void poppingEnemy::OnStart()
{
    distance = 0.0f;
    hitPoints = StartHitPoints;
    reloadTime = 0.0f;
    loaded = false;
    popping = false;
    popTime = 0.0f;
    burstTime = 0.0f;
    opacity = 1.0f;
    burstCounter = 0;
    bobTime = 0.0f;
    startX = GetPositionX();
    startY = GetPositionY();
}

void poppingEnemy::Reset()
{
    SetCurrentAnimationIndex(AnimationFlying, false);
    GoToFirstFrame(true);
    reloadTime = 0.0f;
    popTime = 0.0f;
    burstTime = 0.0f;
    bobTime = 0.0f;
    hitPoints = StartHitPoints;
    loaded = false;
    popping = false;
    opacity = 1.0f;
    // The sprite shows the opacity the blink last applied until it pops again.
    SetOpacity(opacity);
    burstCounter = 0;
    SetVisible(true);
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) {
        collision->SetZCollision(FlyingGroup);
        collision->SetCanCollid(ShotGroup, true);
        collision->SetCanCollid(FlyingGroup, true);
    }
    SetOldPosition(Math::Vector2D(startX, startY));
}

// With a direction of length 1 the shot flies at ProjectileSpeed. The counter goes up after the
// call, so the first burst shot is aimed with count 0.
void poppingEnemy::Shoot(float dx, float dy, float x, float y)
{
    projectileClass::Fire(GetEngines(), Math::Vector2D(dx, dy), Math::Vector2D(x, y), ProjectileSpeed);
    if (popping)
        ++burstCounter;
}

void poppingEnemy::Update(float dt)
{
    const MyGame* game = MyGame::Of(GetEngines());
    if (game == nullptr || game->paused)
        return;
    // Without a player nothing is in range: it neither aims nor pops for nearness.
    const Zantra::Sprite* player = FindGameObject<Zantra::Sprite>(GetEngines(), Names::Player);
    Math::Vector2D toPlayer;
    if (player != nullptr) {
        toPlayer = player->GetPosition() - GetPosition();
        // Without a player the distance keeps its last value, which is why the tests below also
        // ask for a player.
        distance = toPlayer.Length();
        toPlayer.Normalize();
    }
    const bool inSight = player != nullptr && distance <= SightRange;
    if (GetCurrentFrameIndex() == LastIdleFrame && !inSight)
        GoToFirstFrame(false);
    // One HP goes per frame however many shots touch it, so 5 HP last five frames of contact.
    if (GetCollisionData().IsCollidedWithSprite(Names::ChocoShot, true))
        --hitPoints;
    if (hitPoints < 1 || (player != nullptr && distance <= PopDistance)) {
        popping = true;
        SetCurrentAnimationIndex(AnimationPopping, false);
    }
    if (popping)
        RunPop(dt);
    if (!loaded) {
        reloadTime += dt;
        if (reloadTime > ReloadSeconds)
            loaded = true;
    }
    // Reloading is counted just above, so a shot can leave in the very frame that completes it.
    // Going back to the first frame makes the animation run up to ShotFrame again before the next
    // one.
    if (!popping && loaded && GetCurrentFrameIndex() == ShotFrame && inSight) {
        Shoot(toPlayer.x, toPlayer.y, GetPositionX(), GetPositionY());
        GoToFirstFrame(false);
        reloadTime = 0.0f;
        loaded = false;
    }
    if (GetName().View() == "poppingEnemyLevel3_4") {
        bobTime += dt;
        SetVelocity(Math::Vector2D(0.0f, BobSpeed * std::sin(bobTime)));
    }
}

// The blink, the burst and the vanishing, by the time since the pop began (every bound exclusive).
void poppingEnemy::RunPop(float dt)
{
    // The blink takes 0.5 s x 2 per second = 1 of opacity away, then gives it back.
    popTime += dt;
    burstTime += dt;
    if (popTime > 0.0f && popTime < BlinkSeconds)
        opacity -= BlinkRate * dt;
    else if (popTime > BlinkSeconds && popTime < 2.0f * BlinkSeconds)
        opacity += BlinkRate * dt;
    // burstTime has run since the pop began, so the first shot leaves on the first frame past 1.5
    // s. The directions are 0, 72, 144, 216 and 288 degrees, then 360, which repeats the first. A
    // frame fires one shot at most, and the wait restarts from 0, so frames of 0.04 s space the
    // shots 0.12 s apart.
    if (popTime > BurstStart && popTime < BurstEnd && burstTime >= BurstInterval) {
        const Math::Vector2D direction = Math::AngleToVector(BurstTurn * static_cast<float>(burstCounter));
        Shoot(direction.x, direction.y, GetPositionX(), GetPositionY());
        burstTime = 0.0f;
    }
    if (popTime > BurstEnd) {
        if (Collision2D::DynamicObject* collision = GetCollisionObject()) {
            collision->SetZCollision(GoneGroup);
            collision->SetCanCollid(ShotGroup, false);
            collision->SetCanCollid(FlyingGroup, false);
        }
        SetVisible(false);
    }
    SetOpacity(opacity);
}
