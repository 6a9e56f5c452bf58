/*
 * Turns contact records into Lua tables, from the record itself down to its nested points, arrays
 * and record lists. A push function keeps the stack position of its table and sets fields through
 * it, so values pushed later do not shift the target. A nested value is built on top of the stack
 * and SetTop moves it into its parent, which brings the stack back to its former height.
 * SetRecordList takes the element's push function as a template argument, so sprite and tile-map
 * contacts reuse the single-record functions for their lists.
 */
#include "collision/Collision_ResultTables.h"

#include "collision/Collision_ContactRecord.h"
#include "collision/Collision_RectangleContact.h"
#include "collision/Collision_SpriteContact.h"
#include "collision/Collision_TileMapContact.h"
#include "collision/Collision_ZanRect.h"
#include "core/Core_ScriptArguments.h"
#include "math/Math_ScriptValues.h"
#include "math/Math_Vector2D.h"

#include <lua.hpp>

#include <cstddef>
#include <vector>

namespace {

using namespace Collision2D;

constexpr int StackReserve = 16;  // stack slots one record's table needs while it is filled

// The table argument must be an absolute stack position: key and value are pushed before the
// store, and a relative index would then name another slot. The store pops both, so the height is
// unchanged.
void SetNumber(lua_State* state, int table, const char* key, double value)
{
    lua_pushstring(state, key);
    lua_pushnumber(state, value);
    lua_rawset(state, table);
}

// Stores the value on top of the stack as field key of table and pops it.
void SetTop(lua_State* state, int table, const char* key)
{
    // The raw store expects the key below the value, but the value is already on the stack. The
    // insert moves the key under it.
    lua_pushstring(state, key);
    lua_insert(state, -2);
    lua_rawset(state, table);
}

// Fills the array at stack position array with the count values from position first on, through the
// prelude's filler global; directly when the filler is missing or fails. The values stay on the stack.
void FillArray(lua_State* state, int array, int first, int count, const char* filler)
{
    // The call needs count + 2 slots, for the function, the array and the values, and one more is
    // asked for. With four values that is 7 slots.
    if (lua_checkstack(state, count + 3) != 0) {
        lua_getglobal(state, filler);
        if (lua_isfunction(state, -1)) {
            // The call consumes its arguments, so it gets copies. The originals stay in place for
            // the direct loop below if the call fails.
            lua_pushvalue(state, array);
            for (int i = 0; i < count; ++i)
                lua_pushvalue(state, first + i);
            if (Core::ScriptProtectedCall(state, count + 1, 0) == 0)
                return;
        }
        lua_pop(state, 1);  // the global that was no function, or the error message
    }
    // Lua arrays start at 1: with first = 6, stack slot 6 becomes element 1 and slot 7 element 2.
    // Elements a failing filler had already set are overwritten.
    for (int i = 0; i < count; ++i) {
        lua_pushvalue(state, first + i);
        lua_rawseti(state, array, i + 1);
    }
}

// Pushes an array of four value tables made by push.
template <int (*Push)(lua_State*, const Math::Vector2D&)>
int PushValueArray(lua_State* state, const Math::Vector2D (&values)[4])
{
    lua_newtable(state);
    const int array = lua_gettop(state);
    for (const Math::Vector2D& value : values)
        Push(state, value);
    FillArray(state, array, array + 1, 4, "CreateArrayTable");
    // Drops the values and leaves the array on top. With the array at slot 5, the values sat in
    // slots 6 to 9.
    lua_settop(state, array);
    return array;
}

// The fields every contact record has.
void SetBaseFields(lua_State* state, int table, const COLLISION_C& record)
{
    SetNumber(state, table, "id", record.id);
    Math::PushScriptPoint(state, record.contactPosition);
    SetTop(state, table, "contactPosition");
    SetNumber(state, table, "contactOrientation", record.contactOrientation);
    SetNumber(state, table, "penetrationDistance", record.penetrationDistance);
}

// Stores, as field key of table, the array of the tables of every record of the list.
template <class Record, int (*Push)(lua_State*, const Record*)>
void SetRecordList(lua_State* state, int table, const char* key, const RecordList<Record>& records)
{
    // Pushes the array first, so that the record tables land directly above it, from array + 1 on,
    // where FillArray looks for them.
    lua_newtable(state);
    const int array = lua_gettop(state);
    const int count = static_cast<int>(records.size());
    // One slot per finished record table, plus the reserve for the one being filled: a list of 25
    // asks for 41 slots. The list is const here, so reading past its stored records gives the
    // shared default record and allocates nothing.
    if (lua_checkstack(state, count + StackReserve) != 0) {
        for (std::size_t i = 0; i < records.size(); ++i)
            Push(state, &records[i]);
        FillArray(state, array, array + 1, count, "CreateArrayTableVar");
    } else {
        // Too many for the stack at once: one at a time, straight into the array.
        for (int i = 0; i < count && lua_checkstack(state, StackReserve) != 0; ++i) {
            // The store below pops the table again, so the height stays the same however long the
            // list is. If even the reserve cannot be had, the loop ends and the array stays
            // shorter than the list.
            Push(state, &records[static_cast<std::size_t>(i)]);
            lua_rawseti(state, array, i + 1);
        }
    }
    lua_settop(state, array);
    SetTop(state, table, key);
}

// Does the work for circle and line-segment contacts, which differ only in their constructor
// global. A null derived pointer is still null after conversion to the base, so the one test here
// covers both callers, and it runs before anything is pushed.
int PushShapeContact(lua_State* state, const ShapeContact* record, const char* constructor)
{
    if (record == nullptr)
        return -1;
    const int table = Core::PushConstructedTable(state, constructor, nullptr);
    SetBaseFields(state, table, *record);
    PushPointArray(state, record->contactPoint);
    SetTop(state, table, "contactPoint");
    PushVectorArray(state, record->normal);
    SetTop(state, table, "normal");
    SetNumber(state, table, "numberOfIntersectedPoints", record->numberOfIntersectedPoints);
    SetNumber(state, table, "userId", record->userId);
    PushIntegerArray(state, record->myLineSegmentUserId);
    SetTop(state, table, "myLineSegmentUserId");
    PushIntegerArray(state, record->myCircleUserId);
    SetTop(state, table, "myCircleUserId");
    return table;
}

// Both kinds of tile-map entry pass through here, so a field added here shows up in the elements
// of newEntries and staticEntries alike.
void SetEntryBaseFields(lua_State* state, int table, const TMAP_DATA_BASE& record)
{
    SetNumber(state, table, "id", record.id);
    SetNumber(state, table, "cellX", record.cellX);
    SetNumber(state, table, "cellY", record.cellY);
    SetNumber(state, table, "collisionSide", record.collisionSide);
    SetNumber(state, table, "hotSpotIndex", record.hotSpotIndex);
}

}  // namespace

