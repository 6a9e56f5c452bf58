#pragma once
// The settings screen ("settingsMenu"). Its controls act by themselves; the level plays the title music, turns
// the x of the volume knob "volbit" on its slider "volslider" into the volume the player hears at once (the
// master volume, 0 while muted), and writes the three bound keys into the texts "jumpKey", "leftKey" and
// "rightKey" every frame.
//
// The knob's travel is its half travel (volBitClass) either side of the slider's x; the volume runs linearly
// from 0 at the left end to 1 at the right end, 0.5 on the slider's x. When the screen opens, the knob is put
// where the chosen volume of the shared state puts it, the volume heard unless muted, so that opening the screen
// leaves the volume as it is, with a sound device or without one.
#include "core/Core_String.h"
#include "game/levels/Sugarloom_ScreenLevel.h"
#include "game/menus/Sugarloom_saveButtonClass.h"
#include "game/menus/Sugarloom_volBitClass.h"

class settingsLevel : public ScreenLevel, public saveButtonClass::VolumeSource {
public:
    // The knob's half travel and the ends of its travel, in view units: the knob's own.
    static constexpr int KnobHalfTravel = volBitClass::StartHalfTravel;
    static constexpr float KnobLeftLimit = volBitClass::StartLeftLimit;
    static constexpr float KnobRightLimit = volBitClass::StartRightLimit;

    settingsLevel();
    ~settingsLevel() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // The volume of a knob at knobX on a slider at sliderX, for a knob of that half travel (a travel below 1
    // counts as the knob's usual one).
    [[nodiscard]] static float VolumeOfKnob(float knobX, float sliderX, int halfTravel = KnobHalfTravel);
    // The whole-unit knob x (inside the travel) that gives the volume, the nearest one when none gives it.
    [[nodiscard]] static float KnobForVolume(float volume, float sliderX);
    // The label of a key that types `typed` (0: none): "SPACE" for the space bar, four spaces and the character
    // in upper case for a printable one; otherwise the key's name ("LEFT", "F1", "ESC" ...), or "KEY " and the
    // engine code for a key without one.
    [[nodiscard]] static Core::String KeyLabel(int keyCode, char typed);

    // The volume chosen with the knob, as the save button stores it.
    [[nodiscard]] float GetVolume() const override { return volume; }

private:
    void PlaceKnob();
    void UpdateVolume();
    void UpdateKeyLabels();

    float volume = 0.5f;
};
