#pragma once
// The credits ("creditsLevel"), opened from the title menu. The cover "opacityScreen" clears in half a second
// over the credits page while the credits music plays; the player moves "cursor" with the mouse. A click on
// "endButton" closes the cover and fades the music together over a second, then asks for the title menu. The
// button shows frame 1 while the cursor touches it and frame 0 otherwise, also while the screen closes.
// Nothing of the shared state changes.
#include "game/levels/Sugarloom_ScreenLevel.h"

class creditsLevel : public ScreenLevel {
public:
    creditsLevel();
    ~creditsLevel() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
};
