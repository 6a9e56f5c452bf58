#pragma once
// The game object's script rows on its collision object, rigid body and network identity
// (Zantra_GameObject_ScriptBridge.cpp). GameObjectBridgeRows are carried by every game-object table; the
// operations below are rows that only some of the row sets of Zantra_GameObject_Script.h carry.
#include "core/Core_ScriptTable.h"

struct lua_State;

namespace Zantra {

class GameObject;

extern const Core::ScriptTable GameObjectBridgeRows;

namespace GameObjectScript {

// The collision-data readers: the index-th contact record as a script table, nil without one.
int GetCollidedCircleData(lua_State* state, GameObject& object);
int GetCollidedLineSegmentData(lua_State* state, GameObject& object);
int GetCollidedTileMapData(lua_State* state, GameObject& object);
int GetCollidedSpriteData(lua_State* state, GameObject& object);
int ChangeNetworkOwner(lua_State* state, GameObject& object);
// The script's own values in the network message in progress.
int SaveNetworkData(lua_State* state, GameObject& object);
int LoadNetworkData(lua_State* state, GameObject& object);

}  // namespace GameObjectScript

}  // namespace Zantra
