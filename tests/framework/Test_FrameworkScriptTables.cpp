// What the rows of the "Layer", "Viewport", "Camera", "Text" and "SpriteAnimation" tables do: each case runs
// Lua text on a script's thread and compares its results, described as text.

#include "ScriptFixture.h"

#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "engine/Engine_SpriteAnimation.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "framework/Zantra_Text.h"
#include "framework/Zantra_Viewport.h"
#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "platform/PAL_Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using FrameworkTest::ScriptGameFixture;

using Case = FrameworkTest::ScriptCase;

// Runs Lua snippets against live framework objects, compares the text of what they return or raise
// with expected strings, then checks from C++ that the objects themselves changed. A test
// publishes its objects as Lua globals through Global, hands a table of rows to Run, and uses Eval
// for snippets whose result depends on run-time values or on steps taken in between. Rows of one
// table share the same objects and run in order, so a row may expect a value left by an earlier
// one, and moving or inserting rows can change later results. Tests on FrameworkScriptTables run
// with a game, whose collision engine Shapes looks into; those on GamelessScriptTables run without
// one.
class FrameworkScriptTables : public ScriptGameFixture {
protected:
    // Finds the engine's shapes by the layer's collision id, so a test can count what a script
    // added without going through Lua. The id must belong to a registered collision layer, which
    // is why the caller asserts HasCollisionLayer first.
    Collision2D::CollisionLayer& Shapes(const Zantra::Layer& layer)
    {
        Collision2D::CollisionLayer* shapes = game->GetCollisionEngine()->GetLayer(layer.GetCollisionId());
        EXPECT_NE(shapes, nullptr);
        return *shapes;
    }
};

// The setters follow two rules: a call with a missing argument, or with a plain number where a
// colour belongs, changes nothing, while an argument of an unusable type raises an error.
TEST_F(FrameworkScriptTables, LayerPoseNameAndColours)
{
    Zantra::Layer* layer = Global("layer", new Zantra::Layer(2.0f));
    layer->SetIndex(4);
    // SetScale(2) lacks its second number and leaves 1 1, while '3' is accepted as the number 3.
    // The two visibility switches act as one: setting either is read back through the other. A
    // colour needs all four fields, so the table without A and the colour fresh from CreateColor
    // are refused, and the last row still reads 1 0.5 0 0.25 from before those failures.
    const Case rows[] = {
        {"layer:SetName('play'); return layer:GetName()", "'play'"},
        {"layer:SetZOrder(-3.5); return layer:GetZOrder()", "-3.5"},
        {"layer:SetScale(2); return layer:GetScale()", "Vector2D(1 1)"},
        {"layer:SetScale(2, '3'); return layer:GetScale()", "Vector2D(2 3)"},
        {"layer:SetScale(2, {})", "error: number expected, got table"},
        {"layer:SetRotation(90); return layer:GetRotation()", "90"},
        {"return layer:GetIndex(), layer:GetGameObjectsCount()", "4, 0"},
        {"return layer:GetVisibleCollisionData(), layer:GetVisibleLayerPartition()", "false, false"},
        {"layer:SetVisibleLayerPartition(1); return layer:GetVisibleCollisionData()", "true"},
        {"layer:SetVisibleCollisionData(nil); return layer:GetVisibleLayerPartition()", "false"},
        {"return layer:GetCollisionDataColor(), layer:GetLayerPartitionColor()", "Color(0 0 0 1), Color(0 0 0 1)"},
        {"layer:SetCollisionDataColor({R = 1, G = 0.5, B = 0, A = 0.25}); return layer:GetCollisionDataColor()",
         "Color(1 0.5 0 0.25)"},
        {"layer:SetCollisionDataColor(7); return layer:GetCollisionDataColor()", "Color(1 0.5 0 0.25)"},
        {"layer:SetCollisionDataColor({R = 1, G = 1, B = 1})", "error: bad argument #1"},
        {"layer:SetLayerPartitionColor(CreateColor()); return layer:GetLayerPartitionColor()", "error: number"},
        {"local c = CreateColor(); c.R, c.G, c.B, c.A = 0, 0, 1, 1; layer:SetLayerPartitionColor(c);"
         "return layer:GetLayerPartitionColor(), layer:GetCollisionDataColor()",
         "Color(0 0 1 1), Color(1 0.5 0 0.25)"},
    };
    Run(rows);
    EXPECT_FLOAT_EQ(layer->GetZOrder(), -3.5f);
    // The 3 reached the layer from the string '3', and the later call with a table as its second
    // argument raised without disturbing it.
    EXPECT_FLOAT_EQ(layer->GetScaleY(), 3.0f);
    EXPECT_EQ(layer->GetName(), Core::String("play"));
    // Either result passes, so this only checks that the call raises no error and returns no other
    // kind of value.
    const std::string collision = Eval("return layer:GetLayerCollision()");
    EXPECT_TRUE(collision == "nil" || collision == "CollisionLayer") << collision;
    // The id is known only at run time, so it cannot stand in the table of constant strings above.
    EXPECT_EQ(Eval("return layer:GetCollisionId()"), std::to_string(layer->GetCollisionId()));
}

