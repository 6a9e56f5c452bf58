#pragma once

#include <cstdint>

struct lua_State;

namespace Math {
class Vector2D;
}

namespace Collision2D {

struct BRECT_C;
class CIR_C;
class DGEO_C;
class LNS_C;
class TMAP_C;
struct TMAP_DATA;
struct TMAP_DATA_BASE;
struct ZanRect;

// The contact records as script tables. A record's table comes from its constructor global of the script
// prelude ("CreateCIR_C" and its kin, called in protected mode); when the global is missing, fails or gives
// no table, a plain table stands in. Fields are stored raw, so no script code runs while a table is filled.
//
// Every push leaves exactly one value on the stack, the record's table, and returns its stack position; a
// null record pushes nothing and returns -1. Nested value tables (points by "CreatePoint", vectors by
// "CreateVector") are made on the stack and removed again once stored.
//
// Arrays are filled by the prelude's "CreateArrayTable" (four points, vectors or integers) and
// "CreateArrayTableVar" (record lists), called with the empty array followed by the values. The record lists
// cover every record a list holds, also the stale ones past its count; when the stack cannot take a list at
// once or the filler fails, the array is filled directly.
int PushBRECT_C(lua_State* state, const BRECT_C* record);
int PushCIR_C(lua_State* state, const CIR_C* record);
int PushLNS_C(lua_State* state, const LNS_C* record);
int PushDGEO_C(lua_State* state, const DGEO_C* record);
int PushTMAP_C(lua_State* state, const TMAP_C* record);
int PushTMAP_DATA(lua_State* state, const TMAP_DATA* record);
int PushTMAP_DATA_BASE(lua_State* state, const TMAP_DATA_BASE* record);

// The nested tables: a plain table with "top", "left", "right" and "bottom"; arrays of four points, four
// vectors or four integers. Each pushes one table and returns its stack position.
int PushRectangleTable(lua_State* state, const ZanRect& rectangle);
int PushPointArray(lua_State* state, const Math::Vector2D (&points)[4]);
int PushVectorArray(lua_State* state, const Math::Vector2D (&vectors)[4]);
int PushIntegerArray(lua_State* state, const std::int32_t (&values)[4]);

}  // namespace Collision2D
