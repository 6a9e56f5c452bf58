#pragma once
// The puddings "menuPudding1" to "menuPudding3" of the title and settings screens. Each walks left on its start
// line for a leg of LegSeconds, then right for one while it hops with a strength drawn anew every frame
// (strongest for the first), and so on. A leg ends in the first update whose timer exceeds LegSeconds; that
// update still moves as the ending leg, the new leg's motion starts with the next. They move through their
// rigid bodies; a pudding of another name keeps its velocity on the way right.
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class menuPudding : public Zantra::Sprite {
public:
    static constexpr float LegSeconds = 7.0f;
    static constexpr float StartSpeed = 15.0f;
    // The hop strength of each pudding: a whole number from 0 to this, drawn every frame.
    static constexpr std::int32_t HopStrengths[] = {10, 7, 5};

    menuPudding() = default;
    explicit menuPudding(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    // A copy's own state is set by its OnStart.
    menuPudding(const menuPudding& source);
    menuPudding& operator=(const menuPudding&) = delete;
    ~menuPudding() override;

    menuPudding* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    float startY = 0.0f;
    float timer = 0.0f;  // seconds into the current leg
    bool walkingLeft = true;
    float speed = StartSpeed;
};
