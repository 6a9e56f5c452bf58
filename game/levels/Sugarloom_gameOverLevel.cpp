#include "game/levels/Sugarloom_gameOverLevel.h"

#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"
#include "gui/Gui_HUD.h"

namespace {

constexpr const char* MusicFile = "\\Resources\\Sounds\\Bgm_loseScreen.ogg";
constexpr float CoverClearingPerSecond = 2.0f;

Zantra::Sprite* Find(const Zantra::Engines& from, std::string_view name)
{
    return FindGameObject<Zantra::Sprite>(from, name);
}

}  // namespace

gameOverLevel::gameOverLevel() = default;

gameOverLevel::~gameOverLevel() = default;

const char* gameOverLevel::GetTypeName() const
{
    return "gameOverLevel";
}

std::size_t gameOverLevel::GetSize() const
{
    return sizeof(gameOverLevel);
}

const char* gameOverLevel::RestartLevelOf(std::int32_t stageProgress)
{
    switch (stageProgress) {
    case 0:
        return "gameLevel1";
    case 4:
        return "gameLevel2";
    case 5:
        return "gameLevel3";
    case 6:
        return "gameLevel4";
    case 7:
        return "gameLevel5";
    default:
        return nullptr;
    }
}

void gameOverLevel::OnStart()
{
    fadeLevel = 0.0f;
    if (Zantra::Sprite* backdrop = Find(GetEngines(), Names::BlackBackground))
        ScreenSupport::StretchToView(*backdrop);
    leaving = false;
    restarting = false;
    if (GUI::HUD* hud = GetEngines().gui)
        hud->SetShowDefaultCursor(false);
    music = ScreenSupport::StartMusic(*this, MusicFile);
}

void gameOverLevel::Update(float dt)
{
    Zantra::Sprite* cover = Find(GetEngines(), Names::OpacityScreen);
    Zantra::Sprite* endButton = Find(GetEngines(), Names::EndButton);
    Zantra::Sprite* cursor = Find(GetEngines(), Names::Cursor);
    Zantra::Sprite* restartButton = Find(GetEngines(), "restartButton");
    if (cursor != nullptr)
        ScreenSupport::FollowMouse(*cursor);
    if (restarting)
        RestartFade(dt, cover);

    // The restart takes a held button, so a press made elsewhere and dragged onto it counts.
    if (cursor != nullptr && !restarting && ScreenSupport::Touches(*cursor, "restartButton")) {
        if (restartButton != nullptr)
            restartButton->SetCurrentFrameIndex(0, false);
        if (ScreenSupport::ButtonHeld(GetEngines(), ScreenSupport::LeftButton)) {
            restarting = true;
            fadeLevel = 0.0f;
        }
    } else if (restartButton != nullptr) {
        restartButton->SetCurrentFrameIndex(1, false);
    }
    if (cursor != nullptr && !leaving && ScreenSupport::Touches(*cursor, "endButton")) {
        if (endButton != nullptr)
            endButton->SetCurrentFrameIndex(0, false);
        if (ScreenSupport::ButtonWentDown(GetEngines(), ScreenSupport::LeftButton)) {
            leaving = true;
            fadeLevel = 0.0f;
        }
    } else if (endButton != nullptr) {
        endButton->SetCurrentFrameIndex(1, false);
    }

    if (!leaving && cover != nullptr && cover->GetOpacity() > 0.0f)
        cover->SetOpacity(cover->GetOpacity() - CoverClearingPerSecond * dt);
    if (leaving)
        EndFade(dt, cover);
}

// A progress after which no stage follows runs the fade up and then asks for nothing.
void gameOverLevel::RestartFade(float dt, Zantra::Sprite* cover)
{
    if (fadeLevel >= 1.0f) {
        const MyGame* game = MyGame::Of(GetEngines());
        if (const char* stage = game != nullptr ? RestartLevelOf(game->stageProgress) : nullptr)
            ScreenSupport::RequestLevel(GetEngines(), stage);
        return;
    }
    fadeLevel += dt;
    if (cover != nullptr)
        cover->SetOpacity(fadeLevel);
}

void gameOverLevel::EndFade(float dt, Zantra::Sprite* cover)
{
    if (fadeLevel >= 1.0f) {
        if (MyGame* game = MyGame::Of(GetEngines()))
            game->ResetProgress();
        ScreenSupport::RequestLevel(GetEngines(), Names::MainMenuLevel);
        return;
    }
    fadeLevel += dt;
    if (cover != nullptr)
        cover->SetOpacity(fadeLevel);
}
