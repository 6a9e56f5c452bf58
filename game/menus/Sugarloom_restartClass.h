#pragma once
// The pause menu's "restartCheckpoint" button. While it is visible it shows frame 1 as long as the pause cursor
// touches it and frame 0 otherwise; a left click ends the pause (the frozen objects come back; the click stays the
// menu's, so the player fires no shot from it) and sends the player back: to its last checkpoint in stages 1 to 4, to
// the start of the stage in the last one (each after a fade-out). It then asks the stage level, through
// hideMenuRequest, to hide the menu in its next frame.
#include "framework/Zantra_Sprite.h"

#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class restartClass : public Zantra::Sprite {
public:
    restartClass() = default;
    explicit restartClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    // A copy's own state is set by its OnStart.
    restartClass(const restartClass& source);
    restartClass& operator=(const restartClass&) = delete;
    ~restartClass() override;

    restartClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    bool hideMenuRequest = false;  // read and cleared by the stage level
};
