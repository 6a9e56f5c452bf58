// The collision script tables, driven from a script: argument counts and types, numbers as numeric strings
// and as tables, wrong-class and destroyed objects, and the contact-record tables.

#include "ScriptTestSupport.h"

#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_RectangleContact.h"
#include "collision/Collision_ResultTables.h"
#include "collision/Collision_SpriteContact.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "collision/Collision_TileMap.h"
#include "collision/Collision_TileMapContact.h"
#include "platform/PAL_Paths.h"
#include "tests/collision/Collision_TestScenes.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using ScriptTest::Eval;
using ScriptTest::Row;

// The collision group given to the fixture's object. EngineRows reads it back as 5 through the
// object's id, so changing it here changes that row's expected text too.
constexpr std::uint8_t Group = 5;

// Builds one small scene per test and gives its objects to a script as globals, so that each row
// can be a short Lua chunk. Rows run in order on one thread and share its globals and the scene: a
// value set in one row is what later rows read. An expected "" means that the call returned
// nothing, and "error: test:1:" comes from the chunk name "=test" that Eval uses. Googletest makes
// a new fixture for each test, so scene changes do not carry over.
class CollisionTables : public ScriptTest::TableFixture {
protected:
    // The order matters: the script must exist before Set and SetNumber, which write through its
    // thread, and the layer must exist before objects are added to layer 0.
    void SetUp() override
    {
        ScriptTest::Fixture::SetUp();
        // P is a script global, so the rows can write a point as one expression, P(1, 2), instead
        // of creating it and filling in two fields.
        StartScript("collision.lua", R"(
function P(x, y) local p = CreatePoint(); p.X = x; p.Y = y; return p end
)");
        // The box reaches 10 units from its centre and has four line segments, one circle of
        // radius 5 and two hot spots. The counts and coordinates in the rows follow from this.
        actor = CollisionTest::MakeBoxActor(10, 10, 1, true, true);
        engine.AddLayer();
        // The group is set before AddObject because the id it returns carries the group bits. The
        // plain pointer is taken before release() empties the smart pointer; from then on the
        // engine owns the object.
        auto object = CollisionTest::MakeObject(actor.get(), {100, 50});
        object->SetZCollision(Group);
        dynamicObject = object.get();
        dynamicId = engine.AddObject(object.release(), 0, {100, 50});
        circleId = engine.AddObject(MakeCircle(), 0, {});
        segmentId = engine.AddObject(MakeSegment(), 0, {});
        // Rows that read a "Current" shape or rectangle need this step. With the object at (100,
        // 50) and a box of half size 10, the current left is 100 - 10 = 90, the bottom 50 - 10 =
        // 40 and the top 50 + 10 = 60.
        engine.Update(1.0f / 60.0f);  // the world shapes and rectangles of the object
        script->SetGlobalObject("engine", engine);
        SetNumber("id", dynamicId);
        SetNumber("circleId", circleId);
        Set("obj", *dynamicObject);
        Set("layer", *engine.GetLayer(0));
        // Static shapes are numbered from 1 within their layer: the rows expect circle:GetId() to
        // be 1. The "Number" functions give 2 for the same list of one shape, so they are not the
        // list's length.
        Set("circle", *engine.GetLayer(0)->GetStaticCircle(1));
        Set("segment", *engine.GetLayer(0)->GetStaticLineSegment(1));
        Set("actor", *actor);
    }
    // The scene is cleared while the script state is still open, since the base TearDown closes
    // it. ObjectsHeldAcrossClearFailCleanly has already cleared the engine by then, so Clear must
    // also work on an empty engine.
    void TearDown() override
    {
        engine.Clear();
        // The limit is set by a free function and belongs to no single engine, so it outlives the
        // fixture. EngineRows leaves it at 2; without this reset, later tests in the same process
        // would start with that value.
        static_cast<void>(Collision2D::SetMaximumInterpolationValue(Collision2D::DefaultMaximumInterpolationValue));
        ScriptTest::Fixture::TearDown();
    }

    // The static circle takes ownership of the shape passed to SetShape, and the engine takes
    // ownership of the static circle, so the caller deletes neither. The user id 3 is read back by
    // the static shape rows.
    static Collision2D::StaticCollisionCircle* MakeCircle()
    {
        auto* circle = new Collision2D::StaticCollisionCircle();
        circle->SetShape(new Math::Circle2D({0, 0}, 5));
        circle->SetUserId(3);
        return circle;
    }
    // Ownership passes on as in MakeCircle. The segment keeps its default user id.
    static Collision2D::StaticCollisionLineSegment* MakeSegment()
    {
        auto* segment = new Collision2D::StaticCollisionLineSegment();
        segment->SetShape(new Math::LineSegment2D({0, 0}, {50, 0}));
        return segment;
    }

