// The "Layer" table.

#include "framework/Zantra_Layer.h"

#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "framework/Zantra_Engines.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_NetworkEngine.h"
#include "framework/Zantra_ScriptRows.h"

#include "core/Core_ScriptUserdata.h"

#include <lua.hpp>

#include <string_view>
#include <vector>

namespace {

using Zantra::GameObject;
using Zantra::Layer;
namespace Rows = Zantra::ScriptRows;

// The functions below get the layer as a reference, apart from the Lua stack, so a script's first
// argument is at index 1. Each returns its number of results, or Core::ScriptRaise for a bad
// argument; leaving by an ordinary return lets locals such as Core::String and Core::Ptr be
// destroyed first.
template <int (*Function)(lua_State*, Layer&)>
constexpr Core::ScriptOperation Row = Rows::Row<Layer, Function>;

// Cell size of the collision grid a script sets.
constexpr std::int32_t ScriptGridCellSize = 100;

// The folder of the collision-layer files a script may read.
constexpr Core::ScriptFolder CollisionLayerFiles{"\\Resources\\Layers Collisions\\", true};

// Fewer than two arguments change nothing and raise nothing. Both numbers are read before the
// layer is touched, so a bad second one leaves the old scale whole.
int SetScale(lua_State* state, Layer& layer)
{
    if (Core::ScriptArgumentCount(state) < 2)
        return 0;
    float x = 0.0f, y = 0.0f;
    if (!Core::NumberArgument(state, 1, x) || !Core::NumberArgument(state, 2, y))
        return Core::ScriptRaise;
    layer.SetScale(x, y);
    return 0;
}

int GetScale(lua_State* state, Layer& layer)
{
    return Rows::PushVector(state, layer.GetScaleX(), layer.GetScaleY());
}

// The layer's collision layer, as the collision engine's script class shows it; no result without one.
int GetLayerCollision(lua_State* state, Layer& layer)
{
    Collision2D::CollisionEngine* engine = layer.GetEngines().collision;
    // HasCollisionLayer is asked first because the id alone cannot tell: it is 0 by default, also
    // in a layer that has no collision layer yet.
    Collision2D::CollisionLayer* shapes =
        engine != nullptr && layer.HasCollisionLayer() ? engine->GetLayer(layer.GetCollisionId()) : nullptr;
    return shapes != nullptr ? shapes->PushToLua(state) : 0;
}

// object, networked (optional), owner (optional player). A networked object must first be registered with the
// network object, which only a network game's server does; a refused registration adds nothing.
int AddGameObject(lua_State* state, Layer& layer)
{
    const int count = Core::ScriptArgumentCount(state);
    if (count < 1)
        return 0;
    GameObject* object = nullptr;
    // Any value but 1 becomes this function's own return value, and nothing is added.
    if (const int read = Rows::ReadObject(state, 1, object); read != 1)
        return read;
    Zantra::ZanPlayer* owner = nullptr;
    // Only a userdata counts as an owner. A nil or another type in third place leaves owner null,
    // which the layer accepts.
    if (count >= 3 && lua_type(state, 3) == LUA_TUSERDATA) {
        if (const int read = Rows::ReadObject(state, 3, owner); read != 1)
            return read;
    }
    // Lua takes only nil and false as false, so a script passing 0 as the second argument asks for
    // a networked object. The layer's refusals, such as an object already in a layer, are not
    // reported to the script.
    layer.AddGameObject(object, count >= 2 && lua_toboolean(state, 2) != 0, owner);
    return 0;
}

// network type name, owner (optional player): on the host of a network game, a copy of the prototype of that
// name, added as networked; the copy is returned even when the addition was refused. Nothing elsewhere or for a
// name with no prototype.
int AddNetworkGameObject(lua_State* state, Layer& layer)
{
    const int count = Core::ScriptArgumentCount(state);
    if (count < 1)
        return 0;
    Core::String typeName;
    if (!Rows::ReadText(state, 1, typeName))
        return Core::ScriptTypeError(state, 1, "string");
    Zantra::ZanPlayer* owner = nullptr;
    if (count >= 2 && lua_type(state, 2) == LUA_TUSERDATA) {
        if (const int read = Rows::ReadObject(state, 2, owner); read != 1)
            return read;
    }
    // Checked before the prototype is looked up, so a client of a network game or a local game
    // makes no copy and gets no result.
    const Zantra::Engines& engines = layer.GetEngines();
    if (engines.network == nullptr || !engines.IsNetworkGame() || !engines.IsServer())
        return 0;
    GameObject* prototype = engines.network->FindBaseNetObject(typeName);
    if (prototype == nullptr)
        return 0;
    // The pointer keeps the copy alive through the call below: when the addition is refused the
    // layer holds no reference, yet the copy is still pushed to the script.
    Core::Ptr<GameObject> copy(prototype->Clone());
    // Set before the addition, so the name is in place when the network object registers the copy.
    copy->SetNetworkOwnerName(prototype->GetNetworkOwnerName());
    layer.AddGameObject(copy.Get(), true, owner);
    return copy->PushToLua(state);
}

// point, radius, z [, user id]: a static circle; point, point, z [, user id]: a static line segment.
int AddCollisionData(lua_State* state, Layer& layer)
{
    const int count = Core::ScriptArgumentCount(state);
    if (count < 3 || !lua_istable(state, 1))
        return 0;
    float x = 0.0f, y = 0.0f;
    if (!Core::ReadPointArgument(state, 1, 1, x, y))
        return Core::ScriptRaise;
    std::int32_t z = 0;
    std::uint32_t userId = 0;
    // z and the user id stand in the same places for both shapes, so they are read before the
    // shape is chosen. With three arguments the user id stays 0.
    if (!Core::IntegerArgument(state, 3, z) || (count >= 4 && !Core::UnsignedArgument(state, 4, userId)))
        return Core::ScriptRaise;
    // Only the low eight bits are kept, by way of an unsigned value so that negative numbers wrap
    // predictably: 300 becomes 44 and -1 becomes 255.
    const auto zByte = static_cast<std::uint8_t>(static_cast<std::uint32_t>(z) & 0xFFu);
    // The type of the second argument chooses the shape: a table is the segment's other end,
    // anything else must be the circle's radius. The packed collision id the layer returns is
    // dropped in both cases.
    if (lua_istable(state, 2)) {
        float bx = 0.0f, by = 0.0f;
        if (!Core::ReadPointArgument(state, 2, 2, bx, by))
            return Core::ScriptRaise;
        layer.AddStaticLineSegment(Math::Vector2D(x, y), Math::Vector2D(bx, by), zByte, userId);
        return 0;
    }
    float radius = 0.0f;
    if (!Core::NumberArgument(state, 2, radius))
        return Core::ScriptRaise;
    layer.AddStaticCircle(Math::Vector2D(x, y), radius, zByte, userId);
    return 0;
}

// The script is not told whether the file could be read: the layer's result is dropped and a
// failure shows only in the load-failure log.
int ReadStaticCollision(lua_State* state, Layer& layer)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    std::size_t length = 0;
    // The length is kept because a Lua string may contain zero bytes; a view made from the pointer
    // alone would end at the first one and leave the rest unchecked.
    const char* text = Core::ReadScriptString(state, 1, length);
    if (text == nullptr)
        return Core::ScriptTypeError(state, 1, "string");
    std::string_view relative;
    // A refused path ends here, before any file is opened. Only the part left in relative is
    // joined to the folder.
    if (!Core::CheckScriptPath(state, 1, CollisionLayerFiles, std::string_view(text, length), relative))
        return Core::ScriptRaise;
    layer.ReadInformation_StaticCollision(Core::ScriptFolderPath(CollisionLayerFiles, relative).c_str());
    return 0;
}

