/*
 * Copies the player's x onto the camera in each update, without smoothing or limits.
 */
#include "game/player/Sugarloom_playerCamera.h"

#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/player/Sugarloom_playerClass.h"

playerCamera::~playerCamera() = default;

playerCamera* playerCamera::Clone() const
{
    return new playerCamera(*this);
}

const char* playerCamera::GetTypeName() const
{
    return "playerCamera";
}

std::size_t playerCamera::GetSize() const
{
    return sizeof(playerCamera);
}

void playerCamera::Update(float)
{
    const playerClass* player = FindGameObject<playerClass>(GetEngines(), Names::Player);
    // A hidden player leaves the camera where it is; the player's Respawn sets the camera's x
    // itself.
    if (player != nullptr && player->GetVisible())
        SetPositionX(player->GetPositionX());
}
