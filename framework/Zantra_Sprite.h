#pragma once
// The animated game object: its drawable is an engine sprite holding its animations. Each update hands the
// current animation, frame and flips to the object's collision object, so that collision tests use the shapes
// of the frame on screen.
//
// Stored form (after the game-object part): int32 n + n engine-animation references; uint8 flip horizontal,
// flip vertical, loop; float speed; uint8 paused, playing; int32 animation, frame; uint8 HUD flag; int32
// collision actor index; uint8 show collision data, show bounding rectangle; int32 shown segments, shown
// circles; collision-data colour (4 floats); int32 m + m circle-display references; int32 k + k
// segment-display references.
#include "core/Core_Ptr.h"
#include "framework/Zantra_GameObject.h"
#include "math/Math_Color.h"

#include <cstdint>
#include <vector>

namespace Engine {
class Sprite;
}

namespace Zantra {

class SpriteAnimation;
class Viewport;

class Sprite : public GameObject {
public:
    // A registry-made sprite: no engine sprite until Load makes one.
    Sprite();
    // The engine animations of the given animations, in order; the list is only read.
    explicit Sprite(const std::vector<Core::Ptr<SpriteAnimation>>& animations);
    Sprite(const Sprite& source);
    Sprite& operator=(const Sprite&) = delete;
    ~Sprite() override;

    Sprite* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    int PushToLua(lua_State* state) override;
    void PreUpdate(float dt) override;
    // The engine sprite's opacity and colour become the object's.
    void ApplyColor(float dt) override;

    [[nodiscard]] Engine::Sprite* GetSprite() const { return sprite.Get(); }
    [[nodiscard]] std::int32_t GetCurrentFrameIndex() const;
    [[nodiscard]] bool IsEndOfAnimation() const;
    [[nodiscard]] std::int32_t GetCurrentAnimationIndex() const;
    [[nodiscard]] bool GetFlipHorizontal() const;
    [[nodiscard]] bool GetFlipVertical() const;
    void SetLoop(bool loop);
    void Play(bool play);
    void Pause();
    void GoToFirstFrame(bool force);
    // A negative speed is stored as 0.
    void SetAnimationSpeed(float speed);
    [[nodiscard]] float GetAnimationSpeed() const;
    // Only a different index reaches the engine sprite: the current one does not restart even with force.
    void SetCurrentAnimationIndex(std::int32_t index, bool force);
    void SetCurrentFrameIndex(std::int32_t index, bool force);
    void SetFlipHorizontal(bool flip);
    void SetFlipVertical(bool flip);
    [[nodiscard]] std::int32_t GetFrameWidth(std::int32_t animationIndex) const;
    [[nodiscard]] float GetFrameDelay(std::int32_t animationIndex, std::int32_t frameIndex) const;
    void SetCollisionActorIndex(std::int32_t index) { collisionActorIndex = index; }
    [[nodiscard]] std::int32_t GetCollisionActorIndex() const { return collisionActorIndex; }

    // False without a viewport or camera, or when the sprite's world bounds lie wholly outside the camera's
    // view of the viewport.
    [[nodiscard]] bool IsInViewport(const Viewport* viewport) const;

private:
    void AttachSprite(Engine::Sprite* engineSprite);

    Core::Ptr<Engine::Sprite> sprite;
    std::int32_t collisionActorIndex = -1;
    std::vector<Core::Ptr<GameObject>> segmentDisplays;
    std::vector<Core::Ptr<GameObject>> circleDisplays;
    std::int32_t shownSegmentCount = 0;
    std::int32_t shownCircleCount = 0;
    bool showCollisionData = false;
    bool showBoundingRectangle = false;
    Math::Color collisionDataColor{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color boundingRectangleColor{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace Zantra
