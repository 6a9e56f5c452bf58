/*
 * Runs the boss as a small state machine that Update steps through: a meal in progress comes
 * first, and only without one does an active boss chase. Chase steers by the player's position and
 * lets contacts decide what follows: a set-back, a meal or tiredness. The respawn point is shared
 * between OnStart, which takes it from the placement, and Chase, which moves it before calling
 * SetBack.
 */
#include "game/enemies/Sugarloom_gigaPudding.h"

#include "framework/Zantra_CollisionData.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "math/Math_Vector2D.h"

namespace {

void ShowSign(const Zantra::Engines& from, const char* name, bool visible)
{
    if (Zantra::Sprite* sign = FindGameObject<Zantra::Sprite>(from, name))
        sign->SetVisible(visible);
}

}  // namespace

gigaPudding::gigaPudding(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations) : Zantra::Sprite(animations)
{}

gigaPudding::~gigaPudding() = default;

gigaPudding* gigaPudding::Clone() const
{
    return new gigaPudding(*this);
}

const char* gigaPudding::GetTypeName() const
{
    return "gigaPudding";
}

std::size_t gigaPudding::GetSize() const
{
    return sizeof(gigaPudding);
}

void gigaPudding::OnStart()
{
    chaseSpeed = StartChaseSpeed;
    active = false;
    eating = false;
    respawnX = static_cast<std::int32_t>(GetPositionX());
    respawnY = static_cast<std::int32_t>(GetPositionY());
    ShowSign(GetEngines(), "defeatHim", false);
    ShowSign(GetEngines(), "walkAway", false);
}

void gigaPudding::SetBack()
{
    // Neither active nor chaseSpeed is touched, so a boss set back during the chase comes on again
    // at the speed its meals have given it.
    eating = false;
    SetOldPosition(Math::Vector2D(static_cast<float>(respawnX), static_cast<float>(respawnY)));
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
}

void gigaPudding::Show(std::int32_t animation)
{
    // Asking for the animation already shown changes nothing, so a repeated call does not restart
    // it.
    if (GetCurrentAnimationIndex() == animation)
        return;
    SetCurrentAnimationIndex(animation, false);
    // Switching keeps the playing state, and the eating animation stops at its end: played again, it runs.
    Play(true);
}

void gigaPudding::Update(float)
{
    const MyGame* game = MyGame::Of(GetEngines());
    if (game == nullptr || game->paused)
        return;
    if (eating) {
        if (IsEndOfAnimation()) {
            eating = false;
            Show(AnimationRunning);
            chaseSpeed += ChaseSpeedPerDoor;
        }
        // Returning here keeps Chase from overwriting the zero velocity set when the meal began.
        // Each finished meal adds to the speed: 14 becomes 14.5 after the first door and 16 after
        // the fourth.
        return;
    }
    if (active)
        Chase();
}

void gigaPudding::Chase()
{
    const Zantra::Sprite* player = FindGameObject<Zantra::Sprite>(GetEngines(), Names::Player);
    const Zantra::CollisionData contacts = GetCollisionData();
    if (player != nullptr) {
        Math::Vector2D toPlayer = player->GetPosition() - GetPosition();
        toPlayer.Normalize();
        // The direction is normalised with its height included, so a player high above slows the
        // run: an offset of (300, 400) gives 0.6 along x, or 8.4 at speed 14.
        SetVelocity(Math::Vector2D(chaseSpeed * toPlayer.x, 0.0f));
        if (contacts.IsCollidedWithSprite(Names::Player, true)) {
            respawnX = static_cast<std::int32_t>(player->GetPositionX() - CatchSetBack);
            respawnY = static_cast<std::int32_t>(player->GetPositionY());
            SetBack();
        }
    }
    // Tested after the steering, so that the zero velocity of a meal replaces the chase velocity
    // set above.
    if (contacts.IsCollidedWithSprite("chocoDoor", true)) {
        eating = true;
        Show(AnimationEating);
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
    } else if (contacts.IsCollidedWithSprite(Names::FinalChocoDoor, true)) {
        SetCurrentAnimationIndex(AnimationTired, false);
        ShowSign(GetEngines(), "defeatHim", true);
        ShowSign(GetEngines(), "walkAway", true);
    }
}
