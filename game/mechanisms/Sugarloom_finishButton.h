#pragma once
// The two ending switches of the last stage, "switchKing" (ending 1) and "switchExit" (ending 2). They work only
// once the boss has tired at the final door, and only the first one the player touches counts: it stops the
// boss and lets it fall, shows itself pressed and stores its ending in MyGame; "switchKing" also starts the two
// platforms "platformLevel5_1" and "platformLevel5_2" sinking. While a switch is pressed the block
// "verticalBlock" rises at BlockRiseSpeed until it stands above BlockTopY. The switches do not look at the pause
// flag.
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class finishButton : public Zantra::Sprite {
public:
    static constexpr float BossFallGravity = 50.0f;
    static constexpr float BlockRiseSpeed = 40.0f;  // units per second
    static constexpr float BlockTopY = 305.0f;      // the block rises while at or below it
    static constexpr std::int32_t FramePressed = 1;

    finishButton() = default;
    explicit finishButton(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    finishButton(const finishButton& source) = default;
    finishButton& operator=(const finishButton&) = delete;
    ~finishButton() override;

    finishButton* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    bool pressed = false;

private:
    void Press();
};
