#pragma once
// The hint bubble "thoughtBubble" that floats above and ahead of the player. While the player overlaps a
// tutorial point, the bubble shows that point's hint animation; otherwise it is hidden, and keeps its last
// animation. It follows the player even while hidden, so the key doors use it as a sensor that runs ahead.
#include "framework/Zantra_Sprite.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Zantra {
class CollisionData;
class SpriteAnimation;
}  // namespace Zantra

class thoughtBubbleClass : public Zantra::Sprite {
public:
    static constexpr float OffsetX = 150.0f;  // from the player's position
    static constexpr float OffsetY = 75.0f;
    static constexpr std::int32_t NoHint = -1;

    thoughtBubbleClass() = default;
    explicit thoughtBubbleClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    thoughtBubbleClass(const thoughtBubbleClass& source) = default;
    thoughtBubbleClass& operator=(const thoughtBubbleClass&) = delete;
    ~thoughtBubbleClass() override;

    thoughtBubbleClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    // Without "playerObject" the bubble neither moves nor changes.
    void Update(float dt) override;

    // The animation of the hint of the earliest tutorial point of the table (Sugarloom_thoughtBubbleClass.cpp)
    // among the player's bounding-rectangle contacts; NoHint when it touches none.
    [[nodiscard]] static std::int32_t ChooseHint(const Zantra::CollisionData& playerContacts);
};
