// The "CollisionLayer" method table: the layer's static geometry.

#include "collision/Collision_Layer.h"

#include "collision/Collision_ScriptBinding.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"

#include <lua.hpp>

namespace {

using Collision2D::CollisionLayer;

// Every occupied entry in entry order under keys 1, 2, ..., each by its own PushToLua.
template <class Shape, Shape* (CollisionLayer::*Get)(std::int32_t) const>
int PushShapes(lua_State* state, const CollisionLayer& layer, std::int32_t next)
{
    lua_newtable(state);
    // Keys count the shapes found, not the entries, so empty entries leave no holes: with entries
    // 1 and 3 occupied and 2 empty, the shapes get keys 1 and 2.
    int key = 1;
    for (std::int32_t entry = 1; entry < next; ++entry) {
        if (Shape* shape = (layer.*Get)(entry)) {
            shape->PushToLua(state);
            // The shape's PushToLua must leave exactly one value on the stack: the table then sits
            // at -2, and lua_rawseti pops that value, so the next round finds the table on top
            // again.
            lua_rawseti(state, -2, key++);
        }
    }
    return 1;
}

int GetLineSegments(lua_State* state, CollisionLayer& layer)
{
    return layer.PushStaticLineSegments(state);
}

int GetCircles(lua_State* state, CollisionLayer& layer)
{
    return layer.PushStaticCircles(state);
}

// Gives the layer's next entry, not a count of shapes: after three appends to a new layer it is 4,
// and entries emptied since still count, so scripts must not take it for the length of the shape
// table.
template <std::int32_t (CollisionLayer::*Next)() const>
int Number(lua_State* state, CollisionLayer& layer)
{
    lua_pushnumber(state, (layer.*Next)());
    return 1;
}

template <int (*Function)(lua_State*, CollisionLayer&)>
constexpr Core::ScriptOperation Row = Collision2D::ScriptBinding::Method<CollisionLayer, Function>;

const Core::ScriptMethodRow rows[] = {
    {"GetLineSegments", Row<GetLineSegments>},
    {"GetCircles", Row<GetCircles>},
    {"GetLineSegmentsNumber", Row<Number<&CollisionLayer::GetLineSegmentsNumber>>},
    {"GetCirclesNumber", Row<Number<&CollisionLayer::GetCirclesNumber>>},
};

const Core::ScriptTable table(Core::ScriptTableKind::Functions, "CollisionLayer",
                              Collision2D::ScriptBinding::AnchoredClass, rows);

}  // namespace

int Collision2D::CollisionLayer::PushStaticLineSegments(lua_State* state) const
{
    return PushShapes<StaticCollisionLineSegment, &CollisionLayer::GetStaticLineSegment>(state, *this,
                                                                                         GetLineSegmentsNumber());
}

int Collision2D::CollisionLayer::PushStaticCircles(lua_State* state) const
{
    return PushShapes<StaticCollisionCircle, &CollisionLayer::GetStaticCircle>(state, *this, GetCirclesNumber());
}

int Collision2D::CollisionLayer::PushToLua(lua_State* state)
{
    // This name must stay equal to the one given to the method table above, which is how the
    // handle and its methods are matched.
    return scriptAnchor.Push(state, *this, "CollisionLayer");
}