    // Declared before the engine, so it is destroyed after it: members go in reverse order, and
    // the engine's objects use the frames that this actor owns.
    CollisionTest::ActorPtr actor;
    Collision2D::CollisionEngine engine;
    // Borrowed from the engine. The pointer dangles after engine.Clear(), so C++ code must not use
    // it from then on; the script's own handle reports a destroyed object instead.
    Collision2D::DynamicObject* dynamicObject = nullptr;
    Collision2D::CollisionObjectId dynamicId = 0;
    Collision2D::CollisionObjectId circleId = 0;
    Collision2D::CollisionObjectId segmentId = 0;
};

// Covers the engine's functions that take an object id or a layer number. Groups are cut to 8
// bits: 300 - 256 = 44, so switching off group 300 is seen when group 44 is read. Some calls with
// missing arguments return nothing and others raise an error, and the rows fix which does which.
TEST_F(CollisionTables, EngineRows)
{
    // Order counts in these rows. The thickness is set to 6 from a string, the NaN is then
    // refused, and the next row still reads 6. The rectangle's top is 10 from the box and becomes
    // 30 only when the changed copy is given back; passing obj, which is no rectangle, leaves it
    // at 30.
    ExpectRows({
        {"engine:SetMaximumInterpolationValue(1); return engine:GetMaximumInterpolationValue()", "20"},
        {"engine:SetMaximumInterpolationValue('2'); return engine:GetMaximumInterpolationValue()", "2"},
        {"return engine:SetMaximumInterpolationValue({})",
         "error: test:1: bad argument #1 to 'SetMaximumInterpolationValue' (number expected, got table)"},
        {"return engine:ObjectInCollision(id), engine:ObjectInCollision(0)", "false, false"},
        {"return engine:ObjectInCollision()", ""},
        {"return engine:ObjectInCollision('x')",
         "error: test:1: bad argument #1 to 'ObjectInCollision' (number expected, got string)"},
        {"return engine:ObjectInCollision(nil)",
         "error: test:1: bad argument #1 to 'ObjectInCollision' (number expected, got nil)"},
        // The group bits come from the id, not from the object.
        {"return engine:GetObjectZCollision(id), engine:SetObjectZCollision(id, 7), engine:GetObjectZCollision(id)",
         "5, 7, 5"},
        {"return engine:SetObjectZCollision(id, 255), engine:SetObjectZCollision(12345, 1)", "254, -1"},
        {"return engine:SetObjectZCollision(id)", ""},
        {"engine:SetDynamicObjectCanCollid(id, 300, false); return engine:GetDynamicObjectCanCollid(id, 44)", "false"},
        {"engine:SetDynamicObjectCanCollid(id, 44, true); return engine:GetDynamicObjectCanCollid(id, '44')", "true"},
        {"engine:SetDynamicObjectCanCollid(circleId, 1, true); return engine:GetDynamicObjectCanCollid(circleId, 1)",
         "false"},
        {"return engine:GetDynamicObjectCanCollid(id)", ""},
        {"engine:SetDynamicObjectUpdateOnIdle(id, true); return engine:GetDynamicObjectUpdateOnIdle(id)", "true"},
        {"engine:SetDynamicObjectUpdateOnIdle(id); return engine:GetDynamicObjectUpdateOnIdle(id)", "false"},
        {"engine:SetDynamicObjectCollisionType(id, false); return engine:GetDynamicObjectCollisionType(id)", "false"},
        {"engine:SetDynamicObjectCollisionType(id); return engine:GetDynamicObjectCollisionType(id)", "false"},
        {"engine:SetDynamicObjectCollisionThickness(id, '6'); return engine:GetDynamicObjectCollisionThickness(id)",
         "6"},
        {"return engine:SetDynamicObjectCollisionThickness(id, 0/0)",
         "error: test:1: bad argument #2 to 'SetDynamicObjectCollisionThickness' (finite number expected, got nan)"},
        {"return engine:GetDynamicObjectCollisionThickness(id)", "6"},
        {"return engine:GetDynamicObjectCollisionThickness(circleId)", "0"},
        {"return engine:SetDynamicObjectCollisionThickness(id, {})",
         "error: test:1: bad argument #2 to 'SetDynamicObjectCollisionThickness' (number expected, got table)"},
        {"engine:SetDynamicObjectBoundingRectangleCheckingTileMap(id, false);"
         " return engine:GetDynamicObjectBoundingRectangleCheckingTileMap(id)",
         "false"},
        {"return #engine:GetStaticLineSegments(0), engine:GetStaticCircles(0)[1]", "1, StaticCollisionCircle"},
        {"return engine:GetStaticLineSegments(3)", ""},
        {"return engine:GetStaticCircles()", ""},
        {"return engine:GetStaticLineSegmentsNumber(0), engine:GetStaticCirclesNumber('0')", "2, 2"},
        {"return #engine:GetDynamicObjectLineSegments(id), engine:GetDynamicObjectCircles(id)[1]",
         "4, DynamicCollisionCircle"},
        {"return #engine:GetDynamicObjectHotSpots(id)", "2"},
        {"return engine:GetDynamicObjectLineSegments(circleId)", ""},
        {"return engine:GetCurrentDynamicObjectCircles(id)[1], engine:GetCurrentDynamicObjectHotSpots(id)[1]",
         "Circle(100 50, 5), Point2D(110 50)"},
        {"return engine:GetCurrentDynamicObjectLineSegments(id)[1]", "Segment(90 40, 90 60)"},
        {"return engine:GetObjectBoundingRectangle(id).top, engine:GetObjectBoundingRectangle(7).top", "10, 0"},
        {"local r = engine:GetCurrentObjectBoundingRectangle(id); return r, r.left, r.bottom", "ZanRect, 90, 40"},
        {"return engine:GetCurrentObjectBoundingRectangle()",
         "error: test:1: bad argument #1 to 'GetCurrentObjectBoundingRectangle' (number expected, got no value)"},
        {"local r = engine:GetObjectBoundingRectangle(id); r.top = 30; engine:SetObjectBoundingRectangle(id, r);"
         " engine:SetObjectBoundingRectangle(id, obj); return engine:GetObjectBoundingRectangle(id).top",
         "30"},
        {"return engine.GetObjectZCollision(obj, id)",
         "error: test:1: calling 'GetObjectZCollision' on bad self (CollisionEngine expected, got DynamicObject)"},
    });
    // The object did receive the new group although reading by id still gave 5. The last accepted
    // value was 255, which is stored as 254; the call with the unknown id 12345 returned -1 and
    // changed nothing here.
    EXPECT_EQ(dynamicObject->GetZCollision(), 254);
    // Group 44 was switched off through 300 and then on again through 44, so the final state shows
    // that both numbers reach the same entry.
    EXPECT_TRUE(dynamicObject->GetCanCollid(44));
}