// Adding and removing are both deferred to Layer::Update: the rows before the first update see a
// count of 0 even after a valid add, and a removed object is not yet destroyed until the second
// update.
TEST_F(FrameworkScriptTables, LayerObjectsJoinAtTheNextUpdateAndNetworkedOnesAreRefusedOutsideANetworkGame)
{
    Zantra::Layer* layer = Global("layer", new Zantra::Layer(0.0f));
    Zantra::GameObject* crate = Global("crate", new Zantra::GameObject());
    Global("ghost", new Zantra::GameObject());
    Global("view", new Zantra::Viewport());
    // A viewport is an object of the wrong class and raises, while 5 and nil are ignored. The
    // ghost is added with true as second argument, which marks it as networked; the call raises
    // nothing, and the refusal shows only in the count after the update.
    const Case before[] = {
        {"layer:AddGameObject(crate); layer:AddGameObject(ghost, true); return layer:GetGameObjectsCount()", "0"},
        {"layer:AddGameObject(view)", "error: object of another class"},
        {"layer:AddGameObject(5); return #layer:GetGameObjects()", "0"},
        {"layer:AddGameObject(nil); layer:RemoveGameObject(nil); return layer:AddNetworkGameObject('Crate')", ""},
        {"layer:AddNetworkGameObject({})", "error: string expected, got table"},
    };
    Run(before);
    // Takes in the waiting crate. The count of 1 that follows proves that the ghost was not
    // waiting beside it.
    layer->Update(0.0f);
    // The objects are matched by GetID, so the row does not rely on two handles to one object
    // comparing equal.
    const Case after[] = {
        {"return layer:GetGameObjectsCount(), #layer:GetGameObjects()", "1, 1"},
        {"return layer:GetGameObjects()[1] == nil, layer:GetGameObjects()[1]:GetID() == crate:GetID()", "false, true"},
        {"layer:RemoveGameObject(crate); return crate:IsDestroyed()", "false"},
    };
    Run(after);
    layer->Update(0.0f);
    EXPECT_TRUE(crate->IsDestroyed());
    EXPECT_EQ(Eval("return layer:GetGameObjectsCount()"), "0");
}

