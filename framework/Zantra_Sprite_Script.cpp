// The "Sprite" table: the game object's rows and the sprite's own.

#include "framework/Zantra_Sprite.h"

#include "core/Core_ScriptUserdata.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_GameObject_Script.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_ScriptClone.h"
#include "framework/Zantra_ScriptRows.h"
#include "framework/Zantra_Viewport.h"

#include <lua.hpp>

namespace {

using Zantra::Sprite;
namespace Rows = Zantra::ScriptRows;

// Adapts a function taking a Sprite reference to a table row. In these functions index 1 is the
// first argument after the sprite, and the returned int is the number of results pushed, or
// Core::ScriptRaise for an error.
template <int (*Function)(lua_State*, Sprite&)>
constexpr Core::ScriptOperation Row = Rows::Row<Sprite, Function>;

// An integer argument: 1 when read, 0 when absent, Core::ScriptRaise after the argument error.
int ReadInteger(lua_State* state, int index, int32_t& value)
{
    if (Core::ScriptArgumentCount(state) < index)
        return 0;
    // Callers return any value other than 1 unchanged: 0 then means that the call gives no
    // results, and Core::ScriptRaise carries the argument error on.
    return Core::IntegerArgument(state, index, value) ? 1 : Core::ScriptRaise;
}

// The optional flag at index: false when absent.
bool OptionalFlag(lua_State* state, int index)
{
    // Lua's truth applies: only nil and false are false, so a script passing 0 sets the flag.
    return Core::ScriptArgumentCount(state) >= index && lua_toboolean(state, index) != 0;
}

// Null when the sprite has no engine sprite, so callers need one null test for both a missing
// sprite and a missing animation.
Core::Ptr<Engine::SpriteAnimation> AnimationOf(const Sprite& sprite, int32_t index)
{
    const Engine::Sprite* engineSprite = sprite.GetSprite();
    return engineSprite != nullptr ? engineSprite->GetAnimation(index) : Core::Ptr<Engine::SpriteAnimation>();
}

int SetFlipHorizontal(lua_State* state, Sprite& sprite)
{
    // A call without argument leaves the flip as it is; it does not count as false.
    if (Core::ScriptArgumentCount(state) >= 1)
        sprite.SetFlipHorizontal(lua_toboolean(state, 1) != 0);
    return 0;
}

int SetFlipVertical(lua_State* state, Sprite& sprite)
{
    if (Core::ScriptArgumentCount(state) >= 1)
        sprite.SetFlipVertical(lua_toboolean(state, 1) != 0);
    return 0;
}

// The same lookup as GetFrameDelay, with the sprite's current animation and frame as the two
// indices.
int GetCurrentFrameDelay(lua_State* state, Sprite& sprite)
{
    lua_pushnumber(state, static_cast<lua_Number>(
                              sprite.GetFrameDelay(sprite.GetCurrentAnimationIndex(), sprite.GetCurrentFrameIndex())));
    return 1;
}

int GetFrameDelay(lua_State* state, Sprite& sprite)
{
    int32_t animation = 0, frame = 0;
    // Both arguments are required, and the count is tested before either is read: one argument of
    // the wrong type gives no result and raises no error, while two arguments with a wrong one
    // raise it.
    if (Core::ScriptArgumentCount(state) < 2)
        return 0;
    if (const int read = ReadInteger(state, 1, animation); read != 1)
        return read;
    if (const int read = ReadInteger(state, 2, frame); read != 1)
        return read;
    lua_pushnumber(state, static_cast<lua_Number>(sprite.GetFrameDelay(animation, frame)));
    return 1;
}

// A number of the animation given by argument 1: 0 for an index that names none.
template <int32_t (Engine::SpriteAnimation::*Get)() const>
int AnimationNumber(lua_State* state, Sprite& sprite)
{
    int32_t index = 0;
    if (const int read = ReadInteger(state, 1, index); read != 1)
        return read;
    // The local pointer holds its reference until the number has been read. Get is a template
    // argument, so one body serves the frame count, the frame width and the frame height.
    const Core::Ptr<Engine::SpriteAnimation> animation = AnimationOf(sprite, index);
    lua_pushnumber(state, static_cast<lua_Number>(animation != nullptr ? (animation.Get()->*Get)() : 0));
    return 1;
}

// One body for the frame and the animation setter. The index is handed on without a range check,
// so what happens to one outside the range is up to Set; a missing second argument passes false.
template <void (Sprite::*Set)(int32_t, bool)>
int SetIndex(lua_State* state, Sprite& sprite)
{
    int32_t index = 0;
    if (const int read = ReadInteger(state, 1, index); read != 1)
        return read;
    (sprite.*Set)(index, OptionalFlag(state, 2));
    return 0;
}

int GetCurrentFrameIndex(lua_State* state, Sprite& sprite)
{
    lua_pushnumber(state, static_cast<lua_Number>(sprite.GetCurrentFrameIndex()));
    return 1;
}

int GetCurrentAnimationIndex(lua_State* state, Sprite& sprite)
{
    lua_pushnumber(state, static_cast<lua_Number>(sprite.GetCurrentAnimationIndex()));
    return 1;
}

int GetLoop(lua_State* state, Sprite& sprite)
{
    // Without an engine sprite the answer is false, as for the other yes or no queries that go
    // through GetSprite.
    lua_pushboolean(state, sprite.GetSprite() != nullptr && sprite.GetSprite()->GetLoop() ? 1 : 0);
    return 1;
}

int GoToFirstFrame(lua_State* state, Sprite& sprite)
{
    sprite.GoToFirstFrame(OptionalFlag(state, 1));
    return 0;
}

int GoToLastFrame(lua_State* state, Sprite& sprite)
{
    // Goes straight to the engine sprite, unlike GoToFirstFrame, which calls the sprite's own
    // method; hence the null test here.
    if (Engine::Sprite* engineSprite = sprite.GetSprite())
        engineSprite->GoToLastFrame(OptionalFlag(state, 1));
    return 0;
}

// Plays with the argument's truth, or plays without argument.
int Play(lua_State* state, Sprite& sprite)
{
    sprite.Play(Core::ScriptArgumentCount(state) < 1 || lua_toboolean(state, 1) != 0);
    return 0;
}

int Stop(lua_State*, Sprite& sprite)
{
    // The same call as Play(false) from a script; Pause is a separate row with its own sprite
    // method.
    sprite.Play(false);
    return 0;
}

int IsPlaying(lua_State* state, Sprite& sprite)
{
    lua_pushboolean(state, sprite.GetSprite() != nullptr && sprite.GetSprite()->IsPlaying() ? 1 : 0);
    return 1;
}

int IsPaused(lua_State* state, Sprite& sprite)
{
    lua_pushboolean(state, sprite.GetSprite() != nullptr && sprite.GetSprite()->IsPaused() ? 1 : 0);
    return 1;
}

int GetAnimationsCount(lua_State* state, Sprite& sprite)
{
    // A sprite without an engine sprite reports 0 animations, so a script looping up to the count
    // does nothing.
    lua_pushnumber(
        state, static_cast<lua_Number>(sprite.GetSprite() != nullptr ? sprite.GetSprite()->GetAnimationsCount() : 0));
    return 1;
}

int SetCurrentAnimationName(lua_State* state, Sprite& sprite)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Core::String name;
    // An argument that is present but cannot be read as text raises an error, even when there is
    // no engine sprite to receive it.
    if (!Rows::ReadText(state, 1, name))
        return Core::ScriptTypeError(state, 1, "string");
    Engine::Sprite* engineSprite = sprite.GetSprite();
    // An animation that is already current is not selected again, so calling this every frame with
    // the same name has no effect. The second argument is then ignored too, even when it is true.
    if (engineSprite != nullptr && !(engineSprite->GetCurrentAnimationName() == name))
        engineSprite->SetCurrentAnimationByName(name, OptionalFlag(state, 2));
    return 0;
}

