/*
 * Turns the first touch by the player into a respawn point and latches it. OnStart records the
 * placed position and clears both latches, so it must run before Update can hand out a valid
 * point. Update then tests for the touch each frame and, in that same frame, goes on to the sound
 * step.
 */
#include "game/mechanisms/Sugarloom_checkpointFlag.h"

#include "collision/Collision_DynamicObject.h"
#include "framework/Zantra_CollisionData.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_soundManagerClass.h"
#include "game/player/Sugarloom_playerClass.h"

checkpointFlag::checkpointFlag(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

checkpointFlag::~checkpointFlag() = default;

checkpointFlag* checkpointFlag::Clone() const
{
    return new checkpointFlag(*this);
}

const char* checkpointFlag::GetTypeName() const
{
    return "checkpointFlag";
}

std::size_t checkpointFlag::GetSize() const
{
    return sizeof(checkpointFlag);
}

void checkpointFlag::OnStart()
{
    flagX = GetPositionX();
    flagY = GetPositionY();
    reached = false;
    soundPlayed = false;
}

void checkpointFlag::Update(float)
{
    playerClass* player = FindGameObject<playerClass>(GetEngines(), Names::Player);
    // The animation test also keeps a flag inert if it already shows another animation, even while
    // reached is false.
    if (player != nullptr && !reached && GetCurrentAnimationIndex() == AnimationLowered &&
        GetCollisionData().IsCollidedWithSprite(Names::Player, false)) {
        reached = true;
        // Each flag overwrites the same two player fields, so the flag touched last for the first
        // time wins.
        player->respawnX = flagX;
        player->respawnY = flagY;
        SetCurrentAnimationIndex(AnimationRaised, false);
        SetZOrder(RaisedZOrder);
        if (Collision2D::DynamicObject* collision = GetCollisionObject())
            collision->SetZCollision(RaisedGroup);
    }
    // The latch is set even when no sound manager is found, so the sound is dropped, not retried
    // later.
    if (reached && !soundPlayed) {
        if (soundManagerClass* sounds = FindGameObject<soundManagerClass>(GetEngines(), Names::SoundManager))
            sounds->PlayCheckpoint();
        soundPlayed = true;
    }
}