// Follows shapes from script calls and from files into the engine's collision layer, counting them
// after each group of calls.
TEST_F(FrameworkScriptTables, LayerCollisionDataFromScripts)
{
    Zantra::Layer* layer = Global("layer", new Zantra::Layer(0.0f));
    ASSERT_TRUE(layer->HasCollisionLayer());
    Collision2D::CollisionLayer& shapes = Shapes(*layer);
    // The counts taken before any script runs serve twice: the later checks are relative to them,
    // and each is also the index at which the first added shape of its kind is found.
    const int circles = shapes.GetCirclesNumber(), segments = shapes.GetLineSegmentsNumber();
    // The second argument picks the shape: a number is a radius and adds a circle, a point table
    // adds a line segment. Only the first two rows add anything; the others lack arguments, pass a
    // plain number as the point, or raise an error. The fourth argument is the user id, which is 0
    // when left out and may not be negative. The fraction of 257.9 is dropped before the low byte
    // is taken.
    const Case rows[] = {
        {"return layer:AddCollisionData({X = 10, Y = 20}, 5, 257.9, 3)", ""},
        {"layer:AddCollisionData({X = 0, Y = 0}, {X = 100, Y = '50'}, 2)", ""},
        {"layer:AddCollisionData({X = 0, Y = 0}, 5)", ""},
        {"layer:AddCollisionData(5, 5, 5, 5)", ""},
        {"layer:AddCollisionData({X = 0}, 5, 1)", "error: bad argument #1"},
        {"layer:AddCollisionData({X = 0, Y = 0}, {Y = 1}, 1)", "error: bad argument #2"},
        {"layer:AddCollisionData({X = 0, Y = 0}, 5, 1, -1)", "error: out of range"},
        {"layer:AddCollisionData({X = 0, Y = 0}, 'r', 1)", "error: number expected, got string"},
        {"layer:SetCollisionProperties({X = -50, Y = 10}, 640, 480)", ""},
        {"layer:SetCollisionProperties({X = 0, Y = 0}, 640)", ""},
        {"layer:SetCollisionProperties({X = 0, Y = 0}, 640, {})", "error: number expected, got table"},
    };
    Run(rows);
    // These stop the test on failure, because the lookups below use the old counts as indexes and
    // need the new shapes to be there.
    ASSERT_EQ(shapes.GetCirclesNumber(), circles + 1);
    ASSERT_EQ(shapes.GetLineSegmentsNumber(), segments + 1);
    const Collision2D::StaticCollisionCircle* circle = shapes.GetStaticCircle(circles);
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->GetShape()->GetCenter().y, 20.0f);
    EXPECT_FLOAT_EQ(circle->GetShape()->GetRadius(), 5.0f);
    EXPECT_EQ(circle->GetZCollision(), 1);  // 257 keeps its low byte
    EXPECT_EQ(circle->GetUserId(), 3u);
    const Collision2D::StaticCollisionLineSegment* segment = shapes.GetStaticLineSegment(segments);
    ASSERT_NE(segment, nullptr);
    EXPECT_FLOAT_EQ(segment->GetShape()->GetPointB().y, 50.0f);
    EXPECT_EQ(segment->GetUserId(), 0u);
    EXPECT_EQ(shapes.GetGrid().GetCellSize(), 100.0f);
    // With cells of 100, a width of 640 spans 6.4 cells, so 7 columns cover it. The two later
    // SetCollisionProperties calls, one without a height and one with a table, left this grid in
    // place.
    EXPECT_EQ(shapes.GetGrid().GetColumns(), 7);
    EXPECT_FLOAT_EQ(shapes.GetGrid().GetOrigin().x, -50.0f);

    EXPECT_EQ(Eval("layer:SetVisibleCollisionData(true); layer:SetVisibleCollisionData(true)"), "");
    // One display each for the circle and the segment added above; switching the display on a
    // second time must not add them again and give 4.
    EXPECT_EQ(layer->GetCollisionDisplayCount(), 2u);

    // Collision-layer files are read from their folder only (the full path game:GetDirectory() gives, or the
    // name in the folder); the same file named from outside the folder is refused.
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources/Layers Collisions/";
    // The process id keeps test processes running at the same time from writing the same file.
    const std::string name = "script_layer_" + std::to_string(::getpid()) + ".txt";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before a script reads it.
    std::ofstream(folder + name) << "Segments 1\n0,0,10,0,1,7\nCircles 0\n";
    files.push_back(folder + name);
    const std::string full = std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Layers Collisions\\" + name;
    // Passed as a global and not pasted into the snippet, where Lua would take its backslashes for
    // escape sequences.
    lua_pushlstring(thread, full.data(), full.size());
    lua_setglobal(thread, "full");
    EXPECT_EQ(Eval("layer:ReadInformation_StaticCollision(full)"), "");
    // One segment from the rows and one from the file.
    EXPECT_EQ(shapes.GetLineSegmentsNumber(), segments + 2);
    EXPECT_EQ(Eval("layer:ReadInformation_StaticCollision('" + name + "')"), "");
    EXPECT_EQ(Eval("layer:ReadInformation_StaticCollision('" + folder + name + "')"), "");
    // The bare name and the path with forward slashes each read the file again. Reading appends to
    // the shapes already present, so the same segment is counted once per call.
    EXPECT_EQ(shapes.GetLineSegmentsNumber(), segments + 4);
    // The first three lead back to the same file but step through "..", so the refusal depends on
    // the form of the path and not on where it ends. In the last, Lua reads the backslash and 0 as
    // a zero byte, followed by an x.
    for (const std::string& outside : {folder + "../Layers Collisions/" + name, "../Layers Collisions/" + name,
                                       "/Resources/Layers Collisions/../Layers Collisions/" + name, name + "\\0x"})
        EXPECT_TRUE(ScriptTest::Contains(Eval("layer:ReadInformation_StaticCollision('" + outside + "')"),
                                         "path outside its folder"))
            << outside;
    // The refused calls added no shape.
    EXPECT_EQ(shapes.GetLineSegmentsNumber(), segments + 4);
    EXPECT_TRUE(ScriptTest::Contains(Eval("layer:ReadInformation_StaticCollision(7)"), "string expected"));
}

