#pragma once

#include "collision/Collision_ScriptAnchor.h"
#include "core/Core_Base.h"

#include <cstddef>
#include <vector>

namespace Collision2D {

class CollisionFrame;

// The collision frames of one sprite animation, in order (0-based). The list does not own the frames: whoever
// holds the actor owns the whole tree (see CollisionActor::DeleteTree).
class CollisionAnimation : public Core::Base {
public:
    CollisionAnimation() = default;
    ~CollisionAnimation() override = default;
    CollisionAnimation(const CollisionAnimation&) = delete;
    CollisionAnimation& operator=(const CollisionAnimation&) = delete;

    void AddCollisionFrame(CollisionFrame* frame) { frames.push_back(frame); }
    [[nodiscard]] std::size_t GetFrameCount() const { return frames.size(); }
    // Null for an index outside the list.
    [[nodiscard]] CollisionFrame* GetFrame(std::size_t index) const
    {
        return index < frames.size() ? frames[index] : nullptr;
    }

    // A weak handle to the object's script anchor with the metatable "CollisionAnimation".
    int PushToLua(lua_State* state) override;

private:
    std::vector<CollisionFrame*> frames;
    ScriptAnchorSlot scriptAnchor;
};

}  // namespace Collision2D
