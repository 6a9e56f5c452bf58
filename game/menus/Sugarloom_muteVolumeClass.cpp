/*
 * Keeps the mute box, the master volume and the volume knob in step through MyGame's muted, volume
 * and volumeKnobX. OnStart takes the box's state from these shared values. Update refreshes the
 * frame and then splits by level: on the settings level FollowMuteWithKnob moves the knob and
 * takes the click, elsewhere only the click counts. knobParked remembers how the knob was last
 * placed, so it is moved on a change of mute and left free between changes.
 */
#include "game/menus/Sugarloom_muteVolumeClass.h"

#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"
#include "game/menus/Sugarloom_volBitClass.h"

namespace {

constexpr std::uint32_t SettingsLevel = 3;

void MoveKnob(Zantra::Sprite& knob, const Zantra::Sprite& slider, float x)
{
    knob.SetPosition(x, slider.GetPositionY());
}

}  // namespace

muteVolumeClass::muteVolumeClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

muteVolumeClass::muteVolumeClass(const muteVolumeClass& source) : Zantra::Sprite(source)
{}

muteVolumeClass::~muteVolumeClass() = default;

muteVolumeClass* muteVolumeClass::Clone() const
{
    return new muteVolumeClass(*this);
}

const char* muteVolumeClass::GetTypeName() const
{
    return "muteVolumeClass";
}

std::size_t muteVolumeClass::GetSize() const
{
    return sizeof(muteVolumeClass);
}

void muteVolumeClass::ToggleMute(MyGame& game)
{
    if (!game.muted) {
        // game.volume is left alone here, because it is the value the other branch restores.
        game.SetMasterVolume(0.0f);
        game.muted = true;
    } else {
        game.SetMasterVolume(game.volume);
        game.muted = false;
    }
}

void muteVolumeClass::OnStart()
{
    const MyGame* game = MyGame::Of(GetEngines());
    // Set even when the game is not muted: the first unmuted update then takes the restoring
    // branch and puts the knob at savedKnobX.
    knobParked = true;
    savedKnobX = game != nullptr ? game->volumeKnobX : 0;
    const bool muted = game != nullptr && game->muted;
    parkAtFirstUpdate = muted;
    SetCurrentFrameIndex(muted ? 1 : 0, false);
    Zantra::Sprite* knob = FindGameObject<volBitClass>(GetEngines(), Names::VolumeBit);
    const Zantra::Sprite* slider = FindGameObject<Zantra::Sprite>(GetEngines(), Names::VolumeSlider);
    if (muted && knob != nullptr && slider != nullptr)
        MoveKnob(*knob, *slider, ParkedKnobX);
}

void muteVolumeClass::Update(float)
{
    MyGame* game = MyGame::Of(GetEngines());
    if (game == nullptr)
        return;
    SetCurrentFrameIndex(game->muted ? 1 : 0, false);
    if (game->GetCurrentLevelIndex() == SettingsLevel) {
        FollowMuteWithKnob(*game);
        return;
    }
    if (GetVisible() && ScreenSupport::PressedOn(*this, Names::PauseCursor))
        ToggleMute(*game);
}

// The knob follows the mute state of the frame before the click; the click's change shows in the next frame.
void muteVolumeClass::FollowMuteWithKnob(MyGame& game)
{
    Zantra::Sprite* knob = FindGameObject<volBitClass>(GetEngines(), Names::VolumeBit);
    const Zantra::Sprite* slider = FindGameObject<Zantra::Sprite>(GetEngines(), Names::VolumeSlider);
    const bool withKnob = knob != nullptr && slider != nullptr;
    if (withKnob) {
        // Parks on a fresh mute, and also in the first update of a box that started muted, where
        // knobParked is already true and only parkAtFirstUpdate lets the move through.
        if (game.muted && (!knobParked || parkAtFirstUpdate)) {
            // On the first-update path savedKnobX already holds the place from OnStart, and
            // reading the knob now could replace it with the parked one.
            if (!knobParked)
                savedKnobX = static_cast<std::int32_t>(knob->GetPositionX());
            MoveKnob(*knob, *slider, ParkedKnobX);
            knobParked = true;
        } else if (!game.muted && knobParked) {
            MoveKnob(*knob, *slider, static_cast<float>(savedKnobX));
            knobParked = false;
        }
    }
    parkAtFirstUpdate = false;
    if (ScreenSupport::PressedOn(*this, Names::Cursor))
        ToggleMute(game);
    if (withKnob)
        game.volumeKnobX = static_cast<std::int32_t>(knob->GetPositionX());
}
