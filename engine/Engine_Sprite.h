#pragma once

// The leaf node that shows one cell of a sprite sheet as a textured rectangle of the cell's size in pixels. It holds
// a list of animations (shared with its copies), plays the current one (at most one frame per update) and queues
// one sprite-quad render item per draw, culled against the current camera unless it is a HUD object.
//
// Playback: stopped, playing, paused, or finished (a non-looping animation that reached its last frame). A looping
// animation runs from its first frame to its loop end, then repeats from its loop start; the loop range is clamped
// to the frame list at use, so a range from a script or a saved game can never step outside it. A sprite whose
// current animation is missing or has no frames neither advances nor draws.
//
// Stored form (little-endian): the node's data; int32 animation count; one object reference per animation;
// colour (4 × float32); opacity, frame time, animation speed (float32); int32 current frame, current animation;
// six flag bytes: end of animation, loop, playing, paused, flip horizontal, flip vertical.

#include "core/Core_Ptr.h"
#include "core/Core_RefPtrVector.h"
#include "core/Core_String.h"
#include "engine/Engine_Node.h"
#include "engine/Engine_SpriteAnimation.h"
#include "math/Math_BoundingBox.h"
#include "math/Math_Color.h"
#include "math/Math_Matrix4x4.h"

#include <cstddef>
#include <cstdint>

namespace Engine {

class Sprite : public Node {
public:
    using AnimationList = Core::RefPtrVector<SpriteAnimation>;

    // No animations and a black colour: what Load fills.
    Sprite();
    // Shares the animations; white, opaque, stopped at frame 0 of animation 0, looping.
    explicit Sprite(const AnimationList& animations);
    // The node copy, the shared animations, the indices, flags, times, speed, opacity and colour.
    Sprite(const Sprite& other);
    Sprite& operator=(const Sprite&) = delete;
    ~Sprite() override;

    Sprite* Clone() const override;
    void Save(Core::File& file) override;
    // Appends the stored animations. False when the count exceeds what the stream holds or an entry is not an
    // animation. Indices that name no animation or frame start again from 0.
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    // The callback, then one playback step.
    void Update(float frameTime) override;
    void Traverse(const Math::Frustum& frustum) override;
    void DrawSubtree() override;
    // Queues the current frame unless hidden, without a frame or texture, or (not HUD) outside the camera.
    void Draw() override;

    [[nodiscard]] int32_t GetAnimationsCount() const { return static_cast<int32_t>(animations.size()); }
    // Null outside the list.
    [[nodiscard]] Core::Ptr<SpriteAnimation> GetAnimation(int32_t index) const;
    [[nodiscard]] int32_t GetCurrentAnimationIndex() const { return currentAnimationIndex; }
    // Empty without a current animation.
    [[nodiscard]] Core::String GetCurrentAnimationName() const;
    // Ignored (returning the index) when the index names no animation, or is the current one and force is clear;
    // otherwise returns the new animation's frame count and, when it has frames, restarts at frame 0.
    int32_t SetCurrentAnimationIndex(int32_t index, bool force);
    // The first animation of that exact name; the first animation when none has it.
    void SetCurrentAnimationByName(const Core::String& animationName, bool force);

    [[nodiscard]] int32_t GetCurrentFrameIndex() const { return currentFrameIndex; }
    // A zero frame without a current frame.
    [[nodiscard]] SpriteFrame GetCurrentFrame() const;
    // Ignored outside the current animation's frames; clears the end flag and, when forced or different, moves to
    // the frame with its time reset.
    void SetCurrentFrameIndex(int32_t index, bool force);
    void GoToFirstFrame(bool force);
    void GoToLastFrame(bool force);

    // True: resume or start (a finished animation restarts at frame 0). False: stop at frame 0.
    void Play(bool play);
    void Pause();
    [[nodiscard]] bool IsPlaying() const { return playing; }
    [[nodiscard]] bool IsPaused() const { return paused; }
    [[nodiscard]] bool IsEndOfAnimation() const { return endOfAnimation; }
    void SetLoop(bool loopFlag) { loop = loopFlag; }
    [[nodiscard]] bool GetLoop() const { return loop; }
    void SetAnimationSpeed(float speed) { animationSpeed = speed; }
    [[nodiscard]] float GetAnimationSpeed() const { return animationSpeed; }
    [[nodiscard]] float GetFrameTime() const { return frameTime; }
    void SetFlipHorizontal(bool flip) { flipHorizontal = flip; }
    [[nodiscard]] bool GetFlipHorizontal() const { return flipHorizontal; }
    void SetFlipVertical(bool flip) { flipVertical = flip; }
    [[nodiscard]] bool GetFlipVertical() const { return flipVertical; }
    void SetOpacity(float newOpacity) { opacity = newOpacity; }
    [[nodiscard]] float GetOpacity() const { return opacity; }
    void SetColor(const Math::Color& newColour) { colour = newColour; }
    [[nodiscard]] const Math::Color& GetColor() const { return colour; }

    // The unit box stretched to the frame and moved by the parent's world matrix; also kept as the world box.
    Math::BoundingBox GetWorldBounds();

private:
    [[nodiscard]] const SpriteAnimation* CurrentAnimation() const;
    [[nodiscard]] int32_t CurrentFrameCount() const;
    // Parent's world matrix times the frame-size scale (negative on a flipped axis).
    [[nodiscard]] Math::Matrix4x4 DrawingMatrix(const Math::Matrix4x4& parentWorld) const;
    void Step(float frameTime);

    AnimationList animations;
    Math::Color colour;
    float opacity = 1.0f;
    float frameTime = 0.0f;
    float animationSpeed = 1.0f;
    int32_t currentFrameIndex = 0;
    int32_t currentAnimationIndex = 0;
    bool endOfAnimation = false;
    bool loop = true;
    bool playing = false;
    bool paused = false;
    bool flipHorizontal = false;
    bool flipVertical = false;
};

}  // namespace Engine
