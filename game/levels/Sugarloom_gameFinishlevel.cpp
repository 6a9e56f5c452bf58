#include "game/levels/Sugarloom_gameFinishlevel.h"

#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"
#include "gui/Gui_HUD.h"

#include <string_view>

namespace {

constexpr const char* MusicFile = "\\Resources\\Sounds\\Bgm_OverallwinScreen.ogg";
constexpr float CoverClearingPerSecond = 2.0f;

Zantra::Sprite* Find(const Zantra::Engines& from, std::string_view name)
{
    return FindGameObject<Zantra::Sprite>(from, name);
}

}  // namespace

gameFinishlevel::gameFinishlevel() = default;

gameFinishlevel::~gameFinishlevel() = default;

const char* gameFinishlevel::GetTypeName() const
{
    return "gameFinishlevel";
}

std::size_t gameFinishlevel::GetSize() const
{
    return sizeof(gameFinishlevel);
}

const char* gameFinishlevel::PictureOf(std::int32_t ending)
{
    return ending == MyGame::EndingKing ? "victoryKing" : "victoryExit";
}

void gameFinishlevel::OnStart()
{
    if (Zantra::Sprite* backdrop = Find(GetEngines(), Names::BlackBackground))
        ScreenSupport::StretchToView(*backdrop);
    leaving = false;
    fadeLevel = 0.0f;
    const MyGame* game = MyGame::Of(GetEngines());
    const char* shown = PictureOf(game != nullptr ? game->ending : MyGame::EndingNone);
    // The other picture is hidden first.
    for (const char* picture : {"victoryKing", "victoryExit"}) {
        if (Zantra::Sprite* sprite = Find(GetEngines(), picture);
            sprite != nullptr && std::string_view(picture) != shown)
            sprite->SetVisible(false);
    }
    if (Zantra::Sprite* sprite = Find(GetEngines(), shown))
        sprite->SetVisible(true);
    if (GUI::HUD* hud = GetEngines().gui)
        hud->SetShowDefaultCursor(false);
    musicVolume = 1.0f;
    music = ScreenSupport::StartMusic(*this, MusicFile);
}

void gameFinishlevel::Update(float dt)
{
    Zantra::Sprite* cover = Find(GetEngines(), Names::OpacityScreen);
    Zantra::Sprite* button = Find(GetEngines(), Names::EndButton);
    Zantra::Sprite* cursor = Find(GetEngines(), Names::Cursor);
    if (cursor != nullptr)
        ScreenSupport::FollowMouse(*cursor);
    const bool hovered = cursor != nullptr && ScreenSupport::Touches(*cursor, "endButton");
    if (hovered && !leaving) {
        if (button != nullptr)
            button->SetCurrentFrameIndex(0, false);
        if (ScreenSupport::ButtonWentDown(GetEngines(), ScreenSupport::LeftButton)) {
            leaving = true;
            fadeLevel = 0.0f;
        }
    } else if (button != nullptr) {
        button->SetCurrentFrameIndex(1, false);
    }
    if (!leaving && cover != nullptr && cover->GetOpacity() > 0.0f)
        cover->SetOpacity(cover->GetOpacity() - CoverClearingPerSecond * dt);
    if (!leaving)
        return;
    fadeLevel += dt;
    if (cover != nullptr)
        cover->SetOpacity(fadeLevel);
    musicVolume -= dt;
    if (music != nullptr)
        music->SetVolume(musicVolume);  // a negative volume is ignored: the music keeps its last one
    if (fadeLevel >= 1.0f) {
        if (MyGame* game = MyGame::Of(GetEngines()))
            game->ResetProgress();
        ScreenSupport::RequestLevel(GetEngines(), Names::MainMenuLevel);
    }
}