// Takes origin, width and height; the cell size is not the script's to choose. All are read before
// the call, because it re-initialises the grid: a bad height leaves the present grid alone.
int SetCollisionProperties(lua_State* state, Layer& layer)
{
    if (Core::ScriptArgumentCount(state) < 3)
        return 0;
    float x = 0.0f, y = 0.0f;
    std::int32_t width = 0, height = 0;
    if (!Core::ReadPointArgument(state, 1, 1, x, y) || !Core::IntegerArgument(state, 2, width) ||
        !Core::IntegerArgument(state, 3, height))
        return Core::ScriptRaise;
    layer.SetCollisionProperties(Math::Vector2D(x, y), width, height, ScriptGridCellSize);
    return 0;
}

// Returns an array in ascending id order. Objects still waiting for the layer's next Update are
// not in it.
int GetGameObjects(lua_State* state, Layer& layer)
{
    // Kept between calls: the pushes below may raise an out-of-memory error, which must not unwind a frame
    // that owns memory.
    static std::vector<GameObject*> objects;
    // The layer appends to the list, and the pointers of the previous call are still in it.
    objects.clear();
    layer.GetGameObjects(objects);
    lua_createtable(state, static_cast<int>(objects.size()), 0);
    int index = 0;
    for (GameObject* object : objects) {
        object->PushToLua(state);
        // Relies on PushToLua leaving exactly one value: the table is then at -2, and lua_rawseti
        // pops the value. The increment comes first, so the first object gets index 1, as Lua
        // arrays expect.
        lua_rawseti(state, -2, ++index);
    }
    return 1;
}