int GetCurrentAnimationName(lua_State* state, Sprite& sprite)
{
    const Core::String name =
        sprite.GetSprite() != nullptr ? sprite.GetSprite()->GetCurrentAnimationName() : Core::String();
    // Lua copies the bytes, so the local string may go at return; passing the size keeps the name
    // whole even if it holds a zero byte.
    lua_pushlstring(state, name.data(), name.size());
    return 1;
}

// A viewport, or the index of one of the current level's viewports; anything else gives no result.
int IsInViewport(lua_State* state, Sprite& sprite)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    // Stays null when a number leads to no viewport: no game, no current level, or an index that
    // is refused below.
    const Zantra::Viewport* viewport = nullptr;
    // The exact Lua type decides, without conversion: the string "1" is not taken as an index and
    // ends in the branch without result.
    if (lua_type(state, 1) == LUA_TUSERDATA) {
        Zantra::Viewport* given = nullptr;
        if (const int read = Rows::ReadObject(state, 1, given); read != 1)
            return read;
        viewport = given;
    } else if (lua_type(state, 1) == LUA_TNUMBER) {
        double number = 0.0;
        if (!Core::NumberArgument(state, 1, number))
            return Core::ScriptRaise;
        // The sign is tested before the cast to unsigned, where -1 would turn into 4294967295.
        int32_t index = -1;
        // A number names a viewport of the level the game runs, not an engine: only the global game knows it.
        const Zantra::Game* game = Zantra::Game::GetGame();
        const Zantra::Level* level = game != nullptr ? game->GetCurrentLevel() : nullptr;
        if (level != nullptr && Core::TruncateToInt32(number, index) && index >= 0)
            viewport = level->GetViewport(static_cast<std::uint32_t>(index));
    } else {
        return 0;
    }
    // Reached with a null viewport too, so a number that names none still gives the script a
    // boolean, namely the sprite's answer for null.
    lua_pushboolean(state, sprite.IsInViewport(viewport) ? 1 : 0);
    return 1;
}

