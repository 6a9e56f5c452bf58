// The game object's script rows on its collision object, rigid body and network identity, and the script
// values a script adds to network messages. The row sets of Zantra_GameObject_Script.cpp carry them.

#include "framework/Zantra_GameObject_ScriptBridge.h"

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_ResultTables.h"
#include "collision/Collision_ScriptBinding.h"
#include "collision/Collision_TileMap.h"
#include "core/Core_File.h"
#include "core/Core_ScriptUserdata.h"
#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_NetPlayer.h"
#include "framework/Zantra_ScriptRows.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "math/Math_ScriptValues.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_MassProperties.h"

#include <lua.hpp>

#include <cstring>
#include <vector>

namespace {

using Zantra::GameObject;
namespace Rows = Zantra::ScriptRows;

// A handler is a template argument, so each row's operation is a compile-time constant. Handlers
// return the number of values they leave on the stack for the script, or Core::ScriptRaise after
// an argument error; script arguments start at stack index 1, since the object comes in as the
// reference.
template <int (*Function)(lua_State*, GameObject&)>
constexpr Core::ScriptOperation Row = Rows::Row<GameObject, Function>;

// Returns the result count as well, so a handler can end with it directly.
int PushFlag(lua_State* state, bool value)
{
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

// The integer arguments 1 to count: 1 when read, 0 when fewer were passed, Core::ScriptRaise after the
// argument error.
int ReadIntegers(lua_State* state, std::int32_t* values, int count)
{
    // Too few arguments is a quiet no-op for the script, while an argument of the wrong type
    // raises an error. Here 1 means "read", not "one result", so callers return whatever is not 1
    // unchanged and go on only after 1. Extra arguments are ignored.
    if (Core::ScriptArgumentCount(state) < count)
        return 0;
    // Lua arguments count from 1 and the array from 0. When argument i + 1 fails, the earlier
    // values are already written, but callers leave without using them.
    for (int i = 0; i < count; ++i)
        if (!Core::IntegerArgument(state, i + 1, values[i]))
            return Core::ScriptRaise;
    return 1;
}

// ---- Collision ----

// A dynamic object no engine or owner holds yet: the engine deletes what it is given, taken or refused, so one
// that already belongs somewhere (in a collision layer, another object's, or one a script handed over before)
// is refused.
int AddCollision(lua_State* state, GameObject& object)
{
    // A value that is no userdata makes the call do nothing; a userdata that does not resolve to a
    // DynamicObject raises a type error below.
    if (Core::ScriptArgumentCount(state) < 2 || lua_type(state, 1) != LUA_TUSERDATA)
        return 0;
    Collision2D::ScriptAnchor* anchor = Collision2D::ScriptBinding::ResolveAnchor(state, 1, "DynamicObject");
    auto* dynamic = anchor != nullptr ? anchor->Get<Collision2D::DynamicObject>() : nullptr;
    if (dynamic == nullptr)
        return Core::ScriptTypeError(state, 1, "DynamicObject");
    // Read before the claim, so a bad layer argument raises an error while the object is still
    // unclaimed and can be passed again.
    std::int32_t layerIndex = 0;
    if (!Core::IntegerArgument(state, 2, layerIndex))
        return Core::ScriptRaise;
    // Claim stands last because the short circuit then skips it for an object that already has an
    // owner or a layer. Moved forward, it would claim objects that are refused anyway.
    if (dynamic->GetOwner() != nullptr || dynamic->GetLayerIndex() != 0 || !anchor->Claim())
        return 0;
    // Neither a refusal nor a completed call pushes a result, so the script cannot tell them apart
    // from this call's return.
    object.AddCollision(dynamic, layerIndex);
    return 0;
}

int RemoveCollision(lua_State*, GameObject& object)
{
    object.RemoveCollision();
    return 0;
}

int ObjectInCollision(lua_State* state, GameObject& object)
{
    return PushFlag(state, object.ObjectInCollision());
}

// What the getter gives (a collision object, an input device), pushed by its own PushToLua; nil for none.
template <class Kind, Kind* (GameObject::*Get)() const>
int PushOrNil(lua_State* state, GameObject& object)
{
    Kind* found = (object.*Get)();
    if (found == nullptr) {
        // An explicit nil makes one result, so the script gets exactly one value here; returning 0
        // would give it none, which differs when the call is the last argument of another call.
        lua_pushnil(state);
        return 1;
    }
    return found->PushToLua(state);
}

int GetNumberOfCollidedSprites(lua_State* state, GameObject& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    // The flag follows Lua truth: only nil and false count as false, so a script that passes 0
    // gets the true variant. Leaving the argument out gives no result rather than the false
    // variant.
    lua_pushnumber(state, object.GetCollisionData().GetNumberOfCollidedSprites(lua_toboolean(state, 1) != 0));
    return 1;
}

// The counter is a template argument, so the circle, line segment and tile map rows share this
// body. Unlike the sprite count, these take no flag and need no argument check.
template <std::int32_t (Zantra::CollisionData::*Count)() const>
int CollidedCount(lua_State* state, GameObject& object)
{
    lua_pushnumber(state, (object.GetCollisionData().*Count)());
    return 1;
}

int GetCollidedSprite(lua_State* state, GameObject& object)
{
    if (Core::ScriptArgumentCount(state) < 2)
        return 0;
    std::int32_t index = 0;
    if (!Core::IntegerArgument(state, 1, index))
        return Core::ScriptRaise;
    // The index is passed on as the script gave it. When no partner comes back the script gets no
    // value at all, unlike PushOrNil, which gives nil.
    GameObject* partner = object.GetCollisionData().GetCollidedSprite(index, lua_toboolean(state, 2) != 0);
    return partner != nullptr ? partner->PushToLua(state) : 0;
}

int IsCollidedWithSprite(lua_State* state, GameObject& object)
{
    if (Core::ScriptArgumentCount(state) < 2)
        return 0;
    // The name must be read as text before the query runs; a value ReadText rejects raises an
    // error instead of answering false.
    Core::String name;
    if (!Rows::ReadText(state, 1, name))
        return Core::ScriptTypeError(state, 1, "string");
    return PushFlag(state, object.GetCollisionData().IsCollidedWithSprite(name, lua_toboolean(state, 2) != 0));
}

int IsCollidedWithTileMap(lua_State* state, GameObject& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Core::String name;
    if (!Rows::ReadText(state, 1, name))
        return Core::ScriptTypeError(state, 1, "string");
    return PushFlag(state, object.GetCollisionData().IsCollidedWithTileMap(name));
}

// A query on one user id.
template <bool (Zantra::CollisionData::*Query)(std::int32_t) const>
int CollidedWithId(lua_State* state, GameObject& object)
{
    // ReadIntegers fills an array, so the single id is passed as an array of one.
    std::int32_t id = 0;
    if (const int read = ReadIntegers(state, &id, 1); read != 1)
        return read;
    return PushFlag(state, (object.GetCollisionData().*Query)(id));
}

// "IsCollidedWithCircle": a static circle contact, among the counted ones, with that partner user id.
bool IsCollidedWithCircle(const Zantra::CollisionData& data, std::int32_t userId)
{
    // The count bounds the search, and a null contact within it is skipped rather than ending the
    // loop. The cast gives both ids the same signed type before they are compared.
    const std::int32_t count = data.GetNumberOfCollidedCircles();
    for (std::int32_t i = 0; i < count; ++i) {
        const Collision2D::CIR_C* contact = data.GetCircleContact(i);
        if (contact != nullptr && static_cast<std::int32_t>(contact->userId) == userId)
            return true;
    }
    return false;
}

// CollidedWithId accepts only member functions of CollisionData, and the circle query is a free
// function, so it needs a handler of its own.
int CollidedWithCircle(lua_State* state, GameObject& object)
{
    std::int32_t id = 0;
    if (const int read = ReadIntegers(state, &id, 1); read != 1)
        return read;
    return PushFlag(state, IsCollidedWithCircle(object.GetCollisionData(), id));
}

// The own id, and optionally the partner's.
template <bool (Zantra::CollisionData::*One)(std::int32_t) const,
          bool (Zantra::CollisionData::*Two)(std::int32_t, std::int32_t) const>
int MyShapeCollided(lua_State* state, GameObject& object)
{
    std::int32_t ids[2] = {0, 0};
    // With no argument this is 1, and ReadIntegers then finds too few and returns 0. With three
    // arguments it is 2 and the third is ignored.
    const int given = Core::ScriptArgumentCount(state) >= 2 ? 2 : 1;
    if (const int read = ReadIntegers(state, ids, given); read != 1)
        return read;
    const Zantra::CollisionData data = object.GetCollisionData();
    // The rows name the same member function for One and Two; the parameter types of the template
    // pick the overload with one id or with two.
    return PushFlag(state, given == 2 ? (data.*Two)(ids[0], ids[1]) : (data.*One)(ids[0]));
}

// The tile-map entry queries. Arguments: the filter fields the query uses (in the order of Fields), then the
// tile-map contact index and the first entry. The indices of the matches at keys 1, 2, ... (whole: an entry
// past 255 is not reported as another one).
enum Field { Id, HotSpot, CellX, CellY, Side };

// The list of Fields fixes both the number and the order of the script's arguments. For Id, CellX,
// CellY, Side the script passes six integers: id, cell x, cell y, side, contact index, first
// entry. Reordering Fields in a row changes that row's script signature.
template <Zantra::CollisionData::TileMapEntries Which, Field... Fields>
int TileMapEntries(lua_State* state, GameObject& object)
{
    constexpr int filterCount = sizeof...(Fields);
    // The two extra slots hold the contact index and the first entry, which follow the filter
    // values. All of them are required: one argument short and the row returns nothing.
    std::int32_t values[filterCount + 2] = {};
    if (const int read = ReadIntegers(state, values, filterCount + 2); read != 1)
        return read;
    // Fields a row does not list keep the value the filter was constructed with. The member table
    // below is indexed by the Field value, so its order must stay the same as the enum's;
    // inserting a Field in only one of them would send values to the wrong member.
    Zantra::TileMapEntryFilter filter;
    // The filter's field of each Field value.
    std::int32_t Zantra::TileMapEntryFilter::*const members[] = {
        &Zantra::TileMapEntryFilter::id, &Zantra::TileMapEntryFilter::hotSpotIndex, &Zantra::TileMapEntryFilter::cellX,
        &Zantra::TileMapEntryFilter::cellY, &Zantra::TileMapEntryFilter::collisionSide};
    // Maps argument position to Field. With Id, CellX, CellY, Side this is 0, 2, 3, 4, so the
    // second argument, values[1], goes through members[2] into cellX.
    const Field fields[] = {Fields...};
    for (int i = 0; i < filterCount; ++i)
        filter.*members[fields[i]] = values[i];
    std::vector<std::int32_t> matches;
    object.GetCollisionData().FindTileMapEntries(filter, values[filterCount], values[filterCount + 1], Which, matches);
    // The table is created even when nothing matched, so after valid arguments the script can loop
    // over the result without testing for nil. The size only reserves room.
    lua_createtable(state, static_cast<int>(matches.size()), 0);
    for (std::size_t i = 0; i < matches.size(); ++i) {
        lua_pushinteger(state, matches[i]);
        // The table lies at -2 because the index to store is on top; lua_rawseti pops that value,
        // so the table is on top again for the next round and for the return.
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

using Entries = Zantra::CollisionData::TileMapEntries;

// A pushed record table, or nil for no record.
int RecordOrNil(lua_State* state, int pushed)
{
    // The push function has already run as the argument of this call, so a record is on the stack
    // by now. A negative value is taken to mean nothing was pushed, and nil fills the single
    // result.
    if (pushed < 0)
        lua_pushnil(state);
    return 1;
}

template <class Record, Record* (Zantra::CollisionData::*Get)(std::int32_t) const,
          int (*Push)(lua_State*, const Record*)>
int CollidedData(lua_State* state, GameObject& object)
{
    std::int32_t index = 0;
    if (const int read = ReadIntegers(state, &index, 1); read != 1)
        return read;
    // Kept as one expression: should GetCollisionData return a temporary, it lives until the end
    // of the full expression, so the record pointer stays good while Push copies from it.
    return RecordOrNil(state, Push(state, (object.GetCollisionData().*Get)(index)));
}

// ---- Physics ----

// The mass properties a script holds at index: 1 with out set; 0 for a value that is no userdata (the row does
// nothing); Core::ScriptRaise for a userdata of another class.
int ReadMassProperties(lua_State* state, int index, const Physics2D::MassProperties*& out)
{
    // Cleared first, so out is null on every path that does not return 1.
    out = nullptr;
    if (lua_type(state, index) != LUA_TUSERDATA)
        return 0;
    out = Core::ResolveValue<Physics2D::MassProperties>(state, index, "MassProperties");
    return out != nullptr ? 1 : Core::ScriptTypeError(state, index, "MassProperties");
}

int AddPhysicalProperties(lua_State* state, GameObject& object)
{
    if (Core::ScriptArgumentCount(state) < 2)
        return 0;
    const Physics2D::MassProperties* properties = nullptr;
    if (const int read = ReadMassProperties(state, 1, properties); read != 1)
        return read;
    std::int32_t integrator = 0;
    // Both arguments are read before the object is touched, so an argument error changes nothing
    // on it.
    if (!Core::IntegerArgument(state, 2, integrator))
        return Core::ScriptRaise;
    return PushFlag(state, object.AddPhysicalProperties(*properties, integrator));
}

int RemovePhysicalProperties(lua_State* state, GameObject& object)
{
    return PushFlag(state, object.RemovePhysicalProperties());
}

int SetMassProperties(lua_State* state, GameObject& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    const Physics2D::MassProperties* properties = nullptr;
    if (const int read = ReadMassProperties(state, 1, properties); read != 1)
        return read;
    // No result is pushed, so the script is not told whether the object took the properties;
    // AddPhysicalProperties does return a flag.
    object.SetMassProperties(*properties);
    return 0;
}

int GetMassProperties(lua_State* state, GameObject& object)
{
    // The success flag is dropped on purpose: the script gets a MassProperties value even when the
    // call reports failure, so receiving one does not prove that the object has physical
    // properties.
    Physics2D::MassProperties properties;
    (void)object.GetMassProperties(properties);
    return Core::PushValue(state, properties, "MassProperties");
}

int GetCenterOfMass(lua_State* state, GameObject& object)
{
    Physics2D::PhysicsEngine* physics = object.GetEngines().physics;
    Math::Vector2D center;
    // The engine is asked directly with the object's physics id. Without an engine, or when the
    // engine reports failure, the script gets no value instead of a point at the origin.
    if (physics == nullptr || !physics->GetRigidBodyCenterOfMass(object.GetPhysicsId(), center))
        return 0;
    return Math::PushScriptPoint(state, center);
}

// Argument 1 must be a table; the vector comes from the last argument passed.
template <bool (GameObject::*Set)(const Math::Vector2D&)>
int SetVector(lua_State* state, GameObject& object)
{
    Math::Vector2D vector;
    int result = 0;
    // On failure result already holds what the handler must return, so it is passed on as it is.
    if (!Rows::PointFromLastArgument(state, vector, result))
        return result;
    return PushFlag(state, (object.*Set)(vector));
}

template <bool (GameObject::*Get)(Math::Vector2D&) const>
int GetVector(lua_State* state, GameObject& object)
{
    Math::Vector2D vector;
    // A failed read gives no value, so the script sees nil in an assignment and can tell this from
    // a zero vector. GetScalar differs: it reports 0.
    return (object.*Get)(vector) ? Math::PushScriptVector(state, vector) : 0;
}

template <bool (GameObject::*Set)(float)>
int SetScalar(lua_State* state, GameObject& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    float value = 0.0f;
    if (!Core::NumberArgument(state, 1, value))
        return Core::ScriptRaise;
    return PushFlag(state, (object.*Set)(value));
}

// 0 when the value cannot be read.
template <bool (GameObject::*Get)(float&) const>
int GetScalar(lua_State* state, GameObject& object)
{
    float value = 0.0f;
    // Drops whatever a failed getter may have left in value. The script cannot tell this 0 from a
    // real speed or angular velocity of 0.
    if (!(object.*Get)(value))
        value = 0.0f;
    lua_pushnumber(state, value);
    return 1;
}

int AddForce(lua_State* state, GameObject& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Physics2D::Force* force = nullptr;
    // Follows the ReadIntegers convention: only 1 means force is set, and other values are
    // returned to the script layer as they are.
    if (const int read = Rows::ReadObject(state, 1, force); read != 1)
        return read;
    return PushFlag(state, object.AddForce(Core::Ptr<Physics2D::Force>(force)));
}

int RemoveForce(lua_State* state, GameObject& object)
{
    std::int32_t index = 0;
    if (const int read = ReadIntegers(state, &index, 1); read != 1)
        return read;
    Physics2D::PhysicsEngine* physics = object.GetEngines().physics;
    // A missing engine answers false through the short circuit, so after a valid index the script
    // gets a flag in both cases.
    return PushFlag(state, physics != nullptr && physics->RemoveRigidBodyForce(object.GetPhysicsId(), index));
}

int RemoveAllForces(lua_State*, GameObject& object)
{
    object.RemoveAllForces();
    return 0;
}

// ---- Network ----

int GetNetworkOwner(lua_State* state, GameObject& object)
{
    Zantra::ZanPlayer* player = object.GetNetworkOwner();
    // An object without a network player gives no value, not nil.
    return player != nullptr ? player->PushToLua(state) : 0;
}

// Value tags of the script data in network messages.
constexpr const char* NilTag = "nil";
// Tags are written into messages as text and ReadValue compares them whole, so both peers need the
// same spelling. A new tag needs a case in WriteValue and a branch in ReadValue that reads exactly
// what was written.
constexpr const char* BooleanTag = "tbool";
constexpr const char* LightUserdataTag = "tldata";
constexpr const char* NumberTag = "tnum";
constexpr const char* StringTag = "string";
constexpr const char* TableTag = "ttable";
constexpr const char* FunctionTag = "tfun";
constexpr const char* UserdataTag = "tuser";

// Most values one message may carry for a script; a count above it, or above what the bytes left could hold,
// is corrupt.
constexpr std::int32_t MaxNetworkValues = 4096;

void WriteTag(Core::File& file, const char* tag)
{
    file.WriteText(tag, std::strlen(tag));
}

// A raw field of the table at index as a number; 0 when it holds none.
double RawNumber(lua_State* state, int index, const char* field)
{
    // The key is pushed before the lookup, so index must be absolute: a negative one would point
    // one slot off. The raw get runs no metamethods, so no script code runs in the middle of
    // writing a message.
    lua_pushstring(state, field);
    lua_rawget(state, index);
    // The type test is strict, so a numeric string such as "3" counts as no number and gives 0.
    const double value = lua_type(state, -1) == LUA_TNUMBER ? lua_tonumber(state, -1) : 0.0;
    lua_pop(state, 1);
    return value;
}

// Sends the class name and, for the three known value classes, their numbers. The index must be
// positive, because keys are pushed before the table is read.
void WriteTable(lua_State* state, int index, Core::File& file)
{
    WriteTag(file, TableTag);
    lua_pushliteral(state, "className");
    lua_rawget(state, index);
    std::size_t length = 0;
    // A table with no string under className is written with an empty class name. The type test
    // comes first because lua_tolstring would also accept a number.
    const char* name = lua_type(state, -1) == LUA_TSTRING ? lua_tolstring(state, -1, &length) : "";
    // Copied before the pop, since Lua guarantees the text only while the string is still held on
    // its side.
    const std::string className(name, length);
    lua_pop(state, 1);
    // Written even when empty, because ReadValue expects a class name after every table tag.
    file.WriteText(className.data(), className.size());
    const char* const pointFields[] = {"X", "Y"};
    const char* const colorFields[] = {"R", "G", "B", "A"};
    // The field order is part of the message format: X, Y and R, G, B, A, in the order ReadValue
    // takes them back. For any other class only the name is sent, not the contents, and the
    // loading side pushes nothing for it.
    if (className == "Point2D" || className == "Vector2D")
        for (const char* field : pointFields)
            file.WriteDouble(RawNumber(state, index, field));
    else if (className == "Color")
        for (const char* field : colorFields)
            file.WriteDouble(RawNumber(state, index, field));
}

void WriteValue(lua_State* state, int index, Core::File& file)
{
    // Each case writes the tag first and then its payload, if it has one. A new payload must be
    // matched in ReadValue, or the reader takes the rest of the message from the wrong position.
    switch (lua_type(state, index)) {
    case LUA_TBOOLEAN:
        WriteTag(file, BooleanTag);
        file.WriteBool(lua_toboolean(state, index) != 0);
        break;
    case LUA_TLIGHTUSERDATA:
        WriteTag(file, LightUserdataTag);
        break;
    case LUA_TNUMBER:
        WriteTag(file, NumberTag);
        file.WriteDouble(lua_tonumber(state, index));
        break;
    case LUA_TSTRING: {
        WriteTag(file, StringTag);
        std::size_t length = 0;
        // The explicit length keeps zero bytes inside the string. The type is already known to be
        // a string, so nothing is converted on the stack.
        const char* text = lua_tolstring(state, index, &length);
        file.WriteText(text, length);
        break;
    }
    case LUA_TTABLE:
        WriteTable(state, index, file);
        break;
    case LUA_TFUNCTION:
        WriteTag(file, FunctionTag);
        break;
    case LUA_TUSERDATA:
    case LUA_TTHREAD:
        WriteTag(file, UserdataTag);
        break;
    // Covers nil, which therefore keeps its place: the values after it load at the positions they
    // were saved in.
    default:
        WriteTag(file, NilTag);
        break;
    }
}

// Reads n doubles; false when the stream runs short.
bool ReadDoubles(Core::File& file, double* values, int n)
{
    // Stops at the first short read. Values before it are already set, but ReadValue gives up on
    // the message then and uses none of them.
    for (int i = 0; i < n; ++i)
        if (!file.ReadDouble(values[i]))
            return false;
    return true;
}

// Reads one value and pushes what it stands for (some tags push nothing). False for a message that is
// corrupt: a string too long or past the end, a short number.
bool ReadValue(lua_State* state, Core::File& file)
{
    Core::String tag;
    if (!GameObject::ReadNetworkString(file, tag))
        return false;
    if (tag == NilTag) {
        lua_pushnil(state);
    } else if (tag == BooleanTag) {
        // Like the other branches, reads into a local and pushes only once the whole payload has
        // arrived, so a value that is cut short leaves nothing on the stack.
        bool value = false;
        if (!file.ReadBool(value))
            return false;
        lua_pushboolean(state, value ? 1 : 0);
    } else if (tag == NumberTag) {
        double value = 0.0;
        if (!file.ReadDouble(value))
            return false;
        lua_pushnumber(state, value);
    } else if (tag == StringTag) {
        Core::String text;
        if (!GameObject::ReadNetworkString(file, text))
            return false;
        lua_pushlstring(state, text.data(), text.size());
    } else if (tag == TableTag) {
        Core::String className;
        if (!GameObject::ReadNetworkString(file, className))
            return false;
        // Four slots fit the largest class, Color; points use the first two.
        double values[4] = {};
        if (className == "Point2D" || className == "Vector2D") {
            if (!ReadDoubles(file, values, 2))
                return false;
            // Components travel as doubles but are narrowed here, so a coordinate saved as 0.1
            // arrives as the nearest float, about 0.1000000015.
            const Math::Vector2D point(static_cast<float>(values[0]), static_cast<float>(values[1]));
            if (className == "Point2D")
                Math::PushScriptPoint(state, point);
            else
                Math::PushScriptVector(state, point);
        } else if (className == "Color") {
            if (!ReadDoubles(file, values, 4))
                return false;
            Math::PushScriptColor(state, Math::Color(static_cast<float>(values[0]), static_cast<float>(values[1]),
                                                     static_cast<float>(values[2]), static_cast<float>(values[3])));
        }
    }
    // Function and userdata tags carry no payload and match no branch, so they succeed without a
    // push and later values move down: saving 1, a function, 2 loads as 1, 2.
    return true;
}

// The strings are the method names scripts call, so renaming one breaks scripts that use it.
// GetTileMapStaticEntries_UsingHotSpot lists no Side, so it takes one argument fewer than the
// matching New row.
const Core::ScriptMethodRow bridgeRows[] = {
    {"AddCollision", Row<AddCollision>},
    {"RemoveCollision", Row<RemoveCollision>},
    {"ObjectInCollision", Row<ObjectInCollision>},
    {"GetCollisionObject", Row<PushOrNil<Collision2D::DynamicObject, &GameObject::GetCollisionObject>>},
    {"GetTileMapCollisionObject", Row<PushOrNil<Collision2D::TileMap, &GameObject::GetTileMapCollisionObject>>},
    {"AddPhysicalProperties", Row<AddPhysicalProperties>},
    {"RemovePhysicalProperties", Row<RemovePhysicalProperties>},
    {"SetMassProperties", Row<SetMassProperties>},
    {"GetMassProperties", Row<GetMassProperties>},
    {"GetCenterOfMass", Row<GetCenterOfMass>},
    {"SetVelocity", Row<SetVector<&GameObject::SetVelocity>>},
    {"GetVelocity", Row<GetVector<&GameObject::GetVelocity>>},
    {"SetAngularVelocity", Row<SetScalar<&GameObject::SetAngularVelocity>>},
    {"GetAngularVelocity", Row<GetScalar<&GameObject::GetAngularVelocity>>},
    {"SetSpeed", Row<SetScalar<&GameObject::SetSpeed>>},
    {"GetSpeed", Row<GetScalar<&GameObject::GetSpeed>>},
    {"SetVelocityDirection", Row<SetVector<&GameObject::SetVelocityDirection>>},
    {"GetVelocityDirection", Row<GetVector<&GameObject::GetVelocityDirection>>},
    {"AddForce", Row<AddForce>},
    {"RemoveForce", Row<RemoveForce>},
    {"RemoveAllForces", Row<RemoveAllForces>},
    {"GetNetworkKeyboard", Row<PushOrNil<Input::Keyboard, &GameObject::GetNetworkKeyboard>>},
    {"GetNetworkMouse", Row<PushOrNil<Input::Mouse, &GameObject::GetNetworkMouse>>},
    {"GetNetworkOwner", Row<GetNetworkOwner>},
    {"GetNumberOfCollidedSprites", Row<GetNumberOfCollidedSprites>},
    {"GetNumberOfCollidedCircles", Row<CollidedCount<&Zantra::CollisionData::GetNumberOfCollidedCircles>>},
    {"GetNumberOfCollidedLineSegments", Row<CollidedCount<&Zantra::CollisionData::GetNumberOfCollidedLineSegments>>},
    {"GetNumberOfCollidedTileMaps", Row<CollidedCount<&Zantra::CollisionData::GetNumberOfCollidedTileMaps>>},
    {"GetCollidedSprite", Row<GetCollidedSprite>},
    {"IsCollidedWithSprite", Row<IsCollidedWithSprite>},
    {"IsCollidedWithSpriteLineSegment", Row<CollidedWithId<&Zantra::CollisionData::IsCollidedWithSpriteLineSegment>>},
    {"IsCollidedWithSpriteCircle", Row<CollidedWithId<&Zantra::CollisionData::IsCollidedWithSpriteCircle>>},
    {"IsCollidedWithLineSegment", Row<CollidedWithId<&Zantra::CollisionData::IsCollidedWithLineSegment>>},
    {"IsCollidedWithCircle", Row<CollidedWithCircle>},
    {"IsCollidedWithTileMap", Row<IsCollidedWithTileMap>},
    {"IsMyLineSegmentCollided", Row<MyShapeCollided<&Zantra::CollisionData::IsMyLineSegmentCollided,
                                                    &Zantra::CollisionData::IsMyLineSegmentCollided>>},
    {"IsMyCircleCollided",
     Row<MyShapeCollided<&Zantra::CollisionData::IsMyCircleCollided, &Zantra::CollisionData::IsMyCircleCollided>>},
    {"GetTileMapNewEntries_UsingBoundingRectangle", Row<TileMapEntries<Entries::New, Id, CellX, CellY, Side>>},
    {"GetTileMapStaticEntries_UsingBoundingRectangle", Row<TileMapEntries<Entries::Static, Id, CellX, CellY, Side>>},
    {"GetTileMapNewEntries_UsingHotSpot", Row<TileMapEntries<Entries::New, Id, HotSpot, CellX, CellY, Side>>},
    {"GetTileMapStaticEntries_UsingHotSpot", Row<TileMapEntries<Entries::Static, Id, HotSpot, CellX, CellY>>},
};

}  // namespace

// Defined outside the unnamed namespace so other files can refer to it, while the handlers and the
// row array stay private to this one.
const Core::ScriptTable Zantra::GameObjectBridgeRows(Core::ScriptTableKind::Methods, nullptr,
                                                     Core::ScriptClassOf<GameObject>(), bridgeRows);

// This and the next two only choose the record type, its getter and its push function for
// CollidedData. A call without an index returns nothing; an index for which the push function
// reports a negative value returns nil.
int Zantra::GameObjectScript::GetCollidedCircleData(lua_State* state, GameObject& object)
{
    return CollidedData<Collision2D::CIR_C, &CollisionData::GetCircleContact, Collision2D::PushCIR_C>(state, object);
}

int Zantra::GameObjectScript::GetCollidedLineSegmentData(lua_State* state, GameObject& object)
{
    return CollidedData<Collision2D::LNS_C, &CollisionData::GetLineSegmentContact, Collision2D::PushLNS_C>(state,
                                                                                                           object);
}

int Zantra::GameObjectScript::GetCollidedTileMapData(lua_State* state, GameObject& object)
{
    return CollidedData<Collision2D::TMAP_C, &CollisionData::GetTileMapContact, Collision2D::PushTMAP_C>(state, object);
}

int Zantra::GameObjectScript::GetCollidedSpriteData(lua_State* state, GameObject& object)
{
    if (Core::ScriptArgumentCount(state) < 2)
        return 0;
    std::int32_t index = 0;
    if (!Core::IntegerArgument(state, 1, index))
        return Core::ScriptRaise;
    // Held in a local so that the record pointer taken from it stays valid while the record is
    // pushed.
    const CollisionData data = object.GetCollisionData();
    // The flag decides which kind of record the script receives: the geometric contact when true,
    // the bounding rectangle contact otherwise. The same index can therefore mean different
    // contacts in the two lists.
    if (lua_toboolean(state, 2) != 0)
        return RecordOrNil(state, Collision2D::PushDGEO_C(state, data.GetGeometricContact(index)));
    return RecordOrNil(state, Collision2D::PushBRECT_C(state, data.GetRectangleContact(index)));
}

// A player object, or nothing. A null player (the local one) is not reachable from scripts.
int Zantra::GameObjectScript::ChangeNetworkOwner(lua_State* state, GameObject& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    ZanPlayer* player = nullptr;
    // The object is asked to change owner only after a player was read; otherwise the row returns
    // here with the owner untouched.
    if (const int read = Rows::ReadObject(state, 1, player); read != 1)
        return read;
    return PushFlag(state, object.ChangeNetworkOwner(player));
}

int Zantra::GameObjectScript::SaveNetworkData(lua_State* state, GameObject& object)
{
    Core::File* file = object.GetNetworkFile();
    const int count = Core::ScriptArgumentCount(state);
    // Without a file there is no message to add to and the values are dropped. Without arguments
    // nothing is written, not even a count of 0.
    if (file == nullptr || count < 1)
        return 0;
    // The count goes first and covers every argument, including those that load as nothing. Saving
    // true and 5 writes 2, "tbool", true, "tnum", 5.0.
    file->WriteInt32(count);
    // Runs from 1 upward, which gives WriteTable the absolute indices it needs.
    for (int i = 1; i <= count; ++i)
        WriteValue(state, i, *file);
    return 0;
}

// The values the peer's script wrote, in order; nothing for a corrupt message.
int Zantra::GameObjectScript::LoadNetworkData(lua_State* state, GameObject& object)
{
    Core::File* file = object.GetNetworkFile();
    if (file == nullptr)
        return 0;
    // The count comes from the peer, so it is checked before any stack space is reserved for it.
    // The sign test must precede the unsigned cast, where a negative count would turn huge. With
    // 10 values at least 40 bytes must remain.
    std::int32_t count = 0;
    // Every value takes at least its tag's length.
    if (!file->ReadInt32(count) || count <= 0 || count > MaxNetworkValues ||
        static_cast<std::uint64_t>(count) * 4u > file->GetBytesRemaining())
        return 0;
    // Each value pushes at most one result, so count slots hold them all; the extra LUA_MINSTACK
    // leaves working room for the calls that build points and colors. lua_checkstack reports
    // failure by returning 0 instead of raising an error.
    if (lua_checkstack(state, count + LUA_MINSTACK) == 0)
        return 0;
    // The script's own arguments may already be on the stack, so results are counted from here.
    const int base = lua_gettop(state);
    for (std::int32_t i = 0; i < count; ++i) {
        if (!ReadValue(state, *file)) {
            // Removes the values already pushed, so a message that breaks at its third value does
            // not hand the script the first two.
            lua_settop(state, base);
            return 0;
        }
    }
    // Counted from the stack rather than taken from count, because some tags push nothing: three
    // saved values with a function among them return 2.
    return lua_gettop(state) - base;
}
