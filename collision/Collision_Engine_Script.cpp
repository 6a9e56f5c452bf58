// The "CollisionEngine" method table. Ids and layer indexes are numbers under the number rule
// (Core_ScriptArguments.h); a method given fewer arguments than it reads returns nothing. The setters and getters
// marked for dynamic objects do nothing, or answer false or 0, for an id that names no live dynamic object.

#include "collision/Collision_Engine.h"

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_ScriptBinding.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptNumberRows.h"

#include <lua.hpp>

#include <cstdint>

namespace {

using Collision2D::CollisionEngine;
using Collision2D::DynamicObject;

// Argument index as an id (or group, or layer index before narrowing): the low 32 bits of the truncated
// number. False after pushing the argument error.
bool ReadId(lua_State* state, int index, std::uint32_t& id)
{
    return Core::LowBitsArgument(state, index, id);
}

// Reads the ids at arguments 1 and on when at least needed arguments were given. False when the operation
// ends there: result is then 0 (too few arguments) or Core::ScriptRaise (after the argument error).
template <class... Ids>
bool ReadIds(lua_State* state, int needed, int& result, Ids&... ids)
{
    result = 0;
    if (Core::ScriptArgumentCount(state) < needed)
        return false;
    int index = 1;
    if (!(ReadId(state, index++, ids) && ...)) {
        result = Core::ScriptRaise;
        return false;
    }
    return true;
}

DynamicObject* DynamicOf(const CollisionEngine& engine, std::uint32_t id)
{
    Collision2D::MainCollisionObject* object = engine.GetObject(id);
    if (object == nullptr || object->GetKind() != Collision2D::KindDynamicObject)
        return nullptr;
    return static_cast<DynamicObject*>(object);
}

// A value below 2, or outside the int32 range, is refused.
int SetMaximumInterpolationValue(lua_State* state, CollisionEngine&)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    double number = 0.0;
    if (!Core::NumberArgument(state, 1, number))
        return Core::ScriptRaise;
    int32_t value = 0;
    if (Core::TruncateToInt32(number, value) && value >= 2)
        static_cast<void>(Collision2D::SetMaximumInterpolationValue(value));
    return 0;
}

int GetMaximumInterpolationValue(lua_State* state, CollisionEngine&)
{
    lua_pushnumber(state, Collision2D::GetMaximumInterpolationValue());
    return 1;
}

int ObjectInCollision(lua_State* state, CollisionEngine& engine)
{
    std::uint32_t id = 0;
    if (int result = 0; !ReadIds(state, 1, result, id))
        return result;
    lua_pushboolean(state, engine.ObjectInCollision(id));
    return 1;
}

// Pushes the group stored, or -1 when the id names no object.
int SetObjectZCollision(lua_State* state, CollisionEngine& engine)
{
    std::uint32_t id = 0;
    std::uint32_t z = 0;
    if (int result = 0; !ReadIds(state, 2, result, id, z))
        return result;
    lua_pushnumber(state, engine.SetObjectZCollision(id, static_cast<std::uint8_t>(z)));
    return 1;
}

// The group bits of the id itself: ids keep the group their object had when they were made.
int GetObjectZCollision(lua_State* state, CollisionEngine&)
{
    std::uint32_t id = 0;
    if (int result = 0; !ReadIds(state, 1, result, id))
        return result;
    lua_pushnumber(state, Collision2D::UnpackObjectId(id).group);
    return 1;
}

int SetDynamicObjectCanCollid(lua_State* state, CollisionEngine& engine)
{
    std::uint32_t id = 0;
    std::uint32_t group = 0;
    if (int result = 0; !ReadIds(state, 3, result, id, group))
        return result;
    if (DynamicObject* object = DynamicOf(engine, id))
        object->SetCanCollid(static_cast<std::uint8_t>(group), lua_toboolean(state, 3) != 0);
    return 0;
}

int GetDynamicObjectCanCollid(lua_State* state, CollisionEngine& engine)
{
    std::uint32_t id = 0;
    std::uint32_t group = 0;
    if (int result = 0; !ReadIds(state, 2, result, id, group))
        return result;
    const DynamicObject* object = DynamicOf(engine, id);
    lua_pushboolean(state, object != nullptr && object->GetCanCollid(static_cast<std::uint8_t>(group)));
    return 1;
}

// The flag setters: id, then the flag (argument 2; with optional, false when absent).
template <void (*Apply)(DynamicObject&, bool), bool Optional>
int SetDynamicFlag(lua_State* state, CollisionEngine& engine)
{
    std::uint32_t id = 0;
    if (int result = 0; !ReadIds(state, Optional ? 1 : 2, result, id))
        return result;
    if (DynamicObject* object = DynamicOf(engine, id))
        Apply(*object, lua_toboolean(state, 2) != 0);
    return 0;
}

