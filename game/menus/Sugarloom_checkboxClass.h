#pragma once
// The full-screen check box "fullScreenCheck": on the settings screen (cursor "cursor") and in every stage's
// pause menu (cursor "pauseCursor", only while visible). It shows frame 1 while the window is full screen, as the
// application frame reports it (a display without a 1024 x 768 mode keeps the game in a window, whatever was
// asked); a left click with the cursor on it asks for the other state through the application frame (which
// stays windowed when the display refuses) and records the choice in MyGame's `fullScreen`.
#include "framework/Zantra_Sprite.h"

#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class checkboxClass : public Zantra::Sprite {
public:
    checkboxClass() = default;
    explicit checkboxClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    // A copy's own state is set by its OnStart.
    checkboxClass(const checkboxClass& source);
    checkboxClass& operator=(const checkboxClass&) = delete;
    ~checkboxClass() override;

    checkboxClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    bool ticked = false;  // whether the window was full screen when this box last looked or switched it
};
