// The "CollisionAnimation" method table.

#include "collision/Collision_Animation.h"

#include "collision/Collision_Actor.h"
#include "collision/Collision_Frame.h"
#include "collision/Collision_ScriptBinding.h"

namespace {

using Collision2D::CollisionAnimation;

// The actor's owner deletes every frame of every animation, so a frame may join only one list: a frame a
// script already added somewhere is refused, and so is a full list.
int AddCollisionFrame(lua_State* state, CollisionAnimation& animation)
{
    Collision2D::ScriptAnchor* anchor = Collision2D::ScriptBinding::ResolveAnchor(state, 1, "CollisionFrame");
    auto* frame = anchor != nullptr ? anchor->Get<Collision2D::CollisionFrame>() : nullptr;
    if (frame == nullptr ||
        animation.GetFrameCount() >= static_cast<std::size_t>(Collision2D::CollisionActor::MaxFramesPerAnimation))
        return 0;
    if (anchor->Claim())
        animation.AddCollisionFrame(frame);
    return 0;
}

const Core::ScriptMethodRow rows[] = {
    {"AddCollisionFrame", Collision2D::ScriptBinding::Method<CollisionAnimation, AddCollisionFrame>},
};

const Core::ScriptTable table(Core::ScriptTableKind::Functions, "CollisionAnimation",
                              Collision2D::ScriptBinding::AnchoredClass, rows);

}  // namespace

int Collision2D::CollisionAnimation::PushToLua(lua_State* state)
{
    return scriptAnchor.Push(state, *this, "CollisionAnimation");
}