template <bool (*Read)(const DynamicObject&)>
int GetDynamicFlag(lua_State* state, CollisionEngine& engine)
{
    std::uint32_t id = 0;
    if (int result = 0; !ReadIds(state, 1, result, id))
        return result;
    const DynamicObject* object = DynamicOf(engine, id);
    lua_pushboolean(state, object != nullptr && Read(*object));
    return 1;
}

void ApplyCollisionType(DynamicObject& object, bool shapes)
{
    object.SetCollisionType(shapes ? 1 : 0);
}
bool ReadCollisionType(const DynamicObject& object)
{
    return object.GetCollisionType() != 0;
}
void ApplyUpdateOnIdle(DynamicObject& object, bool on)
{
    object.SetUpdateOnIdle(on);
}
bool ReadUpdateOnIdle(const DynamicObject& object)
{
    return object.GetUpdateOnIdle();
}
void ApplyRectangleChecking(DynamicObject& object, bool on)
{
    object.SetBoundingRectangleCheckingTileMap(on);
}
bool ReadRectangleChecking(const DynamicObject& object)
{
    return object.GetBoundingRectangleCheckingTileMap();
}

int SetDynamicObjectCollisionThickness(lua_State* state, CollisionEngine& engine)
{
    std::uint32_t id = 0;
    if (int result = 0; !ReadIds(state, 2, result, id))
        return result;
    float thickness = 0.0f;
    if (!Core::NumberArgument(state, 2, thickness))
        return Core::ScriptRaise;
    if (DynamicObject* object = DynamicOf(engine, id))
        object->SetCollisionThickness(thickness);
    return 0;
}

int GetDynamicObjectCollisionThickness(lua_State* state, CollisionEngine& engine)
{
    std::uint32_t id = 0;
    if (int result = 0; !ReadIds(state, 1, result, id))
        return result;
    const DynamicObject* object = DynamicOf(engine, id);
    lua_pushnumber(state, object != nullptr ? object->GetCollisionThickness() : 0.0f);
    return 1;
}

// The layer named by argument 1 (its index narrowed to a byte); null, after nothing or the argument error,
// when there is none.
Collision2D::CollisionLayer* ReadLayer(lua_State* state, const CollisionEngine& engine, int& result)
{
    std::uint32_t index = 0;
    if (!ReadIds(state, 1, result, index))
        return nullptr;
    return engine.GetLayer(static_cast<std::uint8_t>(index));
}

int PushLayerLineSegments(lua_State* state, const Collision2D::CollisionLayer& layer)
{
    return layer.PushStaticLineSegments(state);
}

int PushLayerCircles(lua_State* state, const Collision2D::CollisionLayer& layer)
{
    return layer.PushStaticCircles(state);
}

template <int (*Push)(lua_State*, const Collision2D::CollisionLayer&)>
int LayerTable(lua_State* state, CollisionEngine& engine)
{
    int result = 0;
    const Collision2D::CollisionLayer* layer = ReadLayer(state, engine, result);
    return layer != nullptr ? Push(state, *layer) : result;
}

template <std::int32_t (Collision2D::CollisionLayer::*Number)() const>
int LayerNumber(lua_State* state, CollisionEngine& engine)
{
    int result = 0;
    const Collision2D::CollisionLayer* layer = ReadLayer(state, engine, result);
    if (layer == nullptr)
        return result;
    lua_pushnumber(state, (layer->*Number)());
    return 1;
}

// The dynamic object named by argument 1; null, after nothing or the argument error, when there is none.
DynamicObject* ReadDynamic(lua_State* state, const CollisionEngine& engine, int& result)
{
    std::uint32_t id = 0;
    if (!ReadIds(state, 1, result, id))
        return nullptr;
    return DynamicOf(engine, id);
}

// The dynamic object's shape tables (see DynamicObject::PushFrameLineSegments and its kin).
template <int (DynamicObject::*Push)(lua_State*)>
int DynamicShapes(lua_State* state, CollisionEngine& engine)
{
    int result = 0;
    DynamicObject* object = ReadDynamic(state, engine, result);
    return object != nullptr ? (object->*Push)(state) : result;
}

template <int (DynamicObject::*Push)(lua_State*) const>
int DynamicWorldShapes(lua_State* state, CollisionEngine& engine)
{
    int result = 0;
    const DynamicObject* object = ReadDynamic(state, engine, result);
    return object != nullptr ? (object->*Push)(state) : result;
}

