#include "game/levels/Sugarloom_creditsLevel.h"

#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"

namespace {

constexpr const char* MusicFile = "\\Resources\\Sounds\\Bgm_OverallwinScreen.ogg";
constexpr float CoverClearingPerSecond = 2.0f;

Zantra::Sprite* Find(const Zantra::Engines& from, std::string_view name)
{
    return FindGameObject<Zantra::Sprite>(from, name);
}

}  // namespace

creditsLevel::creditsLevel() = default;

creditsLevel::~creditsLevel() = default;

const char* creditsLevel::GetTypeName() const
{
    return "creditsLevel";
}

std::size_t creditsLevel::GetSize() const
{
    return sizeof(creditsLevel);
}

void creditsLevel::OnStart()
{
    fadeLevel = 0.0f;
    musicVolume = 1.0f;
    leaving = false;
    music = ScreenSupport::StartMusic(*this, MusicFile);
}

void creditsLevel::Update(float dt)
{
    Zantra::Sprite* cover = Find(GetEngines(), Names::OpacityScreen);
    Zantra::Sprite* button = Find(GetEngines(), Names::EndButton);
    Zantra::Sprite* cursor = Find(GetEngines(), Names::Cursor);
    if (cursor != nullptr)
        ScreenSupport::FollowMouse(*cursor);
    if (cover != nullptr && cover->GetOpacity() > 0.0f)
        cover->SetOpacity(cover->GetOpacity() - CoverClearingPerSecond * dt);
    if (cursor != nullptr && ScreenSupport::Touches(*cursor, "endButton")) {
        if (button != nullptr)
            button->SetCurrentFrameIndex(1, false);
        if (ScreenSupport::ButtonWentDown(GetEngines(), ScreenSupport::LeftButton))
            leaving = true;
    } else if (button != nullptr) {
        button->SetCurrentFrameIndex(0, false);
    }
    if (!leaving)
        return;
    // The cover shows the closing fade, whatever the clearing above did in this frame.
    fadeLevel += dt;
    if (cover != nullptr)
        cover->SetOpacity(fadeLevel);
    musicVolume -= dt;
    if (music != nullptr)
        music->SetVolume(musicVolume);  // a negative volume is ignored: the music keeps its last one
    if (fadeLevel >= 1.0f)
        ScreenSupport::RequestLevel(GetEngines(), Names::MainMenuLevel);
}
