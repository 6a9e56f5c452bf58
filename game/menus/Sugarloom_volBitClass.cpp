/*
 * Places the volume knob from MyGame's volumeKnobX at the start and then lets the pointer drag it
 * along x. Update needs both a held press on the knob and a pointer position in the view, and
 * passes that x through DraggedX. MyGame is only read here, so storing the volume and the knob's
 * place is left to others.
 */
#include "game/menus/Sugarloom_volBitClass.h"

#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"
#include "math/Math_Vector2D.h"

#include <algorithm>

namespace {

constexpr std::uint32_t SettingsLevel = 3;

}  // namespace

volBitClass::volBitClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations) : Zantra::Sprite(animations)
{}

volBitClass::volBitClass(const volBitClass& source) : Zantra::Sprite(source)
{}

volBitClass::~volBitClass() = default;

volBitClass* volBitClass::Clone() const
{
    return new volBitClass(*this);
}

const char* volBitClass::GetTypeName() const
{
    return "volBitClass";
}

std::size_t volBitClass::GetSize() const
{
    return sizeof(volBitClass);
}

float volBitClass::DraggedX(float cursorX) const
{
    // With the starting limits a cursor at 400 gives 336, one at 50 gives 83 and one at 200 stays
    // at 200. std::clamp needs leftLimit to be no greater than rightLimit.
    return std::clamp(cursorX, static_cast<float>(leftLimit), static_cast<float>(rightLimit));
}

void volBitClass::OnStart()
{
    halfTravel = StartHalfTravel;
    rightLimit = StartRightLimit;
    leftLimit = StartLeftLimit;
    const MyGame* game = MyGame::Of(GetEngines());
    startVolume = game != nullptr ? game->GetMasterVolume() : 0.0f;
    const Zantra::Sprite* slider = FindGameObject<Zantra::Sprite>(GetEngines(), Names::VolumeSlider);
    // Without a slider the knob keeps its own y.
    if (game != nullptr)
        SetPosition(static_cast<float>(game->volumeKnobX), slider != nullptr ? slider->GetPositionY() : GetPositionY());
}

void volBitClass::Update(float)
{
    const MyGame* game = MyGame::Of(GetEngines());
    if (game == nullptr)
        return;
    const char* cursor = game->GetCurrentLevelIndex() == SettingsLevel ? "cursor" : "pauseCursor";
    Math::Vector2D pointer;
    if (!ScreenSupport::PressedOn(*this, cursor, ScreenSupport::Press::Held) ||
        !ScreenSupport::PointerInView(GetEngines(), pointer))
        return;
    // To the pointer where the press is judged: the cursor may follow it only later in this update.
    SetPositionX(DraggedX(pointer.x));
}
