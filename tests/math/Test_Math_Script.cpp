#include "core/Core_ScriptUserdata.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Ray2D.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

class MathScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = luaL_newstate();
        ASSERT_NE(state, nullptr);
        for (const char* name : {"LineSegment2D", "Circle2D", "Ray2D", "Line2D"})
            luaL_newmetatable(state, name);
        lua_pop(state, 4);
    }
    void TearDown() override { lua_close(state); }

    lua_State* state = nullptr;
};

// Shapes are values: a script gets its own copy, which outlives the (often stack) original and does not
// follow later changes to it.
TEST_F(MathScript, ShapesArePushedAsCopiesOfTheirOwnClass)
{
    {
        Math::LineSegment2D segment({1.0f, 2.0f}, {3.0f, 4.0f});
        Math::Circle2D circle({5.0f, 6.0f}, 7.0f);
        Math::Ray2D ray({0.0f, 1.0f}, {1.0f, 0.0f});
        Math::Line2D line({2.0f, 2.0f}, {0.0f, 1.0f});
        EXPECT_EQ(segment.PushToLua(state), 1);
        EXPECT_EQ(circle.PushToLua(state), 1);
        EXPECT_EQ(ray.PushToLua(state), 1);
        EXPECT_EQ(line.PushToLua(state), 1);
        segment.SetPointA({-9.0f, -9.0f});
        circle.SetRadius(0.0f);
    }
    const auto* segment = Core::ResolveValue<Math::LineSegment2D>(state, -4, "LineSegment2D");
    auto* circle = Core::ResolveValue<Math::Circle2D>(state, -3, "Circle2D");
    const auto* ray = Core::ResolveValue<Math::Ray2D>(state, -2, "Ray2D");
    const auto* line = Core::ResolveValue<Math::Line2D>(state, -1, "Line2D");
    ASSERT_NE(segment, nullptr);
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(ray, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(*segment, Math::LineSegment2D({1.0f, 2.0f}, {3.0f, 4.0f}));
    EXPECT_EQ(circle->GetCenter(), Math::Vector2D(5.0f, 6.0f));
    EXPECT_EQ(circle->GetRadius(), 7.0f);
    EXPECT_EQ(ray->GetOrigin(), Math::Vector2D(0.0f, 1.0f));
    EXPECT_EQ(line->GetDirection(), Math::Vector2D(0.0f, 1.0f));
    // The copy works as the class it is (its virtual table came along).
    EXPECT_EQ(circle->GetScript(), nullptr);

    // A userdata of another shape class is never read as this one.
    EXPECT_EQ(Core::ResolveValue<Math::LineSegment2D>(state, -3, "LineSegment2D"), nullptr);
    EXPECT_EQ(Core::ResolveValue<Math::Ray2D>(state, -1, "Ray2D"), nullptr);
}

}  // namespace
