#include "game/levels/Sugarloom_settingsLevel.h"

#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Text.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "input/Input_KeyCodes.h"
#include "input/Internal_Keyboard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* LabelPadding = "    ";

// Names of the keys that type nothing printable, by virtual key.
struct KeyName {
    int virtualKey;
    const char* name;
};

constexpr KeyName KeyNames[] = {
    {0x08, "BACKSPACE"},  {0x09, "TAB"},       {0x0C, "CLEAR"},      {0x0D, "ENTER"},       {0x10, "SHIFT"},
    {0x11, "CTRL"},       {0x12, "ALT"},       {0x13, "PAUSE"},      {0x14, "CAPS LOCK"},   {0x1B, "ESC"},
    {0x21, "PAGE UP"},    {0x22, "PAGE DOWN"}, {0x23, "END"},        {0x24, "HOME"},        {0x25, "LEFT"},
    {0x26, "UP"},         {0x27, "RIGHT"},     {0x28, "DOWN"},       {0x2C, "PRINT"},       {0x2D, "INSERT"},
    {0x2E, "DELETE"},     {0x5B, "LEFT WIN"},  {0x5C, "RIGHT WIN"},  {0x5D, "MENU"},        {0x6E, "NUM ."},
    {0x90, "NUM LOCK"},   {0x91, "SCROLL"},    {0xA0, "LEFT SHIFT"}, {0xA1, "RIGHT SHIFT"}, {0xA2, "LEFT CTRL"},
    {0xA3, "RIGHT CTRL"}, {0xA4, "LEFT ALT"},  {0xA5, "RIGHT ALT"},
};

// Keypad digits type only with Num Lock on; F1 to F24 are one run.
constexpr int NumPad0Key = 0x60, NumPad9Key = 0x69;
constexpr int F1Key = 0x70, F24Key = 0x87;

Core::String NameOfKey(int keyCode)
{
    const int key = Input::KeyCodeToVirtualKey(keyCode);
    char text[16];
    if (key >= NumPad0Key && key <= NumPad9Key) {
        std::snprintf(text, sizeof text, "NUM %d", key - NumPad0Key);
        return Core::String(text);
    }
    if (key >= F1Key && key <= F24Key) {
        std::snprintf(text, sizeof text, "F%d", key - F1Key + 1);
        return Core::String(text);
    }
    for (const KeyName& entry : KeyNames) {
        if (entry.virtualKey == key)
            return Core::String(entry.name);
    }
    std::snprintf(text, sizeof text, "KEY %d", keyCode);
    return Core::String(text);
}

// The screen's controls are objects of their own; the level only plays the title music.
ScreenLevel::ScreenRow SettingsRow()
{
    ScreenLevel::ScreenRow row;
    row.musicFile = "\\Resources\\Sounds\\Bgm_titleMusic.ogg";
    return row;
}

}  // namespace

settingsLevel::settingsLevel() : ScreenLevel(SettingsRow())
{}

settingsLevel::~settingsLevel() = default;

const char* settingsLevel::GetTypeName() const
{
    return "settingsLevel";
}

std::size_t settingsLevel::GetSize() const
{
    return sizeof(settingsLevel);
}

float settingsLevel::VolumeOfKnob(float knobX, float sliderX, int halfTravel)
{
    const int travel = halfTravel >= 1 ? halfTravel : KnobHalfTravel;
    return (knobX - sliderX) / static_cast<float>(2 * travel) + 0.5f;
}

float settingsLevel::KnobForVolume(float chosen, float sliderX)
{
    const float x = std::round(sliderX + (chosen - 0.5f) * static_cast<float>(2 * KnobHalfTravel));
    return std::clamp(x, KnobLeftLimit, KnobRightLimit);
}

Core::String settingsLevel::KeyLabel(int keyCode, char typed)
{
    if (typed == ' ')
        return Core::String("SPACE");
    const auto character = static_cast<unsigned char>(typed);
    if (typed == 0 || std::isprint(character) == 0)
        return NameOfKey(keyCode);
    Core::String label(LabelPadding);
    label += static_cast<char>(std::toupper(character));
    return label;
}

void settingsLevel::OnStart()
{
    ScreenLevel::OnStart();
    PlaceKnob();
}

void settingsLevel::Update(float)
{
    UpdateVolume();
    UpdateKeyLabels();
}

// The knob starts where the chosen volume puts it: the volume the player hears unless muted (then the knob stands
// parked and comes back there). It is read from the shared state, not from the sound engine, whose master volume
// stays at full without a sound device. The knob's own start and the mute box read its place from the shared
// state, so it goes there too.
void settingsLevel::PlaceKnob()
{
    MyGame* game = MyGame::Of(GetEngines());
    Zantra::Sprite* knob = FindGameObject<Zantra::Sprite>(GetEngines(), Names::VolumeBit);
    const Zantra::Sprite* slider = FindGameObject<Zantra::Sprite>(GetEngines(), Names::VolumeSlider);
    if (game == nullptr || knob == nullptr || slider == nullptr)
        return;
    const float x = KnobForVolume(game->volume, slider->GetPositionX());
    knob->SetPositionX(x);
    game->volumeKnobX = static_cast<std::int32_t>(x);
    volume = VolumeOfKnob(x, slider->GetPositionX());
}

void settingsLevel::UpdateVolume()
{
    MyGame* game = MyGame::Of(GetEngines());
    const Zantra::Sprite* knob = FindGameObject<Zantra::Sprite>(GetEngines(), Names::VolumeBit);
    const Zantra::Sprite* slider = FindGameObject<Zantra::Sprite>(GetEngines(), Names::VolumeSlider);
    if (game == nullptr || knob == nullptr || slider == nullptr)
        return;
    const auto* travel = dynamic_cast<const volBitClass*>(knob);
    volume = VolumeOfKnob(knob->GetPositionX(), slider->GetPositionX(),
                          travel != nullptr ? travel->halfTravel : KnobHalfTravel);
    game->SetMasterVolume(game->muted ? 0.0f : volume);
}

void settingsLevel::UpdateKeyLabels()
{
    const MyGame* game = MyGame::Of(GetEngines());
    const Input::Keyboard* keyboard = GetEngines().keyboard;
    if (game == nullptr || keyboard == nullptr)
        return;
    const struct {
        const char* text;
        std::int32_t key;
    } labels[] = {{"jumpKey", game->jumpKey}, {"leftKey", game->leftKey}, {"rightKey", game->rightKey}};
    for (const auto& label : labels) {
        if (Zantra::Text* text = FindGameObject<Zantra::Text>(GetEngines(), label.text))
            text->SetText(KeyLabel(label.key, keyboard->GetKeyAsChar(label.key)));
    }
}