int Collision2D::PushRectangleTable(lua_State* state, const ZanRect& rectangle)
{
    lua_newtable(state);
    const int table = lua_gettop(state);
    SetNumber(state, table, "top", rectangle.top);
    SetNumber(state, table, "left", rectangle.left);
    SetNumber(state, table, "right", rectangle.right);
    SetNumber(state, table, "bottom", rectangle.bottom);
    return table;
}

// Points and vectors share one C++ type, so the template argument alone decides which kind of
// script value the elements become.
int Collision2D::PushPointArray(lua_State* state, const Math::Vector2D (&points)[4])
{
    return PushValueArray<Math::PushScriptPoint>(state, points);
}

int Collision2D::PushVectorArray(lua_State* state, const Math::Vector2D (&vectors)[4])
{
    return PushValueArray<Math::PushScriptVector>(state, vectors);
}

int Collision2D::PushIntegerArray(lua_State* state, const std::int32_t (&values)[4])
{
    lua_newtable(state);
    const int array = lua_gettop(state);
    // The four numbers take slots array + 1 to array + 4, the range handed to FillArray.
    for (const std::int32_t value : values)
        lua_pushnumber(state, value);
    FillArray(state, array, array + 1, 4, "CreateArrayTable");
    lua_settop(state, array);
    return array;
}