// Texts load their font and viewports their background, so these run without a game.
class GamelessScriptTables : public FrameworkScriptTables {
protected:
    [[nodiscard]] bool WithGame() const override { return false; }
};

// Numbers lose their fraction towards zero, negative sizes become 0, and values that do not fit an
// integer raise instead of wrapping.
TEST_F(GamelessScriptTables, ViewportRectangleColourAndCamera)
{
    Zantra::Viewport* view = Global("view", new Zantra::Viewport(0, 0, 800, 600));
    Zantra::Camera* camera = Global("cam", new Zantra::Camera());
    // A game object that is not a camera, for the row that expects SetCamera to refuse another
    // class.
    Global("crate", new Zantra::GameObject());
    // Set with three numbers is ignored, whereas with -5 as the width it stores 0. A position of
    // 1.9, -1.9 becomes 1, -1, and -8.5 becomes -8. 2^31 is one more than the largest 32-bit
    // signed integer, so it is out of range. SetPosition takes two numbers or a point table; a
    // lone 9 or no argument leaves 5, 6, but a table without Y raises.
    const Case rows[] = {
        {"return view:GetWidth(), view:GetHeight(), view:Get()", "800, 600, 0, 0, 800, 600"},
        {"view:Set(1, 2, 3); return view:Get()", "0, 0, 800, 600"},
        {"view:Set(10, 20, -5, 30); return view:Get()", "10, 20, 0, 30"},
        {"view:Set(10, 20, 30, 'x')", "error: bad argument #4"},
        {"view:Set(1, 2, 3, 2^31)", "error: integer out of range"},
        {"view:SetWidth(-3); view:SetHeight('40'); return view:GetWidth(), view:GetHeight()", "0, 40"},
        {"view:SetPosition(1.9, -1.9); return view:GetPositionX(), view:GetPositionY()", "1, -1"},
        {"view:SetPosition({X = 5.5, Y = 6}); return view:GetPosition()", "Point2D(5 6)"},
        {"view:SetPosition(9); view:SetPosition(); return view:GetPosition()", "Point2D(5 6)"},
        {"view:SetPosition({X = 1})", "error: bad argument #1"},
        {"view:SetPositionX('7'); view:SetPositionY(-8.5); return view:GetPosition()", "Point2D(7 -8)"},
        {"view:SetPositionX(0/0)", "error: bad argument #1 to 'SetPositionX' (finite number expected, got nan)"},
        {"view:SetPositionY(2^31)", "error: integer out of range"},
        {"return view:GetClearColor()", "Color(0 0 0 1)"},
        {"view:SetClearColor({R = 0.5, G = 0.25, B = 1, A = 1}); view:SetClearColor('red');"
         "return view:GetClearColor()",
         "Color(0.5 0.25 1 1)"},
        {"view:SetClearColor({R = 1, G = 1, B = 1, A = 'x'})", "error: bad argument #1"},
        {"return view:GetCamera()", ""},
        {"view:SetCamera(crate)", "error: object of another class"},
        {"view:SetCamera(5); view:SetCamera(nil); return view:GetCamera()", ""},
        {"view:SetCamera(cam); return view:GetCamera(), view:GetCamera():GetFOV()", "Camera, 45"},
        {"view:SetName('main'); return view:GetName(), view:GetBackground()", "'main', ''"},
        {"view:SetBackground('a\\0b')", "error: path outside its folder"},
        {"view:SetBackground('../a.png')", "error: path outside its folder"},
        {"view:SetBackground({})", "error: string expected, got table"},
    };
    Run(rows);
    EXPECT_EQ(view->GetCamera(), camera);
    // Left by SetPositionX('7'); the later call with 0/0 raised before changing it.
    EXPECT_EQ(view->GetX(), 7);
}

