#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

// Scripts see each device as a userdata holding its address, with the metatable of its script class.
void ExpectPushedWithMetatable(Core::Object* object, const char* className)
{
    SCOPED_TRACE(className);
    lua_State* state = luaL_newstate();
    ASSERT_NE(state, nullptr);
    luaL_newmetatable(state, "Object");
    luaL_newmetatable(state, className);
    lua_pop(state, 2);

    EXPECT_EQ(object->PushToLua(state), 1);
    ASSERT_EQ(lua_type(state, -1), LUA_TUSERDATA);
    EXPECT_EQ(*static_cast<void**>(lua_touserdata(state, -1)), static_cast<void*>(object));
    ASSERT_NE(lua_getmetatable(state, -1), 0);
    luaL_getmetatable(state, className);
    EXPECT_TRUE(lua_rawequal(state, -1, -2));
    lua_close(state);
}

TEST(InputScript, DevicesPushWithTheirScriptClass)
{
    Core::Ptr<Input::Keyboard> keyboard = Input::CreateRemoteKeyboard();
    Core::Ptr<Input::Mouse> mouse = Input::CreateRemoteMouse();
    ExpectPushedWithMetatable(keyboard.Get(), "KeyboardImp");
    ExpectPushedWithMetatable(mouse.Get(), "MouseImp");
}

}  // namespace