// Calls the object directly instead of through its id. After SetPosition(P(1, 2)) the current
// rectangle's top is still 60, because no Update has run since. GetCanCollid(256 + 1) reads group
// 1, which an earlier row switched off, while SetCanCollid(2) without a flag leaves group 2 on.
TEST_F(CollisionTables, DynamicObjectRows)
{
    ExpectRows({
        {"obj:SetZCollision(300); return engine:SetObjectZCollision(id, 44)", "44"},
        {"obj:SetPosition(P(1, 2)); obj:SetOldPosition(7, P(3, 4)); return obj:GetCurrentBoundingRectangle().top",
         "60"},
        {"return obj:SetPosition(P(1, 2), { X = 1 })",
         "error: test:1: bad argument #2 to 'SetPosition' (number expected, got nil)"},
        {"obj:SetOrientation('90'); obj:SetOrientation(); return obj:GetCanCollid(1)", "true"},
        {"return obj:SetOldOrientation(obj)",
         "error: test:1: bad argument #1 to 'SetOldOrientation' (number expected, got userdata)"},
        {"obj:SetCanCollid(1, false); obj:SetCanCollid(2); return obj:GetCanCollid(1), obj:GetCanCollid(2)",
         "false, true"},
        {"return obj:GetCanCollid(256 + 1), obj:GetCanCollid(255)", "false, false"},
        {"return obj:GetCanCollid()", ""},
        {"return obj:GetCurrentHotSpot(0), obj:GetCurrentHotSpot(9)", "Point2D(110 50), Point2D(0 0)"},
        {"return obj:GetCurrentHotSpot()", ""},
        {"return obj:GetBoundingRectangle().right, obj:GetBoundingRectangleCheckingTileMap()", "10, true"},
        {"return #obj:GetLineSegments(), #obj:GetCircles(), #obj:GetHotSpots()", "4, 1, 2"},
        {"return #obj:GetCurrentLineSegments(), #obj:GetCurrentCircles(), #obj:GetCurrentHotSpots()", "4, 1, 2"},
        {"obj:SetCurrentCollisionFrame(0, 0, true); return obj:GetCanCollid(2)", "true"},
        {"return obj:SetCurrentCollisionFrame(0, 'x', true, false)",
         "error: test:1: bad argument #2 to 'SetCurrentCollisionFrame' (number expected, got string)"},
        {"obj:AddCollisionData(layer); obj:AddCollisionData(); obj:SetCollisionActor(actor, 0); return 1", "1"},
        {"obj:SetCollisionActor(actor, 0, 0); return #obj:GetCurrentLineSegments()", "4"},
        {"obj:SetCollisionActor(actor, 5, 9); return #obj:GetLineSegments()", "4"},
        {"return obj:AddCollisionData(actor, {})",
         "error: test:1: bad argument #2 to 'AddCollisionData' (number expected, got table)"},
        // Setting a rectangle through an object changes the frame shared by every object of the actor.
        {"local r = obj:GetBoundingRectangle(); r.top = 40; obj:SetBoundingRectangle(r, false);"
         " obj:SetBoundingRectangle(engine); return engine:GetObjectBoundingRectangle(id).top",
         "10"},
        {"obj:SetCollisionType(false); obj:SetUpdateOnIdle(1); obj:SetCollisionThickness('2'); return 1", "1"},
        {"return obj.GetCircles(layer)",
         "error: test:1: calling 'GetCircles' on bad self (DynamicObject expected, got CollisionLayer)"},
    });
    // Both calls in the first row lead here: 300 is cut to 300 - 256 = 44 and the engine then sets
    // 44 itself.
    EXPECT_EQ(dynamicObject->GetZCollision(), 44);
    // These three settings were made with loosely typed values: false is stored as 0, the number 1
    // counts as true, and the string '2' is converted to a number.
    EXPECT_EQ(dynamicObject->GetCollisionType(), 0);
    EXPECT_TRUE(dynamicObject->GetUpdateOnIdle());
    EXPECT_EQ(dynamicObject->GetCollisionThickness(), 2.0f);
    // The row above still reads 10 through the engine, so the change has to be checked on the
    // actor's frame, where the top is now 40.
    EXPECT_EQ(actor->FindFrame(0, 0)->GetBoundingRectangle(Collision2D::NoFlip).top, 40.0f);
    EXPECT_EQ(actor->FindFrame(0, 0)->GetBoundingRectangle(Collision2D::HVFlip).top, 40.0f);  // not mirrored
}