TEST_F(GamelessScriptTables, ViewportRefusesADestroyedCamera)
{
    Global("view", new Zantra::Viewport());
    Core::Ptr<Zantra::Camera> camera(new Zantra::Camera());
    // Pushed by hand, with the counted reference held in this function, so that the test can
    // destroy the camera while Lua still has a handle to it.
    camera->PushToLua(thread);
    lua_setglobal(thread, "cam");
    // Drops that reference. The global "cam" does not keep the camera alive and from here on
    // refers to a destroyed object.
    camera = nullptr;
    EXPECT_TRUE(ScriptTest::Contains(Eval("view:SetCamera(cam)"), "destroyed"));
    EXPECT_EQ(Eval("return view:GetCamera()"), "");
}

// Besides the camera's own rows, this covers rows it shares with other game objects, such as the
// name and position, and the rule that one camera at a time is the active listener.
TEST_F(GamelessScriptTables, CameraRowsAndTheFamilyRowsItCarries)
{
    Zantra::Camera* camera = Global("cam", new Zantra::Camera(30.0f));
    Zantra::Camera* second = Global("second", new Zantra::Camera());
    // Gives the listener rows a known start: "cam" is active until the script makes "second"
    // active, which takes the role from "cam" without a separate call.
    camera->MakeActiveListener();
    const Case rows[] = {
        {"return cam:GetFOV()", "30"},
        {"cam:SetFOV(); return cam:GetFOV()", "30"},
        {"cam:SetFOV('60'); return cam:GetFOV()", "60"},
        {"cam:SetFOV({})", "error: number expected, got table"},
        {"return cam:IsActiveListener(), second:IsActiveListener()", "true, false"},
        {"second:MakeActiveListener(); return cam:IsActiveListener(), second:IsActiveListener()", "false, true"},
        {"cam:SetPositionX(12); cam:SetName('stage'); return cam:GetPositionX(), cam:GetName()", "12, 'stage'"},
        {"return cam:GetCollidedTileMap()", ""},
        {"cam:UpdateFromKeyboard(); return cam:GetFOV()", "60"},
    };
    Run(rows);
    EXPECT_FLOAT_EQ(camera->GetFOV(), 60.0f);
    EXPECT_EQ(Zantra::Camera::GetActiveListener(), second);
}

// An omitted argument and an explicit nil differ: SetHUDObject() keeps true, while
// SetHUDObject(nil) sets false. SetText accepts a number and stores its text, so 12 reads back as
// '12'.
TEST_F(GamelessScriptTables, TextRows)
{
    Zantra::Text* text = Global("text", new Zantra::Text(Core::String("HP 3"), Core::String()));
    const Case rows[] = {
        {"return text:GetText(), text:IsHUDObject()", "'HP 3', false"},
        {"text:SetText(); return text:GetText()", "'HP 3'"},
        {"text:SetText('HP 2'); return text:GetText()", "'HP 2'"},
        {"text:SetText(12); return text:GetText()", "'12'"},
        {"text:SetText({})", "error: string expected, got table"},
        {"text:SetHUDObject(1); return text:IsHUDObject()", "true"},
        {"text:SetHUDObject(); return text:IsHUDObject()", "true"},
        {"text:SetHUDObject(nil); return text:IsHUDObject()", "false"},
        {"text:SetOpacity(0.5); return text:GetOpacity()", "0.5"},
    };
    Run(rows);
    EXPECT_EQ(text->GetText(), Core::String("12"));
}

