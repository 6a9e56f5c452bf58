// The factory's collision-actor builders: thin functions over the actors' rows (Sugarloom_CollisionActors.h).
// The actors go to the running game, which owns them; actor N is element N of its collision assets.
#include "game/content/Sugarloom_MyLevelFactory.h"

#include "collision/Collision_Actor.h"
#include "framework/Zantra_Game.h"
#include "game/content/Sugarloom_CollisionActors.h"

#include <cstddef>
#include <memory>

namespace {

// Lets the unique_ptr below free an actor through DeleteTree, so an actor that was built but not
// yet handed over goes together with its tree and not by a plain delete.
struct DeleteActorTree {
    void operator()(Collision2D::CollisionActor* actor) const { Collision2D::CollisionActor::DeleteTree(actor); }
};

// Actor `index` handed to the game, only when it lands at its index.
void CreateCollisionActorAt(const MyLevelFactory* factory, std::int32_t index)
{
    // Entry point: the factory builds for the running game and is no object of it.
    Zantra::Game* game = Zantra::Game::GetGame();
    // The size test ties each builder to one position: element N can be added only while the game
    // holds exactly N collision assets. With 12 assets, index 12 goes through, while 11 (already
    // there) and 13 (which would leave a gap) return before anything is built. Calling a builder
    // twice or out of order is therefore harmless but also silent. The cast is for the unsigned
    // size; the indices passed in this file run from 0 to 103.
    if (factory == nullptr || game == nullptr || game->GetCollisionAssets().size() != static_cast<std::size_t>(index))
        return;
    // The pointer owns the fresh actor until the game has it, so an exception on the way frees the
    // tree.
    std::unique_ptr<Collision2D::CollisionActor, DeleteActorTree> actor(BuildCollisionActor(index));
    game->AddCollisionAssets(actor.get());
    // From here the game is the owner. Without the release the destructor would delete an actor
    // that the game's list still points to.
    actor.release();
}

}  // namespace

// Builds the whole set in one go, and only into an empty list, so a second call, or a call after a
// single builder has run, does nothing. The leading :: selects the free function that takes the
// game; without it the name would resolve to this member, which takes no argument.
void MyLevelFactory::BuildAllCollisionActors()
{
    // Entry point: the factory builds for the running game and is no object of it.
    if (Zantra::Game* game = Zantra::Game::GetGame(); game != nullptr && game->GetCollisionAssets().empty())
        ::BuildAllCollisionActors(*game);
}

// N is pasted into the function's name and also passed as the index, so it has to be a plain
// decimal literal: 57 gives CreateCollisionActor57, which asks for index 57. The factory is merely
// tested for null on the way.
#define SUGARLOOM_ACTOR_BUILDER(N)                                                                                     \
    void CreateCollisionActor##N(MyLevelFactory* factory)                                                              \
    {                                                                                                                  \
        CreateCollisionActorAt(factory, N);                                                                            \
    }
// K names the member function and T is the tens digit put before 0 to 9. They are separate because
// the first group needs an empty T: a T of 0 would paste 00 to 09, which changes the function
// names and makes 08 and 09 invalid octal literals. The calls ascend because each one needs the
// count its predecessor leaves behind: BuildCollisionActors3 adds 30 to 39 when the game holds 30
// assets, and only 35 to 39 when it holds 35.
#define SUGARLOOM_ACTOR_BUILDERS(K, T)                                                                                 \
    SUGARLOOM_ACTOR_BUILDER(T##0)                                                                                      \
    SUGARLOOM_ACTOR_BUILDER(T##1)                                                                                      \
    SUGARLOOM_ACTOR_BUILDER(T##2)                                                                                      \
    SUGARLOOM_ACTOR_BUILDER(T##3)                                                                                      \
    SUGARLOOM_ACTOR_BUILDER(T##4)                                                                                      \
    SUGARLOOM_ACTOR_BUILDER(T##5)                                                                                      \
    SUGARLOOM_ACTOR_BUILDER(T##6)                                                                                      \
    SUGARLOOM_ACTOR_BUILDER(T##7)                                                                                      \
    SUGARLOOM_ACTOR_BUILDER(T##8)                                                                                      \
    SUGARLOOM_ACTOR_BUILDER(T##9)                                                                                      \
    void MyLevelFactory::BuildCollisionActors##K()                                                                     \
    {                                                                                                                  \
        CreateCollisionActor##T##0(this);                                                                              \
        CreateCollisionActor##T##1(this);                                                                              \
        CreateCollisionActor##T##2(this);                                                                              \
        CreateCollisionActor##T##3(this);                                                                              \
        CreateCollisionActor##T##4(this);                                                                              \
        CreateCollisionActor##T##5(this);                                                                              \
        CreateCollisionActor##T##6(this);                                                                              \
        CreateCollisionActor##T##7(this);                                                                              \
        CreateCollisionActor##T##8(this);                                                                              \
        CreateCollisionActor##T##9(this);                                                                              \
    }

// Actors 0 to 9 carry no tens digit.
SUGARLOOM_ACTOR_BUILDERS(0, )
SUGARLOOM_ACTOR_BUILDERS(1, 1)
SUGARLOOM_ACTOR_BUILDERS(2, 2)
SUGARLOOM_ACTOR_BUILDERS(3, 3)
SUGARLOOM_ACTOR_BUILDERS(4, 4)
SUGARLOOM_ACTOR_BUILDERS(5, 5)
SUGARLOOM_ACTOR_BUILDERS(6, 6)
SUGARLOOM_ACTOR_BUILDERS(7, 7)
SUGARLOOM_ACTOR_BUILDERS(8, 8)
SUGARLOOM_ACTOR_BUILDERS(9, 9)
SUGARLOOM_ACTOR_BUILDER(100)
SUGARLOOM_ACTOR_BUILDER(101)
SUGARLOOM_ACTOR_BUILDER(102)
SUGARLOOM_ACTOR_BUILDER(103)

#undef SUGARLOOM_ACTOR_BUILDERS
#undef SUGARLOOM_ACTOR_BUILDER