// A shape given to a static shape is copied into the shape it owns: the script's value and the static shape
// never share one (a shared shape would be deleted twice).
TEST_F(CollisionTables, StaticShapesCopyTheShapesTheyAreGiven)
{
    // The shape lives on the C++ stack, so a static circle that kept this pointer instead of
    // copying would later delete memory that was never allocated with new. It must stay alive
    // while the rows use it.
    Math::Circle2D given({7, 8}, 2);
    Set("given", given);
    Math::LineSegment2D line({1, 1}, {2, 2});
    Set("line", line);
    // After the copy the script sets given's radius to 9, yet the circle still reads 2. Values of
    // the wrong class and missing arguments leave the shape as it was. User ids wrap at 32 bits,
    // so -1 reads as 4294967295, and group 258 becomes 258 - 256 = 2. The ids go through
    // string.format because Describe keeps 9 significant digits and would round them.
    ExpectRows({
        {"return circle:GetCircle(), circle:GetUserId(), circle:GetId(), circle:GetZ_Collision()",
         "Circle(0 0, 5), 3, 1, 0"},
        {"circle:SetCircle(given); given:SetRadius(9); return circle:GetCircle(), circle.circle",
         "Circle(7 8, 2), Circle(7 8, 2)"},
        {"circle.circle = line; circle:SetCircle(line); circle:SetCircle(); return circle:GetCircle()",
         "Circle(7 8, 2)"},
        {"circle:SetUserId(-1); circle:SetZCollision(258);"
         " return string.format('%.0f', circle:GetUserId()), circle:GetZ_Collision()",
         "'4294967295', 2"},
        {"return circle:SetUserId('many')",
         "error: test:1: bad argument #1 to 'SetUserId' (number expected, got string)"},
        {"segment.lineSegment = line; return segment:GetLineSegment()", "Segment(1 1, 2 2)"},
        {"segment:SetLineSegment(given); return segment.lineSegment", "Segment(1 1, 2 2)"},
        {"return segment.GetCircle", "nil"},
        {"return segment.GetLineSegment(circle)",
         "error: test:1: calling 'GetLineSegment' on bad self (StaticCollisionLineSegment expected, got "
         "StaticCollisionCircle)"},
        {"return #layer:GetLineSegments(), layer:GetCircles()[1], layer:GetLineSegmentsNumber(), "
         "layer:GetCirclesNumber()",
         "1, StaticCollisionCircle, 2, 2"},
    });
    // Looks at the owned shape from C++ too, so the result does not rest on what the script
    // getters return.
    EXPECT_EQ(engine.GetLayer(0)->GetStaticCircle(1)->GetShape()->GetRadius(), 2.0f);
}

