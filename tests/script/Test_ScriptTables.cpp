/*
 * Checks how keyboard, mouse, 2D shape and matrix objects behave when a Lua script uses them. Each
 * test builds the native object, publishes it as a Lua global and gives ExpectRows pairs of a Lua
 * chunk and the text that its results or its error must produce. An empty text means that the call
 * returned no values, which is how many of these methods answer an argument they cannot use. Rows
 * in a test run in order on the same globals, so a setter in one row decides what later rows read.
 */
#include "ScriptTestSupport.h"

#include "core/Core_Ptr.h"
#include "input/Input_KeyCodes.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "math/Math_Matrix3x3.h"
#include "math/Math_ScriptValues.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using ScriptTest::Eval;
using ScriptTest::Row;

class ScriptTables : public ScriptTest::TableFixture {
protected:
    void SetUp() override
    {
        ScriptTest::Fixture::SetUp();
        // P lets a row build a point table in place, so P(5, -5) can stand where a method takes a
        // point.
        StartScript("tables.lua", R"(
function P(x, y) local p = CreatePoint(); p.X = x; p.Y = y; return p end
)");
    }

    // Publishes a shape under a global name that rows can use. PushToLua leaves the value on the
    // stack and lua_setglobal pops it, so the stack is level again afterwards.
    template <class Shape>
    void SetShape(const char* name, const Shape& shape)
    {
        // The parameter is const, so the copy gives PushToLua an object it may modify.
        Shape copy(shape);
        copy.PushToLua(thread);
        lua_setglobal(thread, name);
    }
};

// A record takes five flags, and the pressed and triggered values each fill two of them, so the
// two copies cannot disagree. Only the released flag stands alone.
Input::KeyRecord Record(bool pressed, bool triggered, bool released)
{
    return Input::KeyRecord{pressed, triggered, pressed, triggered, released};
}

TEST_F(ScriptTables, Keyboard)
{
    Core::Ptr<Input::Keyboard> keyboard = Input::CreateRemoteKeyboard();
    // The native side is fed virtual keys, while the rows ask by KeyCode number. The conversion
    // here is what lets A be found again as 53, Escape as 22 and Space as 27.
    const uint8_t keys[] = {static_cast<uint8_t>(Input::KeyCodeToVirtualKey(Input::KeyCode::Escape)),
                            static_cast<uint8_t>(Input::KeyCodeToVirtualKey(Input::KeyCode::A)),
                            static_cast<uint8_t>(Input::KeyCodeToVirtualKey(Input::KeyCode::Space))};
    // Escape is held from earlier, A has just gone down and Space has just been let go. Each state
    // query therefore has one key that answers true and one that answers false.
    const Input::KeyRecord records[] = {Record(true, false, false), Record(true, true, false),
                                        Record(false, false, true)};
    keyboard->SetKeyStates(keys, 3, records, 3);
    // The global does not keep the keyboard alive; the Ptr above remains the owner, and the last
    // row of the test depends on that.
    script->SetGlobalObject("kb", *keyboard);

    // IsDown is false for the held Escape and true for A, so it reports the moment of pressing and
    // not the held state. GetPressed gives one code, 22, although 53 is pressed too. In the IsUp
    // row the call without an argument adds no value at all, so three calls yield two results.
    ExpectRows({
        {"return kb:IsPressed(53)", "true"},
        {"return kb:IsPressed('53')", "true"},  // a numeric string is a number
        {"return kb:IsPressed(53.9)", "true"},  // truncated
        {"return kb:IsPressed(27)", "false"},
        {"return kb:IsPressed(196)", "false"},
        {"return kb:IsPressed(-1)", "false"},
        {"return kb:IsPressed()", ""},
        {"return kb:IsPressed({})", ""},
        {"return kb:IsPressed('A')", ""},
        {"return kb:IsPressed(1e300)", ""},  // not a code
        {"return kb:IsPressed(0/0)", "error: test:1: bad argument #1 to 'IsPressed' (finite number expected, got nan)"},
        {"return kb:IsTriggered(53), kb:IsTriggered(22)", "true, false"},
        {"return kb:IsDown(53), kb:IsDown(22)", "true, false"},
        {"return kb:IsUp(27), kb:IsUp(53), kb:IsUp()", "true, false"},
        {"return kb:AnyKey()", "true"},
        {"return kb:GetPressed()", "22"},
        {"return kb:GetTriggered()", "53"},
        {"return kb:GetKeyAsChar(53), kb:GetKeyAsChar(27), kb:GetKeyAsChar(0)", "97, 32, 0"},
        {"return kb:GetKeyAsChar()", ""},
        {"return kb.IsPressed(53)",
         "error: test:1: calling 'IsPressed' on bad self (KeyboardImp expected, got number)"},
        {"return kb:Missing()", "error: test:1: attempt to call method 'Missing' (a nil value)"},
    });

    // With no key left, GetPressed and GetTriggered return nothing, not a zero code, so a script
    // can tell the two apart.
    keyboard->ClearKeys();
    ExpectRows({{"return kb:AnyKey()", "false"}, {"return kb:GetPressed()", ""}, {"return kb:GetTriggered()", ""}});

    // Releasing the Ptr destroys the keyboard while the script still holds its global. The next
    // call must end in a Lua error and not touch the dead object.
    keyboard = nullptr;
    ExpectRows({{"return kb:AnyKey()", "error: test:1: calling 'AnyKey' on a destroyed KeyboardImp object"}});
}