int Collision2D::PushBRECT_C(lua_State* state, const BRECT_C* record)
{
    if (record == nullptr)
        return -1;
    // BRECT_C does not derive from COLLISION_C and has no penetrationDistance, so its fields are
    // set one by one instead of through SetBaseFields.
    const int table = Core::PushConstructedTable(state, "CreateBRECT_C", nullptr);
    SetNumber(state, table, "id", record->id);
    PushRectangleTable(state, record->rectangleIntersection);
    SetTop(state, table, "rectangleIntersection");
    Math::PushScriptPoint(state, record->contactPosition);
    SetTop(state, table, "contactPosition");
    SetNumber(state, table, "contactOrientation", record->contactOrientation);
    return table;
}

int Collision2D::PushCIR_C(lua_State* state, const CIR_C* record)
{
    return PushShapeContact(state, record, "CreateCIR_C");
}

int Collision2D::PushLNS_C(lua_State* state, const LNS_C* record)
{
    return PushShapeContact(state, record, "CreateLNS_C");
}

int Collision2D::PushDGEO_C(lua_State* state, const DGEO_C* record)
{
    if (record == nullptr)
        return -1;
    const int table = Core::PushConstructedTable(state, "CreateDGEO_C", nullptr);
    SetBaseFields(state, table, *record);
    SetRecordList<LNS_C, PushLNS_C>(state, table, "lineSegments", record->lineSegments);
    SetRecordList<CIR_C, PushCIR_C>(state, table, "circles", record->circles);
    // Scripts need these counts to tell current records from leftovers, because the arrays above
    // have size() elements whatever the counts are.
    SetNumber(state, table, "currentLineSegmentsNumber", record->currentLineSegmentsNumber);
    SetNumber(state, table, "currentCirclesNumber", record->currentCirclesNumber);
    SetNumber(state, table, "deltaBuffer", record->deltaBuffer);
    SetNumber(state, table, "buffer_LineSegments", record->buffer_LineSegments);
    SetNumber(state, table, "buffer_Circles", record->buffer_Circles);
    return table;
}

int Collision2D::PushTMAP_C(lua_State* state, const TMAP_C* record)
{
    if (record == nullptr)
        return -1;
    const int table = Core::PushConstructedTable(state, "CreateTMAP_C", nullptr);
    SetBaseFields(state, table, *record);
    SetNumber(state, table, "deltaBuffer", record->deltaBuffer);
    SetNumber(state, table, "currentNewIdsNumber", record->currentNewIdsNumber);
    SetNumber(state, table, "currentStaticIdsNumber", record->currentStaticIdsNumber);
    SetNumber(state, table, "buffer_NewIds", record->buffer_NewIds);
    SetNumber(state, table, "buffer_StaticIds", record->buffer_StaticIds);
    // Elements of newEntries also carry position, normal and zAngle, while those of staticEntries
    // have the base fields only, hence the two push functions.
    SetRecordList<TMAP_DATA, PushTMAP_DATA>(state, table, "newEntries", record->newEntries);
    SetRecordList<TMAP_DATA_BASE, PushTMAP_DATA_BASE>(state, table, "staticEntries", record->staticEntries);
    return table;
}

int Collision2D::PushTMAP_DATA(lua_State* state, const TMAP_DATA* record)
{
    if (record == nullptr)
        return -1;
    const int table = Core::PushConstructedTable(state, "CreateTMAP_DATA", nullptr);
    SetEntryBaseFields(state, table, *record);
    Math::PushScriptPoint(state, record->position);
    SetTop(state, table, "position");
    Math::PushScriptVector(state, record->normal);
    SetTop(state, table, "normal");
    SetNumber(state, table, "zAngle", record->zAngle);
    return table;
}

int Collision2D::PushTMAP_DATA_BASE(lua_State* state, const TMAP_DATA_BASE* record)
{
    if (record == nullptr)
        return -1;
    const int table = Core::PushConstructedTable(state, "CreateTMAP_DATA_BASE", nullptr);
    SetEntryBaseFields(state, table, *record);
    return table;
}