// Builds a frame, an animation and an actor from script calls, then checks from C++ what was
// stored. The names stay valid in the later rows because the fixture's actor keeps the whole tree
// alive.
TEST_F(CollisionTables, FramesAnimationsAndActorsAreBuiltOnce)
{
    // Neither object has an owner yet. The last row of the first group hands the frame to the
    // animation and the animation to the actor, which then deletes both; without that row they
    // would leak.
    auto* frame = new Collision2D::CollisionFrame();
    auto* animation = new Collision2D::CollisionAnimation();
    Set("frame", *frame);
    Set("animation", *animation);
    // The arguments are top, left, right, bottom. The rectangle is a local, so the frame has to
    // keep a copy of its values.
    Collision2D::ZanRect rectangle(10, 0, 4, 2);
    Set("rect", rectangle);
    // AddCollisionData picks the shape from its arguments: a point and a flag make a hot spot, two
    // points with an id and a flag a segment, and a point, radius, id and flag a circle. Leaving
    // out the final flag adds nothing. With true the flipped variants are mirrored, with false
    // they equal the unflipped shape.
    ExpectRows({
        {"frame:AddCollisionData(P(1, 2), true); frame:AddCollisionData(P(0, 0), P(5, 0), '6', false);"
         " frame:AddCollisionData(P(0, 0), 3, 10, true); return 1",
         "1"},
        {"frame:AddCollisionData(P(0, 0), 3, 10); frame:AddCollisionData(); return 1", "1"},
        {"return frame:AddCollisionData(7, true)",
         "error: test:1: bad argument #1 to 'AddCollisionData' (table expected, got number)"},
        {"return frame:AddCollisionData(P(0, 0), P(1, 1), 'id', true)",
         "error: test:1: bad argument #3 to 'AddCollisionData' (number expected, got string)"},
        {"return frame:AddCollisionData(P(0, 0), {}, 1, true)",
         "error: test:1: bad argument #2 to 'AddCollisionData' (number expected, got nil)"},
        {"frame:SetBoundingRectangle(rect); frame:SetBoundingRectangle(rect, true, 1); frame:SetBoundingRectangle(7);"
         " return rect.top, rect.bottom",
         "10, 2"},
        {"rect.top = 'high'", "error: test:1: bad argument #3 to '?' (number expected, got string)"},
        {"animation:AddCollisionFrame(frame); animation:AddCollisionFrame(frame); animation:AddCollisionFrame(rect);"
         " actor:AddCollisionAnimation(animation); actor:AddCollisionAnimation(animation);"
         " actor:AddCollisionAnimation(frame); return 1",
         "1"},
    });
    // One of each kind: the incomplete call, the empty call and the calls that ended in an error
    // left no partial shape behind.
    EXPECT_EQ(frame->GetHotSpotCount(), 1u);
    EXPECT_EQ(frame->GetLineSegmentCount(), 1u);
    EXPECT_EQ(frame->GetCircleCount(), 1u);
    EXPECT_EQ(frame->GetLineSegment(0).userId, 6);
    // Flipping both ways negates each side and swaps opposite ones. From top 10, left 0, right 4,
    // bottom 2 come top -2, left -4, right 0, bottom -10.
    EXPECT_EQ(frame->GetBoundingRectangle(Collision2D::HVFlip), Collision2D::ZanRect(-2, -4, 0, -10));
    // The frame was added twice and a rectangle once, and the count is still 1. A frame listed
    // twice would be deleted twice. The assertion stops the test before further rows use a wrongly
    // built tree.
    ASSERT_EQ(animation->GetFrameCount(), 1u);
    ASSERT_EQ(actor->GetAnimationCount(), 2u);  // each added once; the actor's tree deletes them once

    // These handles refer to shapes inside the frame. lua_setglobal pops what PushToLua pushed, so
    // the thread's stack is level again before the rows run.
    frame->GetLineSegment(0).PushToLua(thread);
    lua_setglobal(thread, "shape");
    frame->GetHotSpot(0).PushToLua(thread);
    lua_setglobal(thread, "spot");
    // Reading a shape field gives a copy, so moving point A of the copy leaves the segment at (0
    // 0, 5 0). Assigning 5 to a shape field is ignored, but assigning to a field the class lacks
    // is an error. The hot spot setters differ again: a number stores the point (0 0), while a
    // call without arguments changes nothing.
    ExpectRows({
        {"return shape.lineSegmentNoFlip, shape.lineSegmentHFlip", "Segment(0 0, 5 0), Segment(0 0, 5 0)"},
        {"local s = shape.lineSegmentVFlip; s:SetPointA(P(9, 9)); return shape.lineSegmentVFlip", "Segment(0 0, 5 0)"},
        {"shape.lineSegmentHVFlip = shape.lineSegmentNoFlip; shape.lineSegmentNoFlip = 5;"
         " return shape.lineSegmentHVFlip, shape:GetUserId()",
         "Segment(0 0, 5 0), 6"},
        {"shape:SetUserId(-2); shape:SetUserId(); return string.format('%.0f', shape:GetUserId())", "'4294967294'"},
        {"shape.circleNoFlip = 1", "error: test:1: cannot assign 'circleNoFlip'"},
        {"return spot:GetHotSpotNoFlip(), spot:GetHotSpotHVFlip()", "Point2D(1 2), Point2D(-1 -2)"},
        {"spot:SetHotSpotVFlip(P(4, 4)); spot:SetHotSpotHFlip(3); spot:SetHotSpotNoFlip();"
         " return spot:GetHotSpotVFlip(), spot:GetHotSpotHFlip(), spot:GetHotSpotNoFlip()",
         "Point2D(4 4), Point2D(0 0), Point2D(1 2)"},
    });
}

