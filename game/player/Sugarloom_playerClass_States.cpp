// The player's state machine "playerSM": five states, their transitions in the order they are tested, and the
// player's member functions the machine runs as conditions and actions.
//
//   Right ⇄ Idle ⇄ Left        by the move keys (held to leave Idle; Right and Left return whenever their key is
//                               up, so a release made while in another state still stops the player)
//   Right / Left / Idle → Jump  the jump key while the jump latch is clear; the next frame hands back to the
//                               state of origin whatever the keys, so a jump key held for one frame only leaves
//                               the player walking; a jump of no origin hands back to Idle. The hand-back is
//                               tested before Jump's hazard, which the state handed back to tests in its turn
//   any → Dead                  hazards; only the respawn leaves Dead, by forcing Idle
//
// Every way into Jump names exactly one origin (SetJumpOrigin), so no origin left over from an earlier jump
// decides where a later one lands. Conditions that hold set the jump flags as they fire, so their order
// matters: a state's first true condition wins and the later ones are not evaluated.
#include "game/player/Sugarloom_playerClass.h"

#include "framework/Zantra_CollisionData.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "input/Internal_Keyboard.h"

#include <algorithm>

namespace {

enum StateIndex : std::int32_t { Right, Jump, Left, Idle, Dead, StateCount };

constexpr std::int32_t WalkableId = 1;
constexpr std::int32_t StaticHazardId = 3;
constexpr std::int32_t SpikesId = 4;
constexpr std::int32_t PuddingBodyId = 10;

using PlayerState = Zantra::State<playerClass>;

const Input::Keyboard* Keys(const Zantra::Engines& from)
{
    return from.keyboard;
}

// The key bound in the game's settings, read every time so that a new binding applies at once.
bool Pressed(const Zantra::Engines& from, std::int32_t MyGame::*binding)
{
    const MyGame* game = MyGame::Of(from);
    return Keys(from) != nullptr && game != nullptr && Keys(from)->IsPressed(game->*binding);
}

void AddTransition(PlayerState& state, std::int32_t target, PlayerState::Condition condition)
{
    PlayerState::Transition transition;
    transition.target = target;
    transition.condition = condition;
    state.transitions.push_back(transition);
}

}  // namespace

Core::Ptr<PlayerMachine> BuildPlayerStateMachine(playerClass* owner)
{
    struct Row {
        const char* name;
        PlayerState::Action onEnter;
        PlayerState::Action onUpdate;
    };
    const Row rows[StateCount] = {
        {"Right", nullptr, &playerClass::RightUpdate},
        {"Jump", &playerClass::JumpEnter, &playerClass::JumpUpdate},
        {"Left", nullptr, &playerClass::LeftUpdate},
        {"Idle", nullptr, &playerClass::IdleUpdate},
        {"Dead", &playerClass::DeadEnter, &playerClass::DeadUpdate},
    };
    std::vector<Core::Ptr<Zantra::StateBase<playerClass>>> states;
    std::vector<PlayerState*> built;
    for (const Row& row : rows) {
        auto* state = new PlayerState(0.0f);
        states.emplace_back(state);
        built.push_back(state);
        state->name = Core::String(row.name);
        state->SetOnEnter(row.onEnter);
        state->SetUpdate(row.onUpdate);
    }
    AddTransition(*built[Right], Idle, &playerClass::RightNotHeld);
    AddTransition(*built[Right], Jump, &playerClass::JumpFromRight);
    AddTransition(*built[Right], Dead, &playerClass::TouchesHazard);
    AddTransition(*built[Jump], Left, &playerClass::BackToLeft);
    AddTransition(*built[Jump], Idle, &playerClass::BackToIdle);
    AddTransition(*built[Jump], Right, &playerClass::BackToRight);
    AddTransition(*built[Jump], Dead, &playerClass::TouchesHazard);
    AddTransition(*built[Left], Idle, &playerClass::LeftNotHeld);
    AddTransition(*built[Left], Jump, &playerClass::JumpFromLeft);
    AddTransition(*built[Left], Dead, &playerClass::TouchesHazard);
    AddTransition(*built[Idle], Right, &playerClass::RightHeld);
    AddTransition(*built[Idle], Left, &playerClass::LeftHeld);
    AddTransition(*built[Idle], Jump, &playerClass::JumpFromIdle);
    AddTransition(*built[Idle], Dead, &playerClass::TouchesSpikes);
    // Dead never leaves by itself: a transition without a condition never holds.
    AddTransition(*built[Dead], Idle, nullptr);

    Core::Ptr<PlayerMachine> machine(new PlayerMachine(states, Idle, 0.0f, owner));
    machine->name = Core::String("playerSM");
    return machine;
}

