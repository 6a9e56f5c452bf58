#pragma once

#include "collision/Collision_ScriptAnchor.h"
#include "core/Core_Base.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

class CollisionAnimation;
class CollisionFrame;

// The collision description of one sprite kind: its animations, each a list of frames (0-based). The lists do
// not own their children; the holder of the actor (the game's collision asset list) owns the whole tree and
// releases it with DeleteTree. Dynamic objects only point into the tree and must not outlive it.
//
// Stored form: int32 animation count, then per animation an int32 frame count followed by its frame records
// (CollisionFrame gives the frame record).
class CollisionActor : public Core::Base {
public:
    // Animations and frames a stored actor may hold.
    static constexpr std::int32_t MaxAnimations = 4096;
    static constexpr std::int32_t MaxFramesPerAnimation = 4096;

    CollisionActor() = default;
    ~CollisionActor() override = default;
    CollisionActor(const CollisionActor&) = delete;
    CollisionActor& operator=(const CollisionActor&) = delete;

    void AddCollisionAnimation(CollisionAnimation* animation) { animations.push_back(animation); }
    [[nodiscard]] std::size_t GetAnimationCount() const { return animations.size(); }
    [[nodiscard]] CollisionAnimation* GetAnimation(std::size_t index) const
    {
        return index < animations.size() ? animations[index] : nullptr;
    }
    // The frame at (animation, frame), or null when either index lies outside its list.
    [[nodiscard]] CollisionFrame* FindFrame(std::int32_t animation, std::int32_t frame) const;

    void Save(Core::File& file) const;
    // Appends the stored animations and frames (meant for a fresh actor). On failure everything read is
    // released and the actor is left as it was.
    [[nodiscard]] bool Load(Core::File& file);

    // Deletes every frame of every animation, then every animation, then the actor.
    static void DeleteTree(CollisionActor* actor);

    // A weak handle to the object's script anchor with the metatable "CollisionActor".
    int PushToLua(lua_State* state) override;

private:
    std::vector<CollisionAnimation*> animations;
    ScriptAnchorSlot scriptAnchor;
};

}  // namespace Collision2D
