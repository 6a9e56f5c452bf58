// The "CollisionActor" method table.

#include "collision/Collision_Actor.h"

#include "collision/Collision_Animation.h"
#include "collision/Collision_ScriptBinding.h"

namespace {

using Collision2D::CollisionActor;

// The actor's owner deletes every animation it lists, so an animation may join only one actor: one a script
// already added somewhere is refused, and so is a full list.
int AddCollisionAnimation(lua_State* state, CollisionActor& actor)
{
    Collision2D::ScriptAnchor* anchor = Collision2D::ScriptBinding::ResolveAnchor(state, 1, "CollisionAnimation");
    auto* animation = anchor != nullptr ? anchor->Get<Collision2D::CollisionAnimation>() : nullptr;
    if (animation == nullptr || actor.GetAnimationCount() >= static_cast<std::size_t>(CollisionActor::MaxAnimations))
        return 0;
    if (anchor->Claim())
        actor.AddCollisionAnimation(animation);
    return 0;
}

const Core::ScriptMethodRow rows[] = {
    {"AddCollisionAnimation", Collision2D::ScriptBinding::Method<CollisionActor, AddCollisionAnimation>},
};

const Core::ScriptTable table(Core::ScriptTableKind::Functions, "CollisionActor",
                              Collision2D::ScriptBinding::AnchoredClass, rows);

}  // namespace

int Collision2D::CollisionActor::PushToLua(lua_State* state)
{
    return scriptAnchor.Push(state, *this, "CollisionActor");
}