TEST_F(ScriptTables, Mouse)
{
    Core::Ptr<Input::Mouse> mouse = Input::CreateRemoteMouse();
    uint8_t block[Input::MouseImp::NetworkBlockBytes] = {};
    block[0] = 1;  // left: pressed, triggered, held, down edge
    block[1] = 1;
    block[2] = 1;
    block[3] = 1;
    // Each button has five flag bytes, the fifth being released. The right button has index 2, so
    // its flag is at 2 * 5 + 4 = 14.
    block[14] = 1;  // right: released
    const int32_t x = 10, y = 20;
    // Buttons 0 to 2 use bytes 0 to 14, and the position starts at the next multiple of four: x at
    // 16, y at 20.
    std::memcpy(block + 16, &x, 4);
    std::memcpy(block + 20, &y, 4);
    block[24] = 1;  // in window
    block[25] = 1;  // moved
    mouse->SetNetworkState(block, sizeof(block));
    script->SetGlobalObject("mouse", *mouse);

    // Button 3 is past the last button and reads as false, while a missing or boolean argument
    // gives no value. The numeric string '0' is accepted like the number.
    ExpectRows({
        {"return mouse:GetPosition()", "Point2D(10 20)"},
        {"return mouse:GetPositionX(), mouse:GetPositionY()", "10, 20"},
        {"return mouse:IsInWindow(), mouse:IsMoved(), mouse:IsCursorVisible()", "true, true, false"},
        {"return mouse:IsPressed(0), mouse:IsPressed(1), mouse:IsPressed(3)", "true, false, false"},
        {"return mouse:IsPressed('0')", "true"},
        {"return mouse:IsPressed()", ""},
        {"return mouse:IsPressed(true)", ""},
        {"return mouse:IsTriggered(0), mouse:IsDown(0), mouse:IsUp(2), mouse:IsUp(0)", "true, true, true, false"},
    });

    mouse = nullptr;
    ExpectRows({{"return mouse:GetPosition()", "error: test:1: calling 'GetPosition' on a destroyed MouseImp object"}});
}

