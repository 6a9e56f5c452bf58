// The "SpriteAnimation" table. A frame index outside the animation reads a delay of 0.

#include "framework/Zantra_SpriteAnimation.h"

#include "framework/Zantra_ScriptRows.h"

#include "core/Core_ScriptUserdata.h"

#include <lua.hpp>

namespace {

using Zantra::SpriteAnimation;
namespace Rows = Zantra::ScriptRows;

// Fixes the object type to SpriteAnimation for the rows below, so each names just its function.
template <int (*Function)(lua_State*, SpriteAnimation&)>
constexpr Core::ScriptOperation Row = Rows::Row<SpriteAnimation, Function>;

// Called without an argument, it returns no value at all, which a script sees as nil and not as 0.
// An argument that IntegerArgument refuses returns Core::ScriptRaise in place of a result count.
int GetFrameDelay(lua_State* state, SpriteAnimation& animation)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    std::int32_t index = 0;
    if (!Core::IntegerArgument(state, 1, index))
        return Core::ScriptRaise;
    // The index is passed on unchanged and so counts from 0, unlike Lua's own sequences: in an
    // animation of 6 frames, 0 is the first and 5 the last.
    lua_pushnumber(state, static_cast<lua_Number>(animation.GetFrameDelay(index)));
    return 1;
}

constexpr Core::ScriptOperation setName = Row<Rows::SetName<SpriteAnimation, &SpriteAnimation::SetName>>;

const Core::ScriptMethodRow animationRows[] = {
    {"SetName", setName},
    {"SetName", setName},
    {"GetName", Row<Rows::GetName<SpriteAnimation, &SpriteAnimation::GetName>>},
    {"GetFrameWidth", Row<Rows::GetInteger<SpriteAnimation, &SpriteAnimation::GetFrameWidth>>},
    {"GetFrameHeight", Row<Rows::GetInteger<SpriteAnimation, &SpriteAnimation::GetFrameHeight>>},
    {"GetFramesCount", Row<Rows::GetInteger<SpriteAnimation, &SpriteAnimation::GetFramesCount>>},
    {"GetFrameDelay", Row<GetFrameDelay>},
    {"SetLoopStartingFrame", Row<Rows::SetInteger<SpriteAnimation, &SpriteAnimation::SetLoopStartingFrame>>},
    {"GetLoopStartingFrame", Row<Rows::GetInteger<SpriteAnimation, &SpriteAnimation::GetLoopStartingFrame>>},
    {"SetLoopEndingFrame", Row<Rows::SetInteger<SpriteAnimation, &SpriteAnimation::SetLoopEndingFrame>>},
    {"GetLoopEndingFrame", Row<Rows::GetInteger<SpriteAnimation, &SpriteAnimation::GetLoopEndingFrame>>},
};

// No shared game-object rows are added, because SpriteAnimation derives from Core::Object and not
// from GameObject.
const Core::ScriptTable animationTable(Core::ScriptTableKind::Methods, "SpriteAnimation",
                                       Core::ScriptClassOf<SpriteAnimation>(), animationRows);

}  // namespace

// The name must stay the same text as the one given to animationTable.
int Zantra::SpriteAnimation::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "SpriteAnimation");
}