// ---- Conditions ----

bool playerClass::JumpKeyHeld() const
{
    return Pressed(GetEngines(), &MyGame::jumpKey);
}

bool playerClass::RightNotHeld(float)
{
    return !Pressed(GetEngines(), &MyGame::rightKey);
}

bool playerClass::LeftNotHeld(float)
{
    return !Pressed(GetEngines(), &MyGame::leftKey);
}

bool playerClass::RightHeld(float)
{
    return Pressed(GetEngines(), &MyGame::rightKey);
}

bool playerClass::LeftHeld(float)
{
    return Pressed(GetEngines(), &MyGame::leftKey);
}

bool playerClass::JumpFromRight(float)
{
    if (!JumpKeyHeld() || jumpLatch)
        return false;
    jumpLatch = true;
    SetJumpOrigin(JumpOrigin::Right);
    return true;
}

bool playerClass::JumpFromLeft(float)
{
    if (!JumpKeyHeld() || jumpLatch)
        return false;
    jumpLatch = true;
    SetJumpOrigin(JumpOrigin::Left);
    return true;
}

bool playerClass::JumpFromIdle(float)
{
    if (!JumpKeyHeld() || jumpLatch)
        return false;
    jumpLatch = true;
    SetJumpOrigin(JumpOrigin::Idle);
    return true;
}

bool playerClass::BackToLeft(float)
{
    if (!jumpFromLeft)
        return false;
    jumpFromLeft = false;
    return true;
}

// Also a jump that names no origin, as one restored from a record, which keeps no jump flags.
bool playerClass::BackToIdle(float)
{
    if (!jumpFromIdle && (jumpFromLeft || jumpFromRight))
        return false;
    jumpFromIdle = false;
    return true;
}

bool playerClass::BackToRight(float)
{
    if (!jumpFromRight)
        return false;
    jumpFromRight = false;
    return true;
}

bool playerClass::TouchesHazard(float dt)
{
    return GetCollisionData().IsCollidedWithLineSegment(StaticHazardId) || TouchesSpikes(dt);
}

bool playerClass::TouchesSpikes(float)
{
    return GetCollisionData().IsCollidedWithSpriteLineSegment(SpikesId);
}

// ---- Steps the states share ----

void playerClass::SetJumpOrigin(JumpOrigin origin)
{
    jumpFromIdle = origin == JumpOrigin::Idle;
    jumpFromLeft = origin == JumpOrigin::Left;
    jumpFromRight = origin == JumpOrigin::Right;
}

bool playerClass::TouchesGround() const
{
    const Zantra::CollisionData contacts = GetCollisionData();
    return contacts.IsCollidedWithLineSegment(WalkableId) || contacts.IsCollidedWithSpriteLineSegment(WalkableId) ||
           contacts.IsCollidedWithSprite(Names::BossShot, true);
}

void playerClass::DampHorizontal()
{
    Math::Vector2D velocity;
    if (GetVelocity(velocity))
        SetVelocity(Math::Vector2D(velocity.x * HorizontalDamping, velocity.y));
}

void playerClass::AddMoveForce()
{
    Push(Math::Vector2D(static_cast<float>(moveForceX), static_cast<float>(moveForceY)), MoveForceSeconds);
}

