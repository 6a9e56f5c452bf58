#pragma once
// One of the six floor switches "puzzleSwitch1" to "puzzleSwitch6" of the wall "puzzleGame": pressed by the
// player on its trigger face (user id 5), it shows frame 1 and records its number with the wall. A switch acts
// once per press: it ignores contacts while it shows frame 1, until the wall releases it, so the frame of
// collision lag after a press does not record the number twice.
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class puzzleSwitchClass : public Zantra::Sprite {
public:
    static constexpr std::int32_t FrameUp = 0;
    static constexpr std::int32_t FramePressed = 1;
    static constexpr std::int32_t TriggerFaceId = 5;

    puzzleSwitchClass() = default;
    explicit puzzleSwitchClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    puzzleSwitchClass(const puzzleSwitchClass& source) = default;
    puzzleSwitchClass& operator=(const puzzleSwitchClass&) = delete;
    ~puzzleSwitchClass() override;

    puzzleSwitchClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void Update(float dt) override;

    // Pops the switch up. Not named Release: that would hide the reference count's Release from Core::Ptr.
    void ReleaseSwitch();

    // n for "puzzleSwitch" followed by n from 1 to 6; 0 for any other name.
    [[nodiscard]] static std::int32_t NumberOf(std::string_view name);
};
