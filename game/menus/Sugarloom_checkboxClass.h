#pragma once
// The full-screen check box "fullScreenCheck": on the settings screen (cursor "cursor") and in every stage's
// pause menu (cursor "pauseCursor", only while visible). It shows frame 1 while MyGame's `fullScreen` is set; a
// left click with the cursor on it switches the window through the application frame (which changes the
// display only when the state differs, and stays windowed when the display refuses) and records the choice.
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

    bool ticked = false;  // MyGame's fullScreen as this box last saw or set it
};
