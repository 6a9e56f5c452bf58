#include "game/menus/Sugarloom_saveButtonClass.h"

#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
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
    if (!ScreenSupport::Touches(*this, "cursor") || !ScreenSupport::ButtonWentDown(ScreenSupport::LeftButton))
        return;
    SaveSettings();
    ScreenSupport::RequestLevel("mainMenu");
}

void saveButtonClass::SaveSettings()
{
    MyGame* game = MyGame::GetInstance();
    if (game == nullptr)
        return;
    // A parked knob would store a volume below silence, which unmuting would then restore.
    if (const auto* settings = dynamic_cast<const VolumeSource*>(game->GetCurrentLevel());
        settings != nullptr && !game->muted)
        game->volume = settings->GetVolume();
    if (const Zantra::Sprite* knob = FindGameObject<Zantra::Sprite>("volbit"))
        game->volumeKnobX = static_cast<std::int32_t>(knob->GetPositionX());
}