// Clones made by a script have no C++ owner at first, so this checks which handles and containers
// keep them alive across garbage collection.
TEST_F(GamelessScriptTables, CloneGivesAnUnplacedCopyThatLivesWhileTheScriptOrALayerHoldsIt)
{
    Global("text", new Zantra::Text(Core::String("coin"), Core::String()));
    Global("cam", new Zantra::Camera(50.0f));
    Zantra::Layer* layer = Global("layer", new Zantra::Layer(0.0f));
    const Case rows[] = {
        {"copy = text:Clone(); return copy, copy:GetText(), copy:GetID() ~= text:GetID()", "Text, 'coin', true"},
        {"copy:SetText('gem'); return text:GetText(), copy:GetText()", "'coin', 'gem'"},
        {"camCopy = cam:Clone(); return camCopy, camCopy:GetFOV(), camCopy:IsActiveListener()", "Camera, 50, false"},
        {"collectgarbage(); return copy:GetText(), camCopy:GetFOV()", "'gem', 50"},
        // A handle that is not the one "Clone" gave does not keep the copy: once the script drops the copy, the
        // collector frees it and the other handle reports it destroyed.
        {"cam:Mount(camCopy); weak = cam:GetMount(0); camCopy = nil; collectgarbage(); collectgarbage(); "
         "return weak:GetName()",
         "error: destroyed"},
    };
    Run(rows);
    // The freed copy also left the mount list of the camera it was mounted on, so no stale entry
    // remains.
    EXPECT_EQ(Eval("return cam:GetMountsCount()"), "0");
    // The collection runs while the first copy is still waiting to join the layer and the script
    // has already replaced its handle. The layer must therefore hold an object from the moment it
    // is added, not only from the next update.
    EXPECT_EQ(Eval("layer:AddGameObject(copy); copy = text:Clone(); collectgarbage(); return copy:GetText()"),
              "'coin'");
    layer->Update(0.0f);
    EXPECT_EQ(Eval("copy = nil; collectgarbage(); collectgarbage(); return layer:GetGameObjects()[1]:GetText()"),
              "'gem'");  // the layer keeps the copy it took
}

// A text carrying a script of its own, as scripted game objects do; its copy gets a new script that has not
// run yet.
class ScriptedText : public Zantra::Text {
public:
    ScriptedText() : Text(Core::String("source"), Core::String()), script(LuaScript::Create()) {}
    // Creates a new script instead of copying the pointer; a shared script would give both texts
    // the same globals, including "self" and the run counter.
    ScriptedText(const ScriptedText& source) : Text(source), script(LuaScript::Create()) {}
    ScriptedText& operator=(const ScriptedText&) = delete;
    // Without this override a clone would be a plain Text with no script, and the cast to
    // ScriptedText in the test below would give null.
    ScriptedText* Clone() const override { return new ScriptedText(*this); }
    // Lets code that knows only the base class reach the script.
    Core::Object* GetScript() override { return script.Get(); }

    // The string the script function Describe returns; "-" when the call fails.
    std::string Describe()
    {
        // Asks for no arguments and one result, which a successful call leaves on top of the
        // script thread's stack.
        if (!script->Call("Describe", 0, 1))
            return "-";
        const char* text = lua_tostring(script->GetThread(), -1);
        // Copied before the pop, since Lua may free the string once it is off the stack. A result
        // that is neither a string nor a number gives a null pointer and so also "-".
        const std::string result = text != nullptr ? text : "-";
        lua_pop(script->GetThread(), 1);
        return result;
    }

    Core::Ptr<LuaScript> script;
};

