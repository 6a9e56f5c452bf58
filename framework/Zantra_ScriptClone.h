#pragma once
// The script method "Clone" of every table that carries it, and the ownership of the copies scripts make.
//
// A copy made for a script belongs to nobody yet, and scripts hold objects only by weak handle. So the handle
// given to the script carries, in its environment, an owner userdata holding one reference to the copy: the
// copy lives while the script can reach that handle or while another owner (a layer, a particle system) holds
// its own reference, and the collector releases the owner's reference once the handle is gone. Nothing keeps
// copies on the side, so nothing leaks and no handle outlives its object.
struct lua_State;

namespace Core {
class Object;
}

namespace Zantra {

class GameObject;

// Pushes copy, a new object nobody holds yet (null pushes nil), with its own PushToLua and the owner described
// above; returns 1. The copy is released at once when it destroyed itself while it was made.
int PushScriptCopy(lua_State* state, Core::Object* copy);

// The row "Clone" of the game-object tables: the copy (its "OnClone" ran in its copy constructor) starts its
// script from the source's ("self" is the copy; "Constructor" is not called) and is pushed by PushScriptCopy.
// The copy is in no layer until a script adds it.
int ScriptClone(lua_State* state, GameObject& object);

}  // namespace Zantra
