/*
 * Drives a game object through its Lua binding and checks the outcome both as the text Eval
 * returns and on the C++ object itself. The fixture runs a script to get a Lua thread and
 * publishes one object there as the global obj, so the snippets of a test act on the same object
 * and see what earlier ones left.
 */
#include "../script/ScriptTestSupport.h"

#include "core/Core_Ptr.h"
#include "framework/Zantra_GameObject.h"

#include <string>

namespace {

using ScriptTest::Eval;

class GameObjectScript : public ScriptTest::Fixture {
protected:
    void SetUp() override
    {
        ScriptTest::Fixture::SetUp();
        thread = RunScript("object.lua", "")->GetThread();
        object = new Zantra::GameObject();
        object->PushToLua(thread);
        lua_setglobal(thread, "obj");
    }

    lua_State* thread = nullptr;
    Core::Ptr<Zantra::GameObject> object;
};

TEST_F(GameObjectScript, PlainRowsReadAndWriteTheObject)
{
    // The rows depend on their order: the second calls SetPositionX without an argument and
    // expects the 3 set by the first.
    const struct {
        const char* code;
        const char* expected;
    } rows[] = {
        {"obj:SetPositionX(3); obj:SetPositionY(-4); return obj:GetPositionX(), obj:GetPositionY()", "3, -4"},
        {"obj:SetPositionX(); return obj:GetPositionX()", "3"},
        {"obj:SetPositionX('7'); return obj:GetPositionX()", "7"},
        {"obj:SetName('crate'); return obj:GetName()", "'crate'"},
        {"obj:SetName(12); return obj:GetName()", "'12'"},
        {"obj:SetVisible(nil); return obj:GetVisible()", "false"},
        {"obj:SetVisible(1); return obj:GetVisible()", "true"},
        {"return obj:GetMountsCount(), obj:IsMounted(), obj:IsDestroyed()", "0, false, false"},
        {"return obj:GetCollidedTileMap('anything')", ""},
        {"return obj:GetID() == obj:GetID()", "true"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Eval(thread, row.code), row.expected) << row.code;
    // The script's last writes, '7' given as a string and 12 given as a number, must have reached
    // the C++ object.
    EXPECT_EQ(object->GetPosition().x, 7.0f);
    EXPECT_EQ(std::string(object->GetName().c_str()), "12");
}

TEST_F(GameObjectScript, BadArgumentsRaiseAndLeaveTheObject)
{
    object->SetPositionX(1.0f);
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "obj:SetPositionX({})"), "number expected"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "obj:SetName({})"), "string expected"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "obj.GetPositionX(5)"), "error"));
    EXPECT_EQ(object->GetPositionX(), 1.0f);
}

TEST_F(GameObjectScript, ObjectReleasedUnderTheScriptGivesACleanError)
{
    // Lua's obj outlives the fixture's pointer here.
    object = nullptr;
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "return obj:GetName()"), "destroyed"));
}

}  // namespace
