#include "../script/ScriptTestSupport.h"

#include "core/Core_Ptr.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Sprite.h"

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
    EXPECT_EQ(object->GetPosition().x, 7.0f);
    EXPECT_EQ(std::string(object->GetName().c_str()), "12");
}

TEST_F(GameObjectScript, PoseColourAndMountRows)
{
    Core::Ptr<Zantra::GameObject> other = new Zantra::GameObject();
    Core::Ptr<Zantra::Sprite> sprite = new Zantra::Sprite();
    other->PushToLua(thread);
    lua_setglobal(thread, "other");
    sprite->PushToLua(thread);
    lua_setglobal(thread, "sprite");
    const struct {
        const char* code;
        const char* expected;
    } rows[] = {
        {"obj:SetPosition(3, 4); return obj:GetPosition()", "Point2D(3 4)"},
        {"local p = CreatePoint(); p.X = 5; p.Y = 6; obj:SetPosition(p); return obj:GetPositionX(), obj:GetPositionY()",
         "5, 6"},
        {"obj:SetPosition(9); return obj:GetPosition()", "Point2D(5 6)"},
        {"obj:SetOldPosition({X = 1, Y = 2}); return obj:GetPosition()", "Point2D(1 2)"},
        {"obj:SetScale(2); return obj:GetScale()", "Vector2D(1 1)"},
        {"obj:SetScaleX(2); return obj:GetScaleX(), obj:GetScaleY()", "2, 1"},
        {"obj:SetScale(3, 4); return obj:GetScale()", "Vector2D(3 4)"},
        {"obj:SetCenter({X = 0.5, Y = 1.5}); return obj:GetCenter()", "Point2D(0.5 1.5)"},
        {"obj:SetCenterX(2); return obj:GetCenterX(), obj:GetCenterY()", "2, 1.5"},
        {"obj:SetCenter(7); return obj:GetCenter()", "Point2D(2 1.5)"},
        {"obj:SetDirection({X = 0, Y = 2}); return obj:GetRotationAngle()", "90"},
        {"obj:SetRotationAngle(0); return obj:GetDirection(), obj:GetDirectionX()", "Vector2D(1 0), 1"},
        {"obj:SetModulationColor({R = 0.5, G = 0.25, B = 0, A = 1}); return obj:GetModulationColor()",
         "Color(0.5 0.25 0 1)"},
        {"obj:SetModulationG(1); return obj:GetModulationR(), obj:GetModulationG(), obj:GetModulationB()", "0.5, 1, 0"},
        {"obj:Mount(other); obj:Mount(sprite); return obj:GetMountsCount(), other:IsMounted()", "2, true"},
        {"return obj:GetMount(1), obj:GetMount(2), obj:GetMount(-1)", "GameObject, nil, nil"},
        {"return sprite:GetMountSupport(), obj:GetMountSupport()", "GameObject, nil"},
        {"obj:SetPositionX(10); return other:GetPositionX(), sprite:GetPositionX()", "9, 9"},
        {"obj:UnMount(other); obj:Mount(5); return obj:GetMountsCount(), other:IsMounted()", "1, false"},
        {"return obj:GetLayer(), obj:GetCollisionId(), obj:GetPhysicsId()", "nil, 0, 0"},
        {"obj:SetScript('none.lua'); obj:RunScript(); return obj:ObjectFunction('Anything', 1)", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Eval(thread, row.code), row.expected) << row.code;
    EXPECT_EQ(std::string(object->GetScriptFile().c_str()), "none.lua");
    EXPECT_EQ(sprite->GetMountSupport(), object.Get());
}

TEST_F(GameObjectScript, BadArgumentsRaiseAndLeaveTheObject)
{
    object->SetPositionX(1.0f);
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "obj:SetPositionX({})"), "number expected"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "obj:SetName({})"), "string expected"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "obj.GetPositionX(5)"), "error"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "obj:SetPosition({X = 1})"), "number expected"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "obj:SetPosition('a', 2)"), "number expected"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "obj:SetModulationColor({R = 1, G = 1, B = 1})"), "number expected"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "obj:GetMount('x')"), "number expected"));
    {
        Core::Ptr<Zantra::GameObject> gone = new Zantra::GameObject();
        gone->PushToLua(thread);
        lua_setglobal(thread, "gone");
    }
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "obj:Mount(gone)"), "destroyed"));
    EXPECT_EQ(Eval(thread, "obj:Mount(CreateVector); return obj:GetMountsCount()"), "0");
    EXPECT_EQ(object->GetPositionX(), 1.0f);
}

TEST_F(GameObjectScript, ObjectReleasedUnderTheScriptGivesACleanError)
{
    object = nullptr;
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "return obj:GetName()"), "destroyed"));
}

}  // namespace