void playerClass::StartJump()
{
    moveForceY = jumpForce;
    if (MyGame* game = MyGame::Of(GetEngines()))
        game->SpawnJumpEffect(Math::Vector2D(GetPositionX(), GetPositionY() - JumpEffectDrop));
}

void playerClass::ClampVerticalSpeed()
{
    Math::Vector2D velocity;
    if (GetVelocity(velocity))
        SetVelocity(Math::Vector2D(velocity.x, std::clamp(velocity.y, -MaxVerticalSpeed, MaxVerticalSpeed)));
}

// ---- Actions ----

void playerClass::RightUpdate(float)
{
    WalkUpdate(false);
}

void playerClass::LeftUpdate(float)
{
    WalkUpdate(true);
}

// In the air the horizontal speed decays by the air factor instead of the ground damping.
void playerClass::WalkUpdate(bool left)
{
    SetFlipHorizontal(left);
    ShowText(GetEngines(), "stateText", left ? "LEFT!" : "RIGHT!");
    Math::Vector2D before;
    const bool moving = GetVelocity(before);
    DampHorizontal();
    AddMoveForce();
    if (left)
        ShowText(GetEngines(), "velocity", jumpLatch ? "Collide Lines: NO!" : "Collide Lines: YES!");
    SetCurrentAnimationIndex(jumpLatch ? AnimationJump : AnimationWalk, false);
    if (TouchesGround())
        jumpLatch = false;
    if (jumpLatch && moving)
        SetVelocity(Math::Vector2D(before.x * airFactor, before.y));
}

void playerClass::IdleUpdate(float)
{
    ShowText(GetEngines(), "stateText", "IDLE!");
    ShowText(GetEngines(), "velocity", jumpLatch ? "Collide Lines: NO!" : "Collide Lines: YES!");
    SetCurrentAnimationIndex(jumpLatch ? AnimationJump : AnimationIdle, false);
    if (TouchesGround()) {
        RemoveAllForces();
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
        jumpLatch = false;
    }
    const Zantra::CollisionData contacts = GetCollisionData();
    if (contacts.IsCollidedWithSpriteLineSegment(PuddingBodyId) ||
        contacts.IsCollidedWithSprite("movingPlatformLevel1_2", false))
        jumpLatch = false;
}

// A short upward push with the frame's horizontal force.
void playerClass::JumpEnter(float)
{
    ShowText(GetEngines(), "stateText", "JUMP!");
    StartJump();
    ClampVerticalSpeed();
    AddMoveForce();
}

void playerClass::JumpUpdate(float)
{
    Math::Vector2D velocity;
    if (GetVelocity(velocity))
        SetVelocity(Math::Vector2D(velocity.x * airFactor, velocity.y));
    SetCurrentAnimationIndex(AnimationJump, false);
}

void playerClass::DeadEnter(float)
{
    --hitPoints;
    // A death that cuts the fade back in short darkens the screen on from there rather than clearing it first.
    const bool respawning = phases.GetDeath() == PlayerPhases::Death::Respawning;
    deathFade = respawning ? std::clamp(ScreenOpacity(), 0.0f, 1.0f) : 0.0f;
    phases.Fire(PlayerPhases::Event::Died);
    SetCurrentAnimationIndex(AnimationIdle, false);
    SetVisible(false);
    if (Zantra::Sprite* gun = FindGameObject<Zantra::Sprite>(GetEngines(), Names::PlayerGun))
        gun->SetVisible(false);
}

// Fades to black; the player's update respawns once the screen is black.
void playerClass::DeadUpdate(float)
{
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    if (ScreenOpacity() < 1.0f && !phases.IsDeathFadeDone()) {
        deathFade += DeathFadeStep;
        SetScreenOpacity(deathFade);
    }
    if (ScreenOpacity() >= 1.0f)
        phases.Fire(PlayerPhases::Event::DeathFadeBlack);
}
