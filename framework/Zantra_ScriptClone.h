#pragma once
// The script method "Clone" of the game-object classes ("Text", "Camera", and the other tables that carry it),
// and the keeping of the copies it makes.
//
// A script's copy belongs to no layer when it is made, and scripts hold objects only by weak handle, so
// something must own it until a layer takes it: the clone keeper. It holds one reference to every copy a
// script made; a copy that another owner also holds (a layer took it) or that was released is let go at the
// next sweep, which every "Clone" runs. The game lets go of the rest with ReleaseAll when its level ends.
#include <cstddef>

struct lua_State;

namespace Zantra {

class GameObject;

// Copies the object (its Clone); when the copy has a script of its own, sets the copy as its "self" and
// runs in it a copy of the source script's bytecode (the copy's "Constructor" is not called). Pushes the
// copy as a userdata of its own class; the copy is in no layer.
int ScriptClone(lua_State* state, GameObject& object);

namespace ScriptClones {

// Holds a reference to copy until a sweep finds it owned elsewhere or released.
void Keep(GameObject* copy);
// Drops the references to copies that others hold too or that were released.
void Sweep();
// Drops every reference held; copies nobody else holds are destroyed.
void ReleaseAll();
[[nodiscard]] std::size_t GetCount();

}  // namespace ScriptClones

}  // namespace Zantra