int SetHUDObject(lua_State* state, Sprite& sprite)
{
    // Nothing is kept for later: without an engine sprite the request has no effect.
    if (Core::ScriptArgumentCount(state) >= 1 && sprite.GetSprite() != nullptr)
        sprite.GetSprite()->SetHudObject(lua_toboolean(state, 1) != 0);
    return 0;
}

int IsHUDObject(lua_State* state, Sprite& sprite)
{
    lua_pushboolean(state, sprite.GetSprite() != nullptr && sprite.GetSprite()->IsHudObject() ? 1 : 0);
    return 1;
}

int SetCollisionActorIndex(lua_State* state, Sprite& sprite)
{
    int32_t index = 0;
    if (const int read = ReadInteger(state, 1, index); read != 1)
        return read;
    // Any integer is passed on. The collision code treats -1 as no actor: the shapes are then not
    // displayed, and relinking leaves the collision object with what it has.
    sprite.SetCollisionActorIndex(index);
    return 0;
}

// The strings are the names scripts call, so renaming one breaks the scripts that use it. Sprite
// methods that fit a plain flag, number, color or action are bound through the Rows templates; the
// functions above cover optional arguments, a missing engine sprite and results that need several
// calls. Clone is bound for GameObject, the type its function takes, and not through the Sprite
// shorthand.
const Core::ScriptMethodRow spriteRows[] = {
    {"SetFlipHorizontal", Row<SetFlipHorizontal>},
    {"GetFlipHorizontal", Row<Rows::GetFlag<Sprite, &Sprite::GetFlipHorizontal>>},
    {"SetFlipVertical", Row<SetFlipVertical>},
    {"GetFlipVertical", Row<Rows::GetFlag<Sprite, &Sprite::GetFlipVertical>>},
    {"GetCurrentFrameDelay", Row<GetCurrentFrameDelay>},
    {"GetFrameDelay", Row<GetFrameDelay>},
    {"GetFramesCount", Row<AnimationNumber<&Engine::SpriteAnimation::GetFramesCount>>},
    {"GetFrameWidth", Row<AnimationNumber<&Engine::SpriteAnimation::GetFrameWidth>>},
    {"GetFrameHeight", Row<AnimationNumber<&Engine::SpriteAnimation::GetFrameHeight>>},
    {"SetCurrentFrameIndex", Row<SetIndex<&Sprite::SetCurrentFrameIndex>>},
    {"GetCurrentFrameIndex", Row<GetCurrentFrameIndex>},
    {"IsEndOfAnimation", Row<Rows::GetFlag<Sprite, &Sprite::IsEndOfAnimation>>},
    {"SetLoop", Row<Rows::SetFlag<Sprite, &Sprite::SetLoop>>},
    {"GetLoop", Row<GetLoop>},
    {"GoToFirstFrame", Row<GoToFirstFrame>},
    {"GoToLastFrame", Row<GoToLastFrame>},
    {"SetAnimationSpeed", Row<Rows::SetNumber<Sprite, &Sprite::SetAnimationSpeed>>},
    {"GetAnimationSpeed", Row<Rows::GetNumber<Sprite, &Sprite::GetAnimationSpeed>>},
    {"Play", Row<Play>},
    {"Stop", Row<Stop>},
    {"IsPlaying", Row<IsPlaying>},
    {"Pause", Row<Rows::Action<Sprite, &Sprite::Pause>>},
    {"IsPaused", Row<IsPaused>},
    {"GetAnimationsCount", Row<GetAnimationsCount>},
    {"SetCurrentAnimationIndex", Row<SetIndex<&Sprite::SetCurrentAnimationIndex>>},
    {"GetCurrentAnimationIndex", Row<GetCurrentAnimationIndex>},
    {"SetCurrentAnimationName", Row<SetCurrentAnimationName>},
    {"GetCurrentAnimationName", Row<GetCurrentAnimationName>},
    {"IsInViewport", Row<IsInViewport>},
    {"SetHUDObject", Row<SetHUDObject>},
    {"IsHUDObject", Row<IsHUDObject>},
    {"SetCollisionActorIndex", Row<SetCollisionActorIndex>},
    {"SetVisibleCollisionData", Row<Rows::SetFlag<Sprite, &Sprite::SetVisibleCollisionData>>},
    {"GetVisibleCollisionData", Row<Rows::GetFlag<Sprite, &Sprite::GetVisibleCollisionData>>},
    {"SetCollisionDataColor", Row<Rows::SetColorFromLast<Sprite, &Sprite::SetCollisionDataColor>>},
    {"GetCollisionDataColor", Row<Rows::GetColor<Sprite, &Sprite::GetCollisionDataColor>>},
    {"SetVisibleBoundingRectangle", Row<Rows::SetFlag<Sprite, &Sprite::SetVisibleBoundingRectangle>>},
    {"GetVisibleBoundingRectangle", Row<Rows::GetFlag<Sprite, &Sprite::GetVisibleBoundingRectangle>>},
    {"SetBoundingRectangleColor", Row<Rows::SetColorFromLast<Sprite, &Sprite::SetBoundingRectangleColor>>},
    {"GetBoundingRectangleColor", Row<Rows::GetColor<Sprite, &Sprite::GetBoundingRectangleColor>>},
    {"Clone", Rows::Row<Zantra::GameObject, Zantra::ScriptClone>},
};

// Constructed during static initialization, with no call from this file. It ties the rows to the
// script class of Sprite and adds the inherited rows, which is how the game object's methods come
// to be in the same table.
const Core::ScriptTable spriteTable(Core::ScriptTableKind::Methods, "Sprite", Core::ScriptClassOf<Sprite>(), spriteRows,
                                    Zantra::SpriteInheritedRows);

}  // namespace