TEST_F(ScriptTables, LineSegment2D)
{
    SetShape("a", Math::LineSegment2D({0, 0}, {10, 0}));
    SetShape("overlapping", Math::LineSegment2D({5, 0}, {20, 0}));
    SetShape("vertical", Math::LineSegment2D({5, -5}, {5, 5}));
    SetShape("circle", Math::Circle2D({5, 0}, 1));
    SetShape("ray", Math::Ray2D({-5, 0}, {1, 0}));
    SetShape("line", Math::Line2D({5, 5}, {0, 1}));
    // Segment a runs from 0 to 10 on the x axis. A classify call returns a code first and then its
    // geometry, with parts that do not apply left at zero: the crossing at (5 0) leaves the
    // segment as (0 0, 0 0), while the overlap with 5 to 20 gives the shared part from 10 to 5.
    // The circle of radius 1 around (5, 0) cuts a at 4 and 6. The right angle comes back in
    // radians here. A setter that raises an error leaves the point as it was, which the last row
    // confirms.
    ExpectRows({
        {"return a:GetPointA(), a:GetPointB()", "Point2D(0 0), Point2D(10 0)"},
        {"return a:ClassifyToLineSegment(overlapping)", "19, Point2D(0 0), Segment(10 0, 5 0)"},
        {"return a:ClassifyToLineSegment(P(5, -5), P(5, 5))", "0, Point2D(5 0), Segment(0 0, 0 0)"},
        {"return a:ClassifyToLineSegment()", ""},
        {"return a:ClassifyToLineSegment(circle)", ""},  // another shape counts as no argument
        {"return a:ClassifyToLineSegment(P(5, -5), { X = 5 })",
         "error: test:1: bad argument #2 to 'ClassifyToLineSegment' (number expected, got nil)"},
        {"return a:Perpendicular(vertical), a:Parallel(vertical), a:Alligned(overlapping)", "true, false, true"},
        {"return a:AngleBetween(vertical)", "1.57079637"},
        {"return a:Perpendicular(ray)", ""},
        {"return a:AngleBetween(5)", ""},
        {"return a:ClassifyToCircle(circle)", "15, Point2D(4 0), Point2D(6 0)"},
        {"return a:Tangent(circle)", "false, Point2D(0 0)"},
        {"return a:ClassifyToRay(ray)", "19, Point2D(0 0), Segment(0 0, 10 0)"},
        {"return a:ClassifyToLine(line)", "0, Point2D(5 0)"},
        {"return a:ClassifyToLine()", ""},
        {"return a:Tangent()", ""},
        {"return a:ClassifyToCircle()", ""},
        // Setters read only what is passed; a value that is not a table reads as (0, 0).
        {"a:SetPointB(); return a:GetPointB()", "Point2D(10 0)"},
        {"a:SetPointA(P(1, 2)); return a:GetPointA()", "Point2D(1 2)"},
        {"a:SetPointA(7); return a:GetPointA()", "Point2D(0 0)"},
        {"return a:SetPointA({ X = 1 })", "error: test:1: bad argument #1 to 'SetPointA' (number expected, got nil)"},
        {"return a:SetPointA({ X = 1, Y = 0/0 })",
         "error: test:1: bad argument #1 to 'SetPointA' (finite number expected, got nan)"},
        {"return a:SetPointA({ X = 1e39, Y = 0 })",
         "error: test:1: bad argument #1 to 'SetPointA' (number out of range)"},
        {"return a:GetPointA()", "Point2D(0 0)"},
    });
}

TEST_F(ScriptTables, Circle2D)
{
    SetShape("c", Math::Circle2D({0, 0}, 5));
    SetShape("inner", Math::Circle2D({1, 0}, 1));
    SetShape("segment", Math::LineSegment2D({-10, 0}, {10, 0}));
    // Circle c has radius 5 around the origin. The inner circle reaches only to 1 + 1 = 2 and
    // touches nothing, so both points stay zero. Radius 2 at x = 3 touches from inside, since 3 +
    // 2 = 5, and radius 3 at x = 8 touches from outside, since 8 - 3 = 5. SetRadius without an
    // argument keeps 5, and the refused infinity keeps the 7 set just before.
    ExpectRows({
        {"return c:GetCenter(), c:GetRadius()", "Point2D(0 0), 5"},
        {"return c:ClassifyToCircle(inner)", "26, Point2D(0 0), Point2D(0 0)"},
        {"return c:ClassifyToCircle(P(3, 0), 2)", "27, Point2D(5 0), Point2D(0 0)"},
        {"return c:ClassifyToCircle(P(8, 0), '3')", "28, Point2D(5 0), Point2D(0 0)"},
        {"return c:ClassifyToCircle(P(3, 0), 'x')",
         "error: test:1: bad argument #2 to 'ClassifyToCircle' (number expected, got string)"},
        {"return c:ClassifyToCircle(P(3, 0))", ""},
        {"return c:ClassifyToLineSegment(segment)", "15, Point2D(-5 0), Point2D(5 0)"},
        {"return c:ClassifyToLineSegment(inner)", ""},
        {"c:SetRadius(); return c:GetRadius()", "5"},
        {"c:SetRadius('7'); return c:GetRadius()", "7"},
        {"return c:SetRadius(1/0)", "error: test:1: bad argument #1 to 'SetRadius' (finite number expected, got inf)"},
        {"return c:ClassifyToCircle(P(3, 0), -1/0)",
         "error: test:1: bad argument #2 to 'ClassifyToCircle' (finite number expected, got -inf)"},
        {"return c:GetRadius()", "7"},
        {"return c:SetRadius('wide')", "error: test:1: bad argument #1 to 'SetRadius' (number expected, got string)"},
        {"c:SetCenter(P(1, 1)); return c:GetCenter()", "Point2D(1 1)"},
    });
}

