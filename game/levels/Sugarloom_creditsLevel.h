#pragma once
// The credits ("creditsLevel"), opened from the title menu. The cover "opacityScreen" clears in half a second
// over the credits page while the credits music plays; the player moves "cursor" with the mouse. A click on
// "endButton" closes the cover and fades the music together over a second, then asks for the title menu. The
// button shows frame 1 while the cursor touches it and frame 0 otherwise. Nothing of the shared state changes.
#include "core/Core_Ptr.h"
#include "framework/Zantra_Level.h"

namespace Zantra {
class Sound;
}

class creditsLevel : public Zantra::Level {
public:
    creditsLevel();
    ~creditsLevel() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void OnEnd() override {}
    void Update(float dt) override;

    [[nodiscard]] bool IsLeaving() const { return leaving; }

private:
    bool leaving = false;
    float fadeLevel = 0.0f;
    float musicVolume = 1.0f;
    Core::Ptr<Zantra::Sound> music;  // "sound1"; layer 1 owns it too
};
