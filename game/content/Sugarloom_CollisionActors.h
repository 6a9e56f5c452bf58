#pragma once
// The builders of the game's collision actors, made from the rows of Sugarloom_CollisionActorTable.h with all
// four flip variants of every rectangle and shape. The game owns the actors it is handed and deletes the whole
// set at every level change (Zantra::Game::ClearCollisionAssets), so the level factory builds them anew before
// every level. The actor the content binds a sprite to by number N is element N of the game's collision assets
// (GetCollisionActor): no pointer into the set is kept anywhere else, so none outlives a clear.
#include <cstdint>

namespace Collision2D {
class CollisionActor;
}
namespace Zantra {
class Game;
}

// Actor `index` (0 to CollisionActorTable::ActorCount - 1) as an owned tree, to be handed to the game or
// released with Collision2D::CollisionActor::DeleteTree. Null for an index outside the table. Every frame is
// its own object, also where frames hold the same shapes.
[[nodiscard]] Collision2D::CollisionActor* BuildCollisionActor(std::int32_t index);

// Builds every actor and hands them to the game in index order, so that actor N is element N of its collision
// assets; the game's list is expected empty (every level change empties it). A build cut short by running out
// of memory leaks nothing: the actors not yet handed over are released.
void BuildAllCollisionActors(Zantra::Game& game);

// Actor N of the current build: element N of the game's collision assets, or null when there is none (before
// the first build, after a clear, an index outside the list).
[[nodiscard]] Collision2D::CollisionActor* GetCollisionActor(const Zantra::Game& game, std::int32_t index);
