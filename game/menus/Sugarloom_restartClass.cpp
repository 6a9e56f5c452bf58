/*
 * Turns a click on the visible button into the end of the pause and a restart of the player, all
 * within one Update. It hides nothing itself: the level learns through hideMenuRequest that the
 * menu is done with.
 */
#include "game/menus/Sugarloom_restartClass.h"

#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"
#include "game/player/Sugarloom_playerClass.h"

restartClass::restartClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

restartClass::restartClass(const restartClass& source) : Zantra::Sprite(source)
{}

restartClass::~restartClass() = default;

restartClass* restartClass::Clone() const
{
    return new restartClass(*this);
}

const char* restartClass::GetTypeName() const
{
    return "restartClass";
}

std::size_t restartClass::GetSize() const
{
    return sizeof(restartClass);
}

void restartClass::OnStart()
{
    hideMenuRequest = false;
}

void restartClass::Update(float)
{
    MyGame* game = MyGame::Of(GetEngines());
    if (game == nullptr || !GetVisible())
        return;
    SetCurrentFrameIndex(ScreenSupport::Touches(*this, Names::PauseCursor) ? 1 : 0, false);
    if (!ScreenSupport::PressedOn(*this, Names::PauseCursor))
        return;
    // The player's Update returns early while paused is set, so the fade started below could not
    // advance without this.
    game->paused = false;
    game->UnfreezeObjects();
    if (playerClass* player = FindGameObject<playerClass>(GetEngines(), Names::Player)) {
        player->LeaveLeftPressToMenu();
        // A checkpoint restart ends in the player's Respawn within the same level, while a stage
        // restart ends by asking for the level again.
        if (game->GetCurrentLevelIndex() == static_cast<std::uint32_t>(playerClass::FinalStage))
            player->StartStageRestart();
        else
            player->StartCheckpointRestart();
    }
    hideMenuRequest = true;
}
