// The "Tile" and "Cell" tables of a tile map's animated tiles and cells.

#include "collision/Collision_Tile.h"

#include "collision/Collision_ScriptBinding.h"
#include "core/Core_ScriptBinding.h"

#include <lua.hpp>

namespace {

using Collision2D::Cell;
using Collision2D::Tile;
using Collision2D::ScriptBinding::AnchoredSelf;

// The returned 1 tells Lua how many values were pushed.
int CurrentId(lua_State* state, Tile& tile)
{
    lua_pushnumber(state, tile.GetCurrentId());
    return 1;
}

int CurrentImage(lua_State* state, Tile& tile)
{
    lua_pushnumber(state, tile.GetCurrentImage());
    return 1;
}

// Method adapts the typed functions above to the form a table row takes.
const Core::ScriptMethodRow tileRows[] = {
    {"CurrentId", Collision2D::ScriptBinding::Method<Tile, CurrentId>},
    {"CurrentImage", Collision2D::ScriptBinding::Method<Tile, CurrentImage>},
};
const Core::ScriptTable tileTable(Core::ScriptTableKind::Functions, "Tile", Collision2D::ScriptBinding::AnchoredClass,
                                  tileRows);
// A property row holds the name, the setter, the getter and the function that finds the field; the
// setter comes before the getter.
const Core::ScriptPropertyRow tileProperties[] = {
    {"isActivated", Core::ScriptBinding::SetBoolField, Core::ScriptBinding::GetBoolField,
     Collision2D::ScriptBinding::Field<Tile, bool, &Tile::isActivated>},
};
const Core::ScriptTable tilePropertyTable("Tile", Collision2D::ScriptBinding::AnchoredClass, tileProperties);

// The cell's tile belongs to the tile map, which lends it to the cell.
Tile* TileOf(const Cell& cell)
{
    // Drops const because pushing the tile and assigning to it both need a mutable one. The result
    // is null for a cell without a tile, so callers test it.
    return const_cast<Tile*>(cell.MyTile);
}

int Id(lua_State* state, Cell& cell)
{
    lua_pushnumber(state, cell.GetCurrentId());
    return 1;
}

int MyImage(lua_State* state, Cell& cell)
{
    // A cell without a tile gives 0, which a file may also use as an image number, so 0 alone does
    // not show that the tile is absent.
    lua_pushnumber(state, cell.MyTile != nullptr ? cell.MyTile->GetCurrentImage() : 0);
    return 1;
}

// The "MyTile" property stands for the cell itself: reading pushes the cell's tile (nil without one);
// assigning a tile copies its frames, current frame, elapsed time and activation into the cell's tile.
void* CellField(void* self)
{
    // The pointer travels as void*, and GetMyTile and SetMyTile cast it back to Cell*, so it must
    // be exactly a Cell*.
    return AnchoredSelf<Cell>(self);
}

int GetMyTile(lua_State* state, void* field)
{
    Tile* tile = TileOf(*static_cast<Cell*>(field));
    if (tile == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return tile->PushToLua(state);
}

int SetMyTile(lua_State* state, void* field)
{
    Tile* tile = TileOf(*static_cast<Cell*>(field));
    // Argument 3 is the assigned value, after the object and the key. If it gives no tile, or the
    // cell has none, the assignment does nothing.
    const Tile* given = Collision2D::ScriptBinding::ResolveArgument<Tile>(state, 3, "Tile");
    if (tile != nullptr && given != nullptr && given != tile)
        *tile = *given;
    return 0;
}

const Core::ScriptMethodRow cellRows[] = {
    {"Id", Collision2D::ScriptBinding::Method<Cell, Id>},
    {"MyImage", Collision2D::ScriptBinding::Method<Cell, MyImage>},
};
const Core::ScriptTable cellTable(Core::ScriptTableKind::Functions, "Cell", Collision2D::ScriptBinding::AnchoredClass,
                                  cellRows);
// The first two rows reach a plain member through the shared accessors; MyTile needs its own pair
// because it copies a whole tile.
const Core::ScriptPropertyRow cellProperties[] = {
    {"isUsed", Core::ScriptBinding::SetBoolField, Core::ScriptBinding::GetBoolField,
     Collision2D::ScriptBinding::Field<Cell, bool, &Cell::isUsed>},
    {"myTileIndex", Core::ScriptBinding::SetIntField, Core::ScriptBinding::GetIntField,
     Collision2D::ScriptBinding::Field<Cell, std::int32_t, &Cell::myTileIndex>},
    {"MyTile", SetMyTile, GetMyTile, CellField},
};
const Core::ScriptTable cellPropertyTable("Cell", Collision2D::ScriptBinding::AnchoredClass, cellProperties);

}  // namespace

// The name must match the one both Tile tables above are registered under.
int Collision2D::Tile::PushToLua(lua_State* state)
{
    return scriptAnchor.Push(state, *this, "Tile");
}

int Collision2D::Cell::PushToLua(lua_State* state)
{
    return scriptAnchor.Push(state, *this, "Cell");
}
