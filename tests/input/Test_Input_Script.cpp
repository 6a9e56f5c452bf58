#include "core/Core_ScriptUserdata.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

// Scripts see each device as a weak handle with the metatable of its script class; it resolves to the
// device while the device lives and to null afterwards.
template <class Device>
void ExpectPushedAsHandle(Core::Ptr<Device> device, const char* className)
{
    SCOPED_TRACE(className);
    lua_State* state = luaL_newstate();
    ASSERT_NE(state, nullptr);
    luaL_newmetatable(state, "Object");
    luaL_newmetatable(state, className);
    lua_pop(state, 2);

    EXPECT_EQ(device->PushToLua(state), 1);
    ASSERT_EQ(lua_type(state, -1), LUA_TUSERDATA);
    EXPECT_EQ(device->GetReferenceCount(), 1);
    EXPECT_EQ(Core::ResolveHandle<Device>(state, -1, className), device.Get());
    EXPECT_EQ(Core::ResolveObject(state, -1, "Object"), nullptr);  // the device's own class only
    device = nullptr;
    EXPECT_EQ(Core::ResolveHandle<Device>(state, -1, className), nullptr);
    lua_close(state);
}

TEST(InputScript, DevicesPushWithTheirScriptClass)
{
    ExpectPushedAsHandle(Input::CreateRemoteKeyboard(), "KeyboardImp");
    ExpectPushedAsHandle(Input::CreateRemoteMouse(), "MouseImp");
}

}  // namespace
