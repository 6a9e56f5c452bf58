#pragma once
// The settings screen's "saveButton": a left click with the cursor on it stores the volume chosen with the knob
// and the knob's place in MyGame, and asks for the title menu. While muted the knob stands parked and shows no
// volume, so the chosen volume is kept as it was.
#include "framework/Zantra_Sprite.h"

#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class saveButtonClass : public Zantra::Sprite {
public:
    // What the settings screen offers the save button: the volume chosen with its knob.
    class VolumeSource {
    public:
        [[nodiscard]] virtual float GetVolume() const = 0;

    protected:
        ~VolumeSource() = default;
    };

    saveButtonClass() = default;
    explicit saveButtonClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    saveButtonClass(const saveButtonClass& source);
    saveButtonClass& operator=(const saveButtonClass&) = delete;
    ~saveButtonClass() override;

    saveButtonClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void Update(float dt) override;

    // MyGame's volume from the settings screen's VolumeSource (unless muted), its knob place from "volbit".
    static void SaveSettings(const Zantra::Engines& from);
};
