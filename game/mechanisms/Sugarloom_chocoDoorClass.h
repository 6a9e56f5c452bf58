#pragma once
// A key door ("chocoDoorLevel1_1" and so on). It opens when the thought bubble, which floats ahead of the
// player, touches it while "chocoKeyMaster" holds a key (the key is used), or when a switch opens it; either
// way it rises 250 units at 75 units per second. A switch may instead drop it 200 units at the same speed.
// Once it has begun to move it never reacts again. Motion is computed from the start position.
#include "framework/Zantra_Sprite.h"

#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class chocoDoorClass : public Zantra::Sprite {
public:
    static constexpr float Speed = 75.0f;          // units per second, up or down
    static constexpr float RiseDistance = 250.0f;  // the stages' door openings are this tall
    static constexpr float DropDistance = 200.0f;

    chocoDoorClass() = default;
    explicit chocoDoorClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    chocoDoorClass(const chocoDoorClass& source) = default;
    chocoDoorClass& operator=(const chocoDoorClass&) = delete;
    ~chocoDoorClass() override;

    chocoDoorClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // A switch opens the door (it rises) or drops it (it sinks); nothing once the door has moved.
    void Open();
    void Drop();

    float startX = 0.0f;
    float startY = 0.0f;
    bool opened = false;
    bool rising = false;
    float travelled = 0.0f;  // shared by rising and sinking
    bool sinking = false;

private:
    void OpenWithKey();
};