TEST_F(ScriptTables, Ray2DAndLine2D)
{
    SetShape("r", Math::Ray2D({0, 0}, {1, 0}));
    SetShape("ahead", Math::Ray2D({5, 0}, {1, 0}));
    SetShape("facing", Math::Ray2D({5, 0}, {-1, 0}));
    SetShape("up", Math::Line2D({0, 0}, {0, 3}));
    SetShape("l", Math::Line2D({0, 1}, {1, 0}));
    SetShape("parallel", Math::Line2D({0, 2}, {1, 0}));
    SetShape("circle", Math::Circle2D({5, 0}, 1));
    SetShape("segment", Math::LineSegment2D({3, -1}, {3, 1}));
    // Two rays along one line share either a ray or a segment: ahead starts at 5 and runs on, so
    // the shared part is a ray, while facing points back and leaves 0 to 5. Rays and lines accept
    // each other for angles, given in degrees here, but ClassifyToRay returns nothing for a line.
    // Line l lies at y = 1 and so just touches the circle at (5 1); it also meets the segment
    // exactly at its end point (3 1).
    ExpectRows({
        {"return r:GetOrigin(), r:GetDirection()", "Point2D(0 0), Vector2D(1 0)"},
        {"return r:ClassifyToRay(ahead)", "23, Point2D(0 0), Segment(0 0, 0 0), Ray(5 0, 1 0)"},
        {"return r:ClassifyToRay(facing)", "22, Point2D(0 0), Segment(0 0, 5 0), Ray(0 0, 0 0)"},
        {"return r:ClassifyToRay(up)", ""},
        {"return r:ClassifyToCircle(circle)", "15, Point2D(4 0), Point2D(6 0)"},
        {"return r:Tangent(circle)", "false, Point2D(0 0)"},
        {"return r:ClassifyToLineSegment(segment)", "0, Point2D(3 0), Segment(0 0, 0 0)"},
        {"return r:ClassifyToLine(up)", "0, Point2D(0 0)"},
        {"return r:AngleBetween(up), up:AngleBetween(r)", "90, 90"},
        {"return r:Perpendicular(up), r:Parallel(l), l:Parallel(r), l:Perpendicular(up)", "true, true, true, true"},
        {"return r:AngleBetween(circle)", ""},
        {"return l:Parallel()", ""},
        {"return l:GetPoint(), l:GetDirection()", "Point2D(0 1), Vector2D(1 0)"},
        {"return l:ClassifyToLine(parallel)", "20, Point2D(0 0)"},
        {"return l:ClassifyToLine(l)", "19, Point2D(0 0)"},
        {"return l:ClassifyToCircle(circle)", "13, Point2D(5 1), Point2D(0 0)"},
        {"return parallel:ClassifyToLine(up)", "0, Point2D(0 2)"},
        {"return l:Tangent(circle)", "true, Point2D(5 1)"},
        {"return l:ClassifyToRay(r)", "20, Point2D(0 0)"},
        {"return l:ClassifyToLineSegment(segment)", "0, Point2D(3 1)"},
        // Without an argument the ray's direction becomes (0, 0); the line keeps its own.
        {"r:SetDirection(); l:SetDirection(); return r:GetDirection(), l:GetDirection()",
         "Vector2D(0 0), Vector2D(1 0)"},
        {"r:SetOrigin(P(2, 3)); l:SetPoint(); return r:GetOrigin(), l:GetPoint()", "Point2D(2 3), Point2D(0 1)"},
        {"return l:SetDirection({ Y = 1 })",
         "error: test:1: bad argument #1 to 'SetDirection' (number expected, got nil)"},
    });
}

TEST_F(ScriptTables, MatrixTablesComeFromCreateMatrix)
{
    // The nine values fill the matrix row by row, so Ma12, row 1 and column 2, is the sixth value,
    // 6.
    Math::PushScriptMatrix(thread, Math::Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    lua_setglobal(thread, "m");
    ExpectRows({{"return m.className, m.Ma00, m.Ma12, m.Ma22", "'Matrix3x3', 1, 6, 9"}});
    // Reads the same table back into a native matrix, to show that pushing and reading agree on
    // every element.
    lua_getglobal(thread, "m");
    Math::Matrix3x3 read;
    EXPECT_TRUE(Math::ReadScriptMatrix(thread, -1, read));
    EXPECT_EQ(read, Math::Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    // The table is still on the stack after the read and has to be removed here.
    lua_pop(thread, 1);
}

}  // namespace
