/*
 * Copies the choices of the settings screen into MyGame on a click and then asks for the title.
 * SaveSettings reads the volume through the VolumeSource interface of the current level, so it
 * needs no knowledge of that level's class.
 */
#include "game/menus/Sugarloom_saveButtonClass.h"

#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"

#include <cstdint>

saveButtonClass::saveButtonClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

saveButtonClass::saveButtonClass(const saveButtonClass& source) : Zantra::Sprite(source)
{}

saveButtonClass::~saveButtonClass() = default;

saveButtonClass* saveButtonClass::Clone() const
{
    return new saveButtonClass(*this);
}

const char* saveButtonClass::GetTypeName() const
{
    return "saveButtonClass";
}

std::size_t saveButtonClass::GetSize() const
{
    return sizeof(saveButtonClass);
}

void saveButtonClass::Update(float)
{
    if (!ScreenSupport::PressedOn(*this, Names::Cursor))
        return;
    // The values come from the current level and its knob, so they are saved before another level
    // is asked for.
    SaveSettings(GetEngines());
    ScreenSupport::RequestLevel(GetEngines(), Names::MainMenuLevel);
}

void saveButtonClass::SaveSettings(const Zantra::Engines& from)
{
    MyGame* game = MyGame::Of(from);
    if (game == nullptr)
        return;
    // A parked knob would store a volume below silence, which unmuting would then restore.
    if (const auto* settings = dynamic_cast<const VolumeSource*>(game->GetCurrentLevel());
        settings != nullptr && !game->muted)
        game->volume = settings->GetVolume();
    // The knob's place is stored whether the game is muted or not. The cast drops the fraction, so
    // 207.9 is kept as 207.
    if (const Zantra::Sprite* knob = FindGameObject<Zantra::Sprite>(from, Names::VolumeBit))
        game->volumeKnobX = static_cast<std::int32_t>(knob->GetPositionX());
}