// Counts the id map, so it agrees with the length of GetGameObjects' array: an object just added
// counts only after the layer's next Update.
int GetGameObjectsCount(lua_State* state, Layer& layer)
{
    lua_pushinteger(state, static_cast<lua_Integer>(layer.GetGameObjectsCount()));
    return 1;
}

// The setter is a template argument, so each colour row has a function of its own without stored
// state. An argument that is no table is ignored, while a table that cannot be read as a colour
// raises an error; both leave the colour unchanged.
template <void (Layer::*Set)(const Math::Color&)>
int SetColor(lua_State* state, Layer& layer)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Math::Color color;
    switch (Rows::ColorArgument(state, 1, color)) {
    case Rows::TableArgument::Read:
        (layer.*Set)(color);
        return 0;
    case Rows::TableArgument::NotTable:
        return 0;
    case Rows::TableArgument::Raise:
        break;
    }
    return Core::ScriptRaise;
}

template <const Math::Color& (Layer::*Get)() const>
int GetColor(lua_State* state, Layer& layer)
{
    return Rows::PushColor(state, (layer.*Get)());
}

// The strings are the method names scripts call. The index can be read but not set: it is the
// layer's position in its level, and networked additions pass it on to the network object.
const Core::ScriptMethodRow layerRows[] = {
    {"SetName", Row<Rows::SetName<Layer, &Layer::SetName>>},
    {"GetName", Row<Rows::GetName<Layer, &Layer::GetName>>},
    {"SetZOrder", Row<Rows::SetNumber<Layer, &Layer::SetZOrder>>},
    {"GetZOrder", Row<Rows::GetNumber<Layer, &Layer::GetZOrder>>},
    {"SetScale", Row<SetScale>},
    {"GetScale", Row<GetScale>},
    {"SetRotation", Row<Rows::SetNumber<Layer, &Layer::SetRotation>>},
    {"GetRotation", Row<Rows::GetNumber<Layer, &Layer::GetRotation>>},
    {"GetIndex", Row<Rows::GetInteger<Layer, &Layer::GetIndex>>},
    {"GetLayerCollision", Row<GetLayerCollision>},
    {"AddGameObject", Row<AddGameObject>},
    {"AddNetworkGameObject", Row<AddNetworkGameObject>},
    {"RemoveGameObject", Row<Rows::WithObject<Layer, GameObject, &Layer::RemoveGameObject>>},
    {"AddCollisionData", Row<AddCollisionData>},
    {"ReadInformation_StaticCollision", Row<ReadStaticCollision>},
    {"SetCollisionProperties", Row<SetCollisionProperties>},
    {"GetCollisionId", Row<Rows::GetInteger<Layer, &Layer::GetCollisionId>>},
    {"GetGameObjects", Row<GetGameObjects>},
    {"GetGameObjectsCount", Row<GetGameObjectsCount>},
    {"SetVisibleCollisionData", Row<Rows::SetFlag<Layer, &Layer::SetVisibleCollisionData>>},
    {"GetVisibleCollisionData", Row<Rows::GetFlag<Layer, &Layer::GetVisibleCollisionData>>},
    {"SetCollisionDataColor", Row<SetColor<&Layer::SetCollisionDataColor>>},
    {"GetCollisionDataColor", Row<GetColor<&Layer::GetCollisionDataColor>>},
    {"SetVisibleLayerPartition", Row<Rows::SetFlag<Layer, &Layer::SetVisibleCollisionData>>},
    {"GetVisibleLayerPartition", Row<Rows::GetFlag<Layer, &Layer::GetVisibleCollisionData>>},
    {"SetLayerPartitionColor", Row<SetColor<&Layer::SetLayerPartitionColor>>},
    {"GetLayerPartitionColor", Row<GetColor<&Layer::GetLayerPartitionColor>>},
};

// Defined after layerRows, which it refers to; within one file, objects are initialised in order
// of definition.
const Core::ScriptTable layerTable(Core::ScriptTableKind::Methods, "Layer", Core::ScriptClassOf<Layer>(), layerRows);

}  // namespace

int Zantra::Layer::PushToLua(lua_State* state)
{
    // The name has to stay the same as the one layerTable is declared with.
    return Core::PushHandle(state, this, "Layer");
}