int SetObjectBoundingRectangle(lua_State* state, CollisionEngine& engine)
{
    std::uint32_t id = 0;
    if (int result = 0; !ReadIds(state, 2, result, id))
        return result;
    if (const auto* rectangle = Core::ResolveValue<Collision2D::ZanRect>(state, 2, "ZanRect"))
        engine.SetObjectBoundingRectangle(id, *rectangle);
    return 0;
}

int GetObjectBoundingRectangle(lua_State* state, CollisionEngine& engine)
{
    std::uint32_t id = 0;
    if (int result = 0; !ReadIds(state, 1, result, id))
        return result;
    return engine.GetObjectBoundingRectangle(id).PushToLua(state);
}

// Reads the id without counting the arguments: a missing id is the script's error.
int GetCurrentObjectBoundingRectangle(lua_State* state, CollisionEngine& engine)
{
    std::uint32_t id = 0;
    if (!ReadId(state, 1, id))
        return Core::ScriptRaise;
    return engine.GetCurrentObjectBoundingRectangle(id).PushToLua(state);
}

template <int (*Function)(lua_State*, CollisionEngine&)>
constexpr Core::ScriptOperation Row = Collision2D::ScriptBinding::Method<CollisionEngine, Function>;

const Core::ScriptMethodRow rows[] = {
    {"SetMaximumInterpolationValue", Row<SetMaximumInterpolationValue>},
    {"GetMaximumInterpolationValue", Row<GetMaximumInterpolationValue>},
    {"ObjectInCollision", Row<ObjectInCollision>},
    {"SetObjectZCollision", Row<SetObjectZCollision>},
    {"GetObjectZCollision", Row<GetObjectZCollision>},
    {"SetDynamicObjectCanCollid", Row<SetDynamicObjectCanCollid>},
    {"GetDynamicObjectCanCollid", Row<GetDynamicObjectCanCollid>},
    {"SetDynamicObjectCollisionType", Row<SetDynamicFlag<ApplyCollisionType, false>>},
    {"GetDynamicObjectCollisionType", Row<GetDynamicFlag<ReadCollisionType>>},
    {"SetDynamicObjectUpdateOnIdle", Row<SetDynamicFlag<ApplyUpdateOnIdle, true>>},
    {"GetDynamicObjectUpdateOnIdle", Row<GetDynamicFlag<ReadUpdateOnIdle>>},
    {"SetDynamicObjectCollisionThickness", Row<SetDynamicObjectCollisionThickness>},
    {"GetDynamicObjectCollisionThickness", Row<GetDynamicObjectCollisionThickness>},
    {"SetDynamicObjectBoundingRectangleCheckingTileMap", Row<SetDynamicFlag<ApplyRectangleChecking, false>>},
    {"GetDynamicObjectBoundingRectangleCheckingTileMap", Row<GetDynamicFlag<ReadRectangleChecking>>},
    {"GetStaticLineSegments", Row<LayerTable<PushLayerLineSegments>>},
    {"GetStaticCircles", Row<LayerTable<PushLayerCircles>>},
    {"GetStaticLineSegmentsNumber", Row<LayerNumber<&Collision2D::CollisionLayer::GetLineSegmentsNumber>>},
    {"GetStaticCirclesNumber", Row<LayerNumber<&Collision2D::CollisionLayer::GetCirclesNumber>>},
    {"GetDynamicObjectLineSegments", Row<DynamicShapes<&DynamicObject::PushFrameLineSegments>>},
    {"GetDynamicObjectCircles", Row<DynamicShapes<&DynamicObject::PushFrameCircles>>},
    {"GetDynamicObjectHotSpots", Row<DynamicShapes<&DynamicObject::PushFrameHotSpots>>},
    {"GetCurrentDynamicObjectLineSegments", Row<DynamicWorldShapes<&DynamicObject::PushCurrentLineSegments>>},
    {"GetCurrentDynamicObjectCircles", Row<DynamicWorldShapes<&DynamicObject::PushCurrentCircles>>},
    {"GetCurrentDynamicObjectHotSpots", Row<DynamicWorldShapes<&DynamicObject::PushCurrentHotSpots>>},
    {"SetObjectBoundingRectangle", Row<SetObjectBoundingRectangle>},
    {"GetObjectBoundingRectangle", Row<GetObjectBoundingRectangle>},
    {"GetCurrentObjectBoundingRectangle", Row<GetCurrentObjectBoundingRectangle>},
};

const Core::ScriptTable table(Core::ScriptTableKind::Functions, "CollisionEngine",
                              Collision2D::ScriptBinding::AnchoredClass, rows);

}  // namespace

int Collision2D::CollisionEngine::PushToLua(lua_State* state)
{
    return scriptAnchor.Push(state, *this, "CollisionEngine");
}