// Checks that a copy gets a separate script, started from the source's bytecode, in which "self"
// is the copy.
TEST_F(GamelessScriptTables, CloneStartsTheCopysScriptFromTheSourcesBytecodeWithItsOwnSelf)
{
    auto* text = Global("text", new ScriptedText());
    const std::string path = ::testing::TempDir() + "script_clone_" + std::to_string(::getpid()) + ".lua";
    // "runs" counts how often the main chunk ran in one set of globals: it starts as nil and
    // becomes 1. Running the chunk again with the same globals would make Describe report 2, so
    // "copy 1" and "source 1" together show one run each in separate globals.
    std::ofstream(path) << "runs = (runs or 0) + 1\nfunction Describe() return self:GetText() .. ' ' .. runs end\n";
    files.push_back(path);
    text->script->SetGlobalObject("self", *text);
    text->script->Run(path.c_str());
    // Cloning is only worth checking if the source script loaded and is running.
    ASSERT_FALSE(text->script->IsNotRunning());

    // The new text lets Describe show which object its "self" is, because both would otherwise
    // answer "source".
    EXPECT_EQ(Eval("copy = text:Clone(); copy:SetText('copy'); return copy"), "Text");
    lua_getglobal(thread, "copy");
    // Fetches the C++ object behind the Lua global. The global stays set, so the copy remains
    // alive for the checks after the pop.
    auto* copy = dynamic_cast<ScriptedText*>(Core::ResolveAnyObject(thread, -1));
    lua_pop(thread, 1);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->script, text->script);
    EXPECT_FALSE(copy->script->IsNotRunning());
    EXPECT_EQ(copy->script->GetBytecode(), text->script->GetBytecode());
    // The copy's script has no file of its own, since it was started from bytecode and not from
    // the path.
    EXPECT_TRUE(copy->script->GetPath().empty());
    EXPECT_EQ(copy->Describe(), "copy 1");
    EXPECT_EQ(text->Describe(), "source 1");
}

// Covers how frame sizes are derived from the sheet and how frame numbers from scripts are
// converted and bounded.
TEST_F(GamelessScriptTables, SpriteAnimationRows)
{
    Zantra::SpriteAnimation* animation =
        Global("anim", new Zantra::SpriteAnimation(Sheet(100, 64), 3, 2, {0.25f, 0.5f, 1.0f, 0.125f}));
    // Frame 2.9 is read as frame 2, with a delay of 1. Frames 4 and -1 do not exist and give a
    // delay of 0, while 1e100 cannot be converted to a frame number and raises. A getter or setter
    // called without its argument does nothing.
    const Case rows[] = {
        {"return anim:GetFrameWidth(), anim:GetFrameHeight(), anim:GetFramesCount()", "33, 32, 4"},
        {"return anim:GetFrameDelay(0), anim:GetFrameDelay('1'), anim:GetFrameDelay(2.9)", "0.25, 0.5, 1"},
        {"return anim:GetFrameDelay(4), anim:GetFrameDelay(-1)", "0, 0"},
        {"return anim:GetFrameDelay()", ""},
        {"return anim:GetFrameDelay({})", "error: number expected, got table"},
        {"return anim:GetFrameDelay(1e100)", "error: out of range"},
        {"anim:SetName('walk'); return anim:GetName()", "'walk'"},
        {"return anim:GetLoopStartingFrame(), anim:GetLoopEndingFrame()", "0, 3"},
        {"anim:SetLoopStartingFrame(1.9); anim:SetLoopEndingFrame('2'); anim:SetLoopEndingFrame();"
         "return anim:GetLoopStartingFrame(), anim:GetLoopEndingFrame()",
         "1, 2"},
        {"anim:SetLoopStartingFrame('x')", "error: number expected, got string"},
    };
    Run(rows);
    // The setters act on the engine animation that the framework object wraps, so the values are
    // checked there too.
    EXPECT_EQ(animation->GetAnimation()->GetName(), Core::String("walk"));
    EXPECT_EQ(animation->GetAnimation()->GetLoopStartingFrame(), 1);
}

}  // namespace