// First checks a map parsed from memory, then which paths a script may load a map from. The map
// object is the same throughout, so its column count shows whether a load took effect.
TEST_F(CollisionTables, TileMapRows)
{
    auto* map = new Collision2D::TileMap();
    // Four columns and three rows of 32 units give the width 4 * 32 = 128 and the height 3 * 32 =
    // 96. Cells (1, 1) and (2, 1) use tile 0, whose first frame has image 3 and id 7; these are
    // the values the rows expect.
    const std::string text = "NC=4\nNR=3\nDIM= 32\nTILE_COUNT= 1\n\nTile number 0\nNFR= 2\nDURATIONS= 0.5 0.25\n"
                             "IMAGES=      3 4\nIDS=7 8\n\nCELL_COUNT= 2\n(1,1,0)\n(2,1,0)\n";
    ASSERT_TRUE(map->ParseInformation(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // The engine owns the map from here on, which is why the test never deletes it.
    engine.AddObject(map, 0, {0, 0});
    Set("map", *map);
    // A cell outside the map gives no value at all, so the second GetCell in a return list adds
    // nothing to the text. A cell that exists but is unused reads id 255 and image 0.
    // SetBoundingRectangle with three arguments changes nothing; with four the top becomes 96.
    ExpectRows({
        {"return map:Dimension(), map:Width(), map:Height(), map:NumberOfRows(), map:NumberOfColumns()",
         "32, 128, 96, 3, 4"},
        {"return map:GetCellUsed(1, 1), map:GetCellUsed('2', 1), map:GetCellUsed(0, 0), map:GetCellUsed(9, -1)",
         "true, true, false, false"},
        {"return map:GetCellUsed(1)", ""},
        {"return map:GetCellUsed(1, {})",
         "error: test:1: bad argument #2 to 'GetCellUsed' (number expected, got table)"},
        {"return map:GetCell(1, 1), map:GetCell(4, 0)", "Cell"},
        {"return map:GetCell(2 ^ 40, 0)", ""},
        {"local c = map:GetCell(1, 1); return c:Id(), c:MyImage(), c.isUsed, c.myTileIndex, c.MyTile",
         "7, 3, true, 0, Tile"},
        {"local c = map:GetCell(0, 0); return c:Id(), c:MyImage(), c.MyTile", "255, 0, nil"},
        {"local c = map:GetCell(0, 0); c.isUsed = 1; c.myTileIndex = 2; return c.isUsed, c.myTileIndex", "true, 2"},
        {"local c = map:GetCell(0, 0); c.myTileIndex = 'x'",
         "error: test:1: bad argument #3 to '?' (number expected, got string)"},
        {"local t = map:GetCell(1, 1).MyTile; t.isActivated = false; return t:CurrentId(), t:CurrentImage(),"
         " t.isActivated",
         "7, 3, false"},
        {"return map:GetCollidedCellId(P(40, 10), 1), map:GetCollidedCellId(P(40, 10), 0)", "7, 255"},
        {"return map:GetCollidedCellId(5, 4)", "255"},
        {"return #map:GetCollidedCellsIDWithBoundingRectangle(obj, 1), map:GetCollidedCellsIDWithHotSpots(map, 1)",
         "1"},
        {"map:SetBoundingRectangle(96, 0, 128); return map:GetBoundingRectangle().top", "0"},
        {"map:SetBoundingRectangle(96, 0, 128, 0); return map:GetBoundingRectangle().top", "96"},
        {"return map:SetBoundingRectangle(96, 0, 128, 'low')",
         "error: test:1: bad argument #4 to 'SetBoundingRectangle' (number expected, got string)"},
        {"map:SetPosition(P(10, 0)); map:SetPosition(3); map:SetZCollision(513);"
         " return map:GetCurrentBoundingRectangle().top",
         "0"},
        {"return map:ReadInformation(3)",
         "error: test:1: bad argument #1 to 'ReadInformation' (string expected, got number)"},
        // A missing file changes nothing.
        {"map:ReadInformation('no\\\\such.map'); return map:NumberOfColumns()", "4"},
    });
    // Group 513 is cut to its low 8 bits: 513 - 2 * 256 = 1.
    EXPECT_EQ(map->GetZCollision(), 1);
    // The later SetPosition(3) was ignored because a number is not a point.
    EXPECT_EQ(map->GetPosition(), Math::Vector2D(10, 0));

    // Tile maps are read from the program's resources: relative to that folder, or as its engine path with
    // or without the program's directory. A path out of it is refused even where the file exists.
    const std::string directory = PAL::GetExecutableDirectory();
    const std::string resources = directory + "/Resources/";
    // The process id keeps test processes that run at the same time from writing or removing each
    // other's files.
    const std::string stem = "zan_script_tiles_" + std::to_string(::getpid());
    // Each file gets its own column count, so NumberOfColumns tells which file was read: 2, 3 and
    // 5 for those under Resources, 7 for the one beside the program.
    const auto write = [](const std::string& path, int columns) {
        std::ofstream(path) << "NC=" << columns << "\nNR=2\nDIM= 16\nTILE_COUNT= 0\n\nCELL_COUNT= 0\n";
    };
    std::filesystem::create_directories(resources);
    write(resources + stem + "_a.map", 2);
    write(resources + stem + "_b.map", 3);
    write(resources + stem + "_c.map", 5);
    // This file exists on purpose: the refusals below must come from its place outside Resources,
    // not from a failed open. If 7 columns ever appeared, it would have been read.
    write(directory + "/" + stem + "_a.map", 7);
    SetString("relative", stem + "_a.map");
    SetString("literal", "\\resources\\" + stem + "_b.map");  // the folder's letter case does not matter
    SetString("full", resources + stem + "_c.map");
    SetString("beside", "\\" + stem + "_a.map");
    SetString("climbing", "..\\" + stem + "_a.map");
    SetString("elsewhere", directory + "/" + stem + "_a.map");
    // Row stores plain character pointers, so this string must stay alive and unchanged until
    // ExpectRows returns.
    const std::string refused = "error: test:1: bad argument #1 to 'ReadInformation' (path outside its folder)";
    // The refused paths come first and the count is then still 4, the value from the text parsed
    // above, which shows that a refusal leaves the map untouched. The accepted paths then each
    // replace the whole map.
    ExpectRows({
        {"return map:ReadInformation(beside)", refused.c_str()},
        {"return map:ReadInformation(climbing)", refused.c_str()},
        {"return map:ReadInformation(elsewhere)", refused.c_str()},
        {"return map:NumberOfColumns()", "4"},
        {"map:ReadInformation(relative); return map:NumberOfColumns(), map:Dimension()", "2, 16"},
        {"map:ReadInformation(literal); return map:NumberOfColumns()", "3"},
        {"map:ReadInformation(full); return map:NumberOfColumns()", "5"},
    });
    // ExpectRows records failures without ending the test, so this cleanup is reached even when a
    // row fails. The Resources folder itself is left in place.
    for (const char* suffix : {"_a.map", "_b.map", "_c.map"})
        std::remove((resources + stem + suffix).c_str());
    std::remove((directory + "/" + stem + "_a.map").c_str());
}

// Checks the tables made from C++ contact records, first with the script's constructor globals in
// place and then with those globals removed or broken. Array positions shift by one on the way:
// lineSegments[2] in C++ is lineSegments[3] in Lua.
TEST_F(CollisionTables, RecordTablesComeFromTheConstructorGlobals)
{
    Collision2D::LNS_C segmentContact;
    segmentContact.id = 77;
    segmentContact.numberOfIntersectedPoints = 1;
    segmentContact.contactPoint[0] = {3, 4};
    segmentContact.normal[0] = {0, 1};
    // This value is above the signed 32-bit range, so it would show up as -2 if the push treated
    // the user id as signed.
    segmentContact.userId = 0xFFFFFFFEu;
    segmentContact.myLineSegmentUserId[0] = 6;
    Collision2D::DGEO_C spriteContact;
    spriteContact.lineSegments[2].id = 9;
    Collision2D::TMAP_C tileContact;
    tileContact.newEntries[0].cellX = 5;
    tileContact.newEntries[0].position = {1, 2};
    Collision2D::TMAP_C crowdedContact;  // more entries than a script's stack takes at once
    crowdedContact.staticEntries.resize(9000);
    crowdedContact.staticEntries[8999].cellY = 3;
    Collision2D::BRECT_C rectangleContact;
    rectangleContact.rectangleIntersection = Collision2D::ZanRect(4, 1, 2, 3);

    // The level that each push is measured against. Eval restores the thread's height, so the
    // number still holds after the rows in between.
    const int height = lua_gettop(thread);
    // Checks that a push returned the index of its table and left nothing else on the stack.
    // Storing the table as a global pops it, so the next call starts from the same height.
    const auto expectOne = [&](int index, const char* name) {
        EXPECT_EQ(index, height + 1) << name;
        EXPECT_EQ(lua_gettop(thread), height + 1) << name;  // exactly the record's table
        lua_setglobal(thread, name);
    };
    expectOne(Collision2D::PushLNS_C(thread, &segmentContact), "lns");
    expectOne(Collision2D::PushDGEO_C(thread, &spriteContact), "dgeo");
    expectOne(Collision2D::PushTMAP_C(thread, &tileContact), "tmap");
    expectOne(Collision2D::PushBRECT_C(thread, &rectangleContact), "brect");
    expectOne(Collision2D::PushTMAP_C(thread, &crowdedContact), "crowded");
    // A null record gives -1 and pushes nothing, which the height check below confirms. A caller
    // must test for -1 before using the result as an index.
    EXPECT_EQ(Collision2D::PushCIR_C(thread, nullptr), -1);
    EXPECT_EQ(Collision2D::PushTMAP_DATA(thread, nullptr), -1);
    EXPECT_EQ(lua_gettop(thread), height);
    // Fixed arrays arrive at full length even when partly used: one contact was set, yet
    // contactPoint has 4 entries and the unused normals are zero vectors. The tile entries number
    // 20 by default, while the crowded record keeps all 9000, with C++ entry 8999 at Lua index
    // 9000.
    ExpectRows({
        {"return lns.id, lns.numberOfIntersectedPoints, string.format('%.0f', lns.userId), #lns.contactPoint, "
         "lns.contactPoint[1],"
         " lns.normal[1], lns.normal[4], lns.myLineSegmentUserId[1], #lns.myCircleUserId",
         "77, 1, '4294967294', 4, Point2D(3 4), Vector2D(0 1), Vector2D(0 0), 6, 4"},
        {"return #dgeo.lineSegments, dgeo.lineSegments[3].id, dgeo.currentLineSegmentsNumber, #dgeo.circles",
         "5, 9, 0, 5"},
        {"return #tmap.newEntries, tmap.newEntries[1].cellX, tmap.newEntries[1].position, #tmap.staticEntries,"
         " tmap.buffer_NewIds",
         "20, 5, Point2D(1 2), 20, 20"},
        {"return #crowded.staticEntries, crowded.staticEntries[9000].cellY", "9000, 3"},
        {"local r = brect.rectangleIntersection; return r.top, r.left, r.right, r.bottom, brect.contactPosition",
         "4, 1, 2, 3, Point2D(0 0)"},
    });

    // Without the prelude's globals the records are plain tables, and the stack stays balanced.
    ExpectRows({{"CreateLNS_C = nil; CreateArrayTable = 5; CreatePoint = function() error('no') end;"
                 " CreateDGEO_C = function() return 1 end; CreateArrayTableVar = nil; return 1",
                 "1"}});
    // Each global now fails in its own way: one is missing, one is a number, one raises an error
    // and one returns something that is not a table. The push must still leave exactly one table,
    // and the nested points must still carry their class name.
    expectOne(Collision2D::PushDGEO_C(thread, &spriteContact), "dgeo");
    expectOne(Collision2D::PushLNS_C(thread, &segmentContact), "lns");
    ExpectRows({
        {"return #dgeo.lineSegments, dgeo.lineSegments[3].id, dgeo.lineSegments[3].contactPoint[4].className",
         "5, 9, 'Point2D'"},
        {"return lns.id, lns.contactPoint[1].X, lns.myLineSegmentUserId[1]", "77, 3, 6"},
    });
}

// The engine's Clear and the release of the actors delete what scripts may still hold: every later call is a
// clean error (the test build runs under AddressSanitizer, which would report any use of freed memory).
TEST_F(CollisionTables, ObjectsHeldAcrossClearFailCleanly)
{
    // The frame and its circle belong to the actor, not to the engine, so these two handles stay
    // valid through Clear and die only with the actor.
    actor->FindFrame(0, 0)->PushToLua(thread);
    lua_setglobal(thread, "frame");
    actor->FindFrame(0, 0)->GetCircle(0).PushToLua(thread);
    lua_setglobal(thread, "shape");
    auto* map = new Collision2D::TileMap();
    engine.AddObject(map, 0, {0, 0});
    Set("map", *map);
    // Keeps an actor's circle that was reached through the engine. The global held outlives this
    // chunk and is used again after the actor is gone.
    ExpectRows({{"held = engine:GetDynamicObjectCircles(id)[1]; return held:GetUserId()", "10"}});

    // Deletes the objects, static shapes, tile map and layer. The engine itself lives on, so its
    // own call still works and returns nothing, as layer 0 no longer exists.
    engine.Clear();
    ExpectRows({
        {"return obj:GetCanCollid(1)", "error: test:1: calling 'GetCanCollid' on a destroyed DynamicObject object"},
        {"return circle:GetId()", "error: test:1: calling 'GetId' on a destroyed StaticCollisionCircle object"},
        {"return segment.lineSegment",
         "error: test:1: calling 'lineSegment' on a destroyed StaticCollisionLineSegment object"},
        {"return layer:GetCirclesNumber()",
         "error: test:1: calling 'GetCirclesNumber' on a destroyed CollisionLayer object"},
        {"return map:Width()", "error: test:1: calling 'Width' on a destroyed CollisionTileMap object"},
        {"return engine:GetStaticCircles(0)", ""},
    });

    // Released after Clear, so no engine object is left that uses its frames. Now the handles to
    // the frame, its circle and the actor itself must report destruction, and so must held,
    // although it came from the engine.
    actor.reset();
    ExpectRows({
        {"return frame:AddCollisionData(P(1, 1), true)",
         "error: test:1: calling 'AddCollisionData' on a destroyed CollisionFrame object"},
        {"return held:GetUserId()", "error: test:1: calling 'GetUserId' on a destroyed DynamicCollisionCircle object"},
        {"return shape.circleNoFlip",
         "error: test:1: calling 'circleNoFlip' on a destroyed DynamicCollisionCircle object"},
        {"return actor:AddCollisionAnimation()",
         "error: test:1: calling 'AddCollisionAnimation' on a destroyed CollisionActor object"},
    });
}

}  // namespace
