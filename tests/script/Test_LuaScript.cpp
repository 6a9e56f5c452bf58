/*
 * Runs the Lua script object through compiling, sharing by path, calls between scripts, value
 * conversion, sandbox limits and shutdown. A small engine world comes first: a scripted object, a
 * class derived from it and a value class, each bound to Lua through static tables. The tests then
 * write short Lua sources to disk, run them, and often check results through Eval, whose one-line
 * text quotes strings and separates values with commas. Handles to objects reach Lua as globals,
 * "self" for an attached object and others set by a test. Many tests also compare stack heights,
 * since a value left behind would shift later calls on the same thread.
 */
#include "ScriptTestSupport.h"

#include "core/Core_Ptr.h"
#include "core/Core_ScriptBinding.h"
#include "input/Internal_Keyboard.h"
#include "platform/PAL_Paths.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

using ScriptTest::Contains;
using ScriptTest::Eval;

// An engine object that carries a script, as game objects do, with a few methods and properties.
class ScriptedThing : public Core::Object {
public:
    // The class name given here selects the tables a script sees on the handle, and it is the name
    // that getmetatable and the error messages show.
    int PushToLua(lua_State* state) override { return Core::PushHandle(state, this, "ScriptedThing"); }
    Core::Object* GetScript() override { return script.Get(); }

    // The attachment pattern of scripted objects: a file already compiled by another script runs as a copy.
    void Attach(const std::string& path)
    {
        // The new script replaces the one held before, and "self" is set before anything runs so
        // that top-level code in the file can already use it.
        script = LuaScript::Create();
        script->SetGlobalObject("self", *this);
        // The lookup succeeds only while a script that ran this file itself is alive. The first
        // object to attach therefore compiles the file, and the next one copies from it without
        // reading the disk.
        if (LuaScript* compiled = LuaScript::FindByPath(Core::String(path)))
            script->RunCopy(*compiled);
        else
            script->Run(path.c_str());
    }

    // Owning reference, null until Attach. Clearing it lets the script go, at once or when its
    // running call returns.
    Core::Ptr<LuaScript> script;
    float speed = 1.5f;
    bool alive = true;
    int32_t count = 3;
    // Not in the property table, so scripts reach it only through GetValue.
    int value = 0;
};

// The script is looked up at each call, so a handle follows whatever script the object holds now.
// The pointer is null for an object never attached, and the call then yields no results.
int ObjectFunction(lua_State* state, ScriptedThing& thing)
{
    return LuaScript::ObjectFunction(state, thing.script.Get());
}

// The returned number tells Lua how many pushed values are results.
int GetValue(lua_State* state, ScriptedThing& thing)
{
    lua_pushinteger(state, thing.value);
    return 1;
}

// Ends the object's script while that script may be running.
int DropScript(lua_State*, ScriptedThing& thing)
{
    // This drops only the object's own reference. A call in progress still needs the script's
    // thread, so whoever is running it must hold it until the call returns.
    thing.script = nullptr;
    return 0;
}

// The template wraps each typed function as a Lua function. A wrong or destroyed self ends in a
// Lua error naming the row, so the bodies above can take a plain reference.
const Core::ScriptMethodRow thingMethods[] = {
    {"ObjectFunction", Core::ScriptMethod<ScriptedThing, ObjectFunction>},
    {"GetValue", Core::ScriptMethod<ScriptedThing, GetValue>},
    {"DropScript", Core::ScriptMethod<ScriptedThing, DropScript>},
};
// Must stay above specialMethodTable, which takes this table as its base: objects at namespace
// scope in one file are initialised from top to bottom.
const Core::ScriptTable thingMethodTable(Core::ScriptTableKind::Methods, "ScriptedThing",
                                         Core::ScriptClassOf<ScriptedThing>(), thingMethods);

// A derived class whose table carries the base table's rows and replaces one of them.
class SpecialThing : public ScriptedThing {
public:
    // Without this override the object would be pushed under the base name, and scripts would get
    // the base GetValue.
    int PushToLua(lua_State* state) override { return Core::PushHandle(state, this, "SpecialThing"); }
};

// Doubling makes it visible which row ran: a value of 21 gives 42 here and 21 through the base.
int GetDoubleValue(lua_State* state, SpecialThing& thing)
{
    lua_pushinteger(state, thing.value * 2);
    return 1;
}

// Only the name "GetValue" matches a base row and takes its place. ObjectFunction and DropScript
// still come from the base table.
const Core::ScriptMethodRow specialMethods[] = {{"GetValue", Core::ScriptMethod<SpecialThing, GetDoubleValue>}};
const Core::ScriptTable specialMethodTable(Core::ScriptTableKind::Methods, "SpecialThing",
                                           Core::ScriptClassOf<SpecialThing>(), specialMethods, thingMethodTable);

// Each row holds a name, a setter, a getter and a function locating the field. A null setter makes
// the property read-only, and "readOnly" shares the count field, so a write through "count" shows
// up in both.
const Core::ScriptPropertyRow thingProperties[] = {
    {"speed", Core::ScriptBinding::SetFloatField, Core::ScriptBinding::GetFloatField,
     Core::ScriptField<ScriptedThing, float, &ScriptedThing::speed>},
    {"alive", Core::ScriptBinding::SetBoolField, Core::ScriptBinding::GetBoolField,
     Core::ScriptField<ScriptedThing, bool, &ScriptedThing::alive>},
    {"count", Core::ScriptBinding::SetIntField, Core::ScriptBinding::GetIntField,
     Core::ScriptField<ScriptedThing, int32_t, &ScriptedThing::count>},
    {"readOnly", nullptr, Core::ScriptBinding::GetIntField,
     Core::ScriptField<ScriptedThing, int32_t, &ScriptedThing::count>},
};
// Registered under "ScriptedThing" alone, with no table for SpecialThing, so reading speed on a
// derived object gives nil.
const Core::ScriptTable thingPropertyTable("ScriptedThing", Core::ScriptClassOf<ScriptedThing>(), thingProperties);

// A value class (held by scripts as a copy) whose method reads the value after pushing a point.
struct Probe {
    int value = 0;
};

// The order is the point of this method: pushing the point may run a script's CreatePoint and with
// it a garbage collection, and only then is the probe read. The probe must still be alive at that
// moment.
int PointThenValue(lua_State* state, Probe& probe)
{
    Core::PushScriptPoint(state, 0.0f, 0.0f);
    lua_pushinteger(state, probe.value);
    return 2;
}

const Core::ScriptMethodRow probeMethods[] = {{"PointThenValue", Core::ScriptMethod<Probe, PointThenValue>}};
const Core::ScriptTable probeTable(Core::ScriptTableKind::Functions, "Probe", Core::ScriptClassOf<Probe>(),
                                   probeMethods);

// A plain Lua function without a self. The temporary Probe ends with this statement, so the script
// must hold its own copy.
int MakeProbe(lua_State* state)
{
    Core::PushValue(state, Probe{41}, "Probe");
    return 1;
}

class LuaScriptTest : public ScriptTest::Fixture {
protected:
    // The object has no script until a test calls Attach, which the test for objects without a
    // script relies on.
    Core::Ptr<ScriptedThing> MakeThing(int value)
    {
        Core::Ptr<ScriptedThing> thing(new ScriptedThing());
        thing->value = value;
        return thing;
    }
};

// The counter goes up each time the chunk runs in the same globals, so it tells a private set of
// globals from a shared one. Describe looks up self when called.
const char* const CounterScript = R"(
runs = (runs or 0) + 1
function Describe() return self:GetValue(), runs end
)";

TEST_F(LuaScriptTest, SameFileCompilesOnceAndEachCopyKeepsItsOwnSelfAndGlobals)
{
    const std::string path = WriteScript("counter.lua", CounterScript);
    Core::Ptr<ScriptedThing> first = MakeThing(10);
    first->Attach(path);
    ASSERT_FALSE(first->script->IsNotRunning());
    // The bytecode is searched as text for the file name, which would appear there if debug
    // information had been kept.
    const std::vector<uint8_t>& bytecode = first->script->GetBytecode();
    ASSERT_FALSE(bytecode.empty());
    EXPECT_EQ(std::string(bytecode.begin(), bytecode.end()).find("counter.lua"), std::string::npos);  // stripped

    // The second object runs the kept bytecode: what the file says now no longer matters.
    WriteScript("counter.lua", "this is not Lua");
    Core::Ptr<ScriptedThing> second = MakeThing(20);
    second->Attach(path);
    ASSERT_FALSE(second->script->IsNotRunning());
    EXPECT_TRUE(backend.GetMessageBoxes().empty());
    // A copy has no path of its own, which is why the lookup two lines below still finds the first
    // script and not this one.
    EXPECT_TRUE(second->script->GetPath().empty());
    EXPECT_EQ(second->script->GetBytecode(), first->script->GetBytecode());
    EXPECT_EQ(LuaScript::FindByPath(Core::String(path)), first->script.Get());

    // Each object reports its own value and a count of 1. Had the two shared globals, the second
    // run would have raised the count to 2.
    EXPECT_EQ(Eval(first->script->GetThread(), "return Describe()"), "10, 1");
    EXPECT_EQ(Eval(second->script->GetThread(), "return Describe()"), "20, 1");
}

TEST_F(LuaScriptTest, AScriptKeepsItsGlobalsAndReadsTheSharedOnes)
{
    // Assigning to math creates a global in the writer's own table that hides the shared library
    // there. The reader still reaches the real library through the shared globals.
    LuaScript* writer = RunScript("writer.lua", "mine = 1; math = 5");
    LuaScript* reader = RunScript("reader.lua", "");
    EXPECT_EQ(Eval(writer->GetThread(), "return mine, math"), "1, 5");
    EXPECT_EQ(Eval(reader->GetThread(), "return mine, math.floor(2.5), type(CreatePoint)"), "nil, 2, 'function'");
}

TEST_F(LuaScriptTest, FindByPathFindsRunScriptsOnlyAndARemovedFileCompilesAgain)
{
    const std::string path = WriteScript("find.lua", "version = 1");
    Core::Ptr<ScriptedThing> first = MakeThing(1);
    first->Attach(path);
    Core::Ptr<ScriptedThing> copy = MakeThing(2);
    copy->Attach(path);
    EXPECT_EQ(LuaScript::FindByPath(Core::String(path)), first->script.Get());
    EXPECT_EQ(LuaScript::FindByPath(Core::String("")), nullptr);
    // Copies are counted too, although they cannot be found by path.
    EXPECT_EQ(LuaScript::GetCount(), 2u);

    first = nullptr;  // removes its script: the path is no longer known
    EXPECT_EQ(LuaScript::FindByPath(Core::String(path)), nullptr);
    WriteScript("find.lua", "version = 2");
    Core::Ptr<ScriptedThing> third = MakeThing(3);
    third->Attach(path);
    // With the path unknown again, Attach takes the Run branch and reads the new text. The older
    // copy keeps running what it was given, so it still answers 1.
    EXPECT_EQ(Eval(third->script->GetThread(), "return version"), "2");
    EXPECT_EQ(Eval(copy->script->GetThread(), "return version"), "1");
}

TEST_F(LuaScriptTest, AFileThatDoesNotCompileShowsScriptErrorAndAsksToQuit)
{
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // The binary row passes its length of 8 because its text contains a zero byte, at which a
    // plain C string would end. The oversize row starts small and is enlarged in the loop.
    const Case cases[] = {
        {"syntax", "function (", "'<name>' expected"},
        {"binary", std::string("\x1bLua\x51\x00\x01\x04", 8), "binary chunks are not accepted"},
        {"missing", "", "cannot read"},
        {"oversize", "x = 1", ".lua: 16777217 bytes, more than the 16777216 allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LuaScript* script = NewScript();
        std::string path = WriteScript(std::string(c.name) + ".lua", c.text);
        if (std::string(c.name) == "missing")
            path += ".absent";
        // 16 shifted left by 20 is 16777216, the largest size allowed, and adding 1 gives the
        // 16777217 in the expected message.
        if (std::string(c.name) == "oversize")
            std::filesystem::resize_file(path, (16u << 20) + 1);  // sparse: one byte past the bound
        // Message boxes pile up over the cases, so the count is taken before each run and must
        // grow by exactly one.
        const size_t boxes = backend.GetMessageBoxes().size();
        script->Run(path.c_str());
        ASSERT_EQ(backend.GetMessageBoxes().size(), boxes + 1);
        const PAL::TestBackend::MessageBoxRecord& box = backend.GetMessageBoxes().back();
        EXPECT_EQ(box.caption, "Script Error");
        EXPECT_EQ(box.icon, PAL::MessageBoxIcon::Error);
        EXPECT_TRUE(Contains(box.text, c.message)) << box.text;
        EXPECT_TRUE(script->IsNotRunning());
        // The first pump reports the quit request and uses it up, so the second returns true. This
        // also leaves the queue clear for the next case.
        EXPECT_FALSE(PAL::PumpMessages());  // the quit request
        EXPECT_TRUE(PAL::PumpMessages());
        // For the missing case this path never existed, and remove then just returns false without
        // throwing.
        std::filesystem::remove(path);
    }
}

// Both kinds of slash are refused, even for a plain subfolder. A refused name must leave the
// output string untouched, hence the starting text that is checked after every attempt.
TEST_F(LuaScriptTest, ScriptNamesStayInsideTheScriptsFolder)
{
    Core::String path("unchanged");
    for (const char* bad : {"", "..", "../secret.lua", "a/b.lua", "a\\b.lua", "/etc/passwd"}) {
        EXPECT_FALSE(LuaScript::MakeScriptPath(bad, path)) << bad;
        EXPECT_EQ(path, "unchanged");
    }
    EXPECT_FALSE(LuaScript::MakeScriptPath(nullptr, path));
    ASSERT_TRUE(LuaScript::MakeScriptPath("hero.lua", path));
    EXPECT_EQ(std::string(path.View()), std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Scripts\\hero.lua");
}

TEST_F(LuaScriptTest, ScriptsGetNoFileSystemProcessOrBytecodeLoading)
{
    LuaScript* script = RunScript("sandbox.lua", "");
    EXPECT_EQ(Eval(script->GetThread(), "return io, os, package, debug, dofile, loadfile, load, require"),
              "nil, nil, nil, nil, nil, nil, nil, nil");
    // The loader stays available for source text only. Bytecode gets the usual Lua failure pair,
    // nil and a message, instead of raising an error.
    EXPECT_EQ(Eval(script->GetThread(), "return loadstring(string.dump(function() end))"),
              "nil, 'binary chunks are not accepted'");
    EXPECT_EQ(Eval(script->GetThread(), "return loadstring('return 1 + 2')()"), "3");
    EXPECT_EQ(Eval(script->GetThread(), "return coroutine.resume(coroutine.create(function() return 4 end))"),
              "true, 4");
}

TEST_F(LuaScriptTest, ThePreludeDefinesTheConstructorsTheEngineCalls)
{
    LuaScript* script = RunScript("prelude.lua", "");
    lua_State* thread = script->GetThread();
    // A newly made point or vector has its class but no coordinates to show yet, which Describe
    // prints as question marks.
    EXPECT_EQ(Eval(thread, "return CreatePoint(), CreateVector(), CreateColor().className, CreateMatrix().className"),
              "Point2D(? ?), Vector2D(? ?), 'Color', 'Matrix3x3'");
    // Comparing two fresh points shows that every call builds a new table; a shared one would let
    // one script's point change another's.
    EXPECT_EQ(Eval(thread, "return CreatePoint() ~= CreatePoint(), type(CreateCIR_C()), type(CreateTMAP_DATA_BASE())"),
              "true, 'table', 'table'");
    // The nil keeps its place, so 'x' lands at index 3 and not at 2.
    EXPECT_EQ(Eval(thread, "local a = {} CreateArrayTable(a, 1, nil, 'x') return a[1], a[2], a[3]"), "1, nil, 'x'");
    EXPECT_EQ(Eval(thread, "local a = {} CreateArrayTableVar(a) return next(a)"), "nil");

    // A record constructor a script hides leaves a plain table in its place: one value, stack balanced.
    Eval(thread, "CreateCIR_C = nil");
    const int height = lua_gettop(thread);
    // The result is the stack index of the new table, one above the old top.
    EXPECT_EQ(Core::PushConstructedTable(thread, "CreateCIR_C", nullptr), height + 1);
    EXPECT_EQ(ScriptTest::Describe(thread, -1), "table");
    lua_settop(thread, height);
}

TEST_F(LuaScriptTest, ErrorsWhileTheChunkRunsAreReportedAndWhatRanBeforeStays)
{
    LuaScript* script = RunScript("fails.lua", "function Early() return 5 end\nerror('boom')\n");
    // Unlike a file that does not compile, a chunk that fails while running leaves the script
    // usable and shows no message box; the error is kept for GetLastError.
    EXPECT_FALSE(script->IsNotRunning());
    EXPECT_TRUE(Contains(LuaScript::GetLastError().c_str(), "boom"));
    EXPECT_TRUE(Contains(LuaScript::GetLastError().c_str(), "stack traceback"));
    EXPECT_EQ(Eval(script->GetThread(), "return Early()"), "5");
    EXPECT_TRUE(backend.GetMessageBoxes().empty());

    // A hook the script does not define is skipped; one that fails is reported and leaves the stack as it was.
    lua_State* thread = script->GetThread();
    // The pushed argument must be consumed even though Update does not exist. The failing call
    // adds nothing, and Early adds one result that is popped, so the height ends where it began.
    const int height = lua_gettop(thread);
    lua_pushinteger(thread, 1);
    EXPECT_FALSE(script->Call("Update", 1, 0));
    // Lua's own error function serves as a hook that is sure to fail.
    EXPECT_FALSE(script->Call("error", 0, 0));
    EXPECT_TRUE(script->Call("Early", 0, 1));
    EXPECT_EQ(lua_tointeger(thread, -1), 5);
    lua_pop(thread, 1);
    EXPECT_EQ(lua_gettop(thread), height);
}

// "ObjectFunction" from a caller script to another object's script, and back.
class ObjectFunctionTest : public LuaScriptTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, as the lines below already use the fixture to write and run
        // scripts.
        LuaScriptTest::SetUp();
        target = MakeThing(7);
        target->Attach(WriteScript("target.lua", R"(
function Add(a, b) return a + b, a * b, "third" end
function Count(...) return select('#', ...) end
function Touch() touched = true end
function Fail() error("inside the target") end
function Echo(...) return ... end
function CreatePoint() return { className = "Point2D", madeByTarget = true } end
function Tagged(p) return p.madeByTarget, p.X, p.Y end
)"));
        caller = RunScript("caller.lua", "");
        // The caller gets a handle to the object, not to its script, so each call goes through the
        // object's current script.
        caller->SetGlobalObject("other", *target);
    }

    Core::Ptr<ScriptedThing> target;
    LuaScript* caller = nullptr;
};

TEST_F(ObjectFunctionTest, CallsTheTargetsFunctionWithTheGivenArgumentsAndResults)
{
    lua_State* thread = caller->GetThread();
    // The number after the function name is how many results are wanted. Add receives 3 and 4 and
    // returns 7, 12 and "third", of which two are passed back.
    EXPECT_EQ(Eval(thread, "return other:ObjectFunction('Add', 2, 3, 4)"), "7, 12");
    EXPECT_EQ(Eval(thread, "return other:ObjectFunction('Add', '1', 3, 4)"), "7");
    EXPECT_EQ(Eval(thread, "return other:ObjectFunction('Touch')"), "");
    EXPECT_EQ(Eval(target->script->GetThread(), "return touched"), "true");
    // Functions, threads and plain tables are not passed on and not counted.
    EXPECT_EQ(Eval(thread, "return other:ObjectFunction('Count', 1, 1, {}, print, 'x', nil, false)"), "4");
    // Values of the script world cross with their class; engine objects cross as the same handle.
    EXPECT_EQ(Eval(thread, R"(
local p = CreatePoint(); p.X = 3; p.Y = 4
return other:ObjectFunction('Tagged', 3, p))"),
              "true, 3, 4");
    EXPECT_EQ(Eval(thread, R"(
local c = CreateColor(); c.R = 1; c.G = 0.5; c.B = 0; c.A = 1
return other:ObjectFunction('Echo', 2, c, other))"),
              "Color(1 0.5 0 1), ScriptedThing");
    // The target's stack is left as it was.
    EXPECT_EQ(lua_gettop(target->script->GetThread()), 0);
}

TEST_F(ObjectFunctionTest, AFailedCallReturnsNothingAndABadValueArgumentIsTheCallersError)
{
    lua_State* thread = caller->GetThread();
    // The caller gets no results at all, which Eval shows as empty text; a returned nil would read
    // "nil".
    EXPECT_EQ(Eval(thread, "return other:ObjectFunction('Fail', 2)"), "");
    EXPECT_TRUE(Contains(LuaScript::GetLastError().c_str(), "inside the target"));
    EXPECT_EQ(Eval(thread, "return other:ObjectFunction('Undefined', 1)"), "");
    EXPECT_EQ(Eval(thread, "return other:ObjectFunction()"), "");
    EXPECT_EQ(Eval(thread, "return other:ObjectFunction(42, 1)"), "");
    EXPECT_EQ(Eval(thread, "return other:ObjectFunction('Add', -5, 1, 2)"), "");
    // A result count beyond int32 counts as 0; a large one is capped.
    EXPECT_EQ(Eval(thread, "return other:ObjectFunction('Echo', 1e12, 1)"), "");
    // Echo returns a single value, and nils fill the rest up to the cap of 200, so select counts
    // 200.
    EXPECT_EQ(Eval(thread, "return select('#', other:ObjectFunction('Echo', 1e6, 1))"), "200");
    // The point lacks Y and cannot be converted. The error is raised in the calling script, and
    // with self not counted the table is argument 3, after the name and the result count.
    EXPECT_EQ(Eval(thread, "return other:ObjectFunction('Echo', 1, { className = 'Point2D', X = 1 })"),
              "error: test:1: bad argument #3 to 'ObjectFunction' (number expected, got nil)");
    EXPECT_EQ(lua_gettop(target->script->GetThread()), 0);
}

TEST_F(ObjectFunctionTest, AnObjectWithoutAScriptAnswersNothing)
{
    Core::Ptr<ScriptedThing> plain = MakeThing(1);
    caller->SetGlobalObject("plain", *plain);
    EXPECT_EQ(Eval(caller->GetThread(), "return plain:ObjectFunction('Add', 2, 3, 4)"), "");
}

TEST_F(ObjectFunctionTest, AScriptCanCallItsOwnObjectsFunctions)
{
    lua_State* thread = target->script->GetThread();
    // Caller and target are the same thread here, so arguments and results share one stack and
    // must not be mixed up. Add gets 5 and 6, and only the 11 may come back.
    EXPECT_EQ(Eval(thread, "return self:ObjectFunction('Add', 1, 5, 6)"), "11");
    EXPECT_EQ(Eval(thread, "return self:ObjectFunction('Count', 1, 'a', 'b')"), "2");
    EXPECT_EQ(lua_gettop(thread), 0);
}

// Two scripts calling each other through "ObjectFunction": each call runs on the other's thread while the
// first waits inside its own call; runaway recursion ends in a clean failure.
TEST_F(LuaScriptTest, ScriptsCanCallEachOtherBackAndForth)
{
    const char* const ping = R"(
function Ping(n) if n == 0 then return "done" end return other:ObjectFunction("Ping", 1, n - 1) end
)";
    Core::Ptr<ScriptedThing> first = MakeThing(1);
    Core::Ptr<ScriptedThing> second = MakeThing(2);
    first->Attach(WriteScript("ping1.lua", ping));
    second->Attach(WriteScript("ping2.lua", ping));
    first->script->SetGlobalObject("other", *second);
    second->script->SetGlobalObject("other", *first);
    lua_State* thread = first->script->GetThread();
    // The calls alternate between the two scripts: 10 runs on the first, 9 on the second, and so
    // on down to 0, whose "done" is passed back through every level.
    EXPECT_EQ(Eval(thread, "return Ping(10)"), "'done'");
    // At the depth limit the innermost call returns nothing. The level above asked for one result
    // and gets nil in its place, and that nil travels back up.
    EXPECT_EQ(Eval(thread, "return Ping(100000)"), "nil");
    EXPECT_EQ(lua_gettop(thread), 0);
    EXPECT_EQ(lua_gettop(second->script->GetThread()), 0);
    // A short run after the failure shows that whatever limits the depth was wound back too, for
    // both scripts.
    EXPECT_EQ(Eval(thread, "return Ping(3)"), "'done'");
}

TEST_F(LuaScriptTest, AHandleToADestroyedObjectFailsCleanlyAndAnotherClassIsRefused)
{
    Core::Ptr<ScriptedThing> thing = MakeThing(4);
    Core::Ptr<Input::Keyboard> keyboard = Input::CreateRemoteKeyboard();
    LuaScript* script = RunScript("holder.lua", "");
    script->SetGlobalObject("kept", *thing);
    script->SetGlobalObject("keyboard", *keyboard);
    lua_State* thread = script->GetThread();
    EXPECT_EQ(Eval(thread, "return kept:GetValue(), kept.speed"), "4, 1.5");
    // Dot syntax lets the test pass any value as self. A live handle of an unrelated class must be
    // refused by name, before the method sees it.
    EXPECT_EQ(Eval(thread, "return kept.GetValue(keyboard)"),
              "error: test:1: calling 'GetValue' on bad self (ScriptedThing expected, got KeyboardImp)");
    EXPECT_EQ(Eval(thread, "return kept.GetValue(nil)"),
              "error: test:1: calling 'GetValue' on bad self (ScriptedThing expected, got nil)");
    // Scripts get the class name in place of the real metatable, so they cannot change the methods
    // that other scripts use.
    EXPECT_EQ(Eval(thread, "return getmetatable(kept)"), "'ScriptedThing'");

    // The script's global does not keep the object alive: this was the last reference, and the
    // handle left in Lua must now report an error for methods, reads and writes alike.
    thing = nullptr;
    EXPECT_EQ(Eval(thread, "return kept:GetValue()"),
              "error: test:1: calling 'GetValue' on a destroyed ScriptedThing object");
    EXPECT_EQ(Eval(thread, "return kept.speed"), "error: test:1: calling 'speed' on a destroyed ScriptedThing object");
    EXPECT_EQ(Eval(thread, "kept.speed = 2"), "error: test:1: calling 'speed' on a destroyed ScriptedThing object");
}

TEST_F(LuaScriptTest, ADerivedClassCarriesItsBaseRowsAndReplacesItsOwn)
{
    Core::Ptr<ScriptedThing> special(new SpecialThing());
    special->value = 21;
    Core::Ptr<ScriptedThing> plain = MakeThing(5);
    special->Attach(WriteScript("special.lua", "function Answer() return 42 end"));
    LuaScript* script = RunScript("derived.lua", "");
    script->SetGlobalObject("special", *special);
    script->SetGlobalObject("plain", *plain);
    lua_State* thread = script->GetThread();
    // The object is held through a base pointer, yet the virtual PushToLua gives it the derived
    // table: 21 doubled is 42, while the plain object returns its 5.
    EXPECT_EQ(Eval(thread, "return special:GetValue(), plain:GetValue()"), "42, 5");
    EXPECT_EQ(Eval(thread, "return special:ObjectFunction('Answer', 1)"), "42");
    EXPECT_EQ(Eval(thread, "return special.speed"), "nil");  // properties were given to the base class only
    // The row came from the base table, but once carried over it demands the derived class, so
    // even a base object that the function itself could accept is refused.
    EXPECT_EQ(Eval(thread, "return special.DropScript(plain)"),
              "error: test:1: calling 'DropScript' on bad self (SpecialThing expected, got ScriptedThing)");
}

TEST_F(LuaScriptTest, PropertiesReadAndWriteTheirFieldsWithTheirTypesChecked)
{
    Core::Ptr<ScriptedThing> thing = MakeThing(0);
    LuaScript* script = RunScript("properties.lua", "");
    script->SetGlobalObject("thing", *thing);
    lua_State* thread = script->GetThread();
    EXPECT_EQ(Eval(thread, "return thing.speed, thing.alive, thing.count, thing.missing"), "1.5, true, 3, nil");
    // The text '2.5' converts as Lua numbers do, nil counts as false, and 9.75 loses its fraction
    // and is stored as 9.
    EXPECT_EQ(Eval(thread, "thing.speed = '2.5'; thing.alive = nil; thing.count = 9.75"), "");
    EXPECT_EQ(thing->speed, 2.5f);
    EXPECT_FALSE(thing->alive);
    EXPECT_EQ(thing->count, 9);
    // In Lua only nil and false are false, so 0 sets the field to true.
    EXPECT_EQ(Eval(thread, "thing.alive = 0; return thing.alive"), "true");

    struct Case {
        const char* assignment;
        const char* error;
    };
    // 1e39 is beyond the largest float, about 3.4e38, and 2^40 is beyond a 32-bit integer. The
    // value is argument 3 because an assignment hook receives the object, the key and then the
    // value.
    const Case cases[] = {
        {"thing.speed = 'fast'", "bad argument #3 to '?' (number expected, got string)"},
        {"thing.speed = 1e39", "bad argument #3 to '?' (number out of range)"},
        {"thing.speed = -1/0", "bad argument #3 to '?' (finite number expected, got -inf)"},
        {"thing.count = {}", "bad argument #3 to '?' (number expected, got table)"},
        {"thing.count = 2^40", "bad argument #3 to '?' (integer out of range)"},
        {"thing.count = 0/0", "bad argument #3 to '?' (finite number expected, got nan)"},
        {"thing.readOnly = 1", "cannot assign 'readOnly'"},
        {"thing.GetValue = 1", "cannot assign 'GetValue'"},
    };
    for (const Case& c : cases) {
        const std::string result = Eval(thread, c.assignment);
        EXPECT_TRUE(Contains(result, c.error)) << c.assignment << ": " << result;
    }
    // A refused assignment must not touch the field, so the values from before the loop are still
    // there.
    EXPECT_EQ(thing->speed, 2.5f);
    EXPECT_EQ(thing->count, 9);
    EXPECT_EQ(Eval(thread, "return thing:GetValue(), thing.readOnly"), "0, 9");
}

TEST_F(LuaScriptTest, AScriptRemovedDuringItsOwnCallEndsWhenTheCallReturns)
{
    Core::Ptr<ScriptedThing> thing = MakeThing(0);
    thing->Attach(WriteScript("selfremoving.lua", R"(
function Update()
    self:DropScript()
    local t = {}
    for i = 1, 1000 do t[i] = { i } end
    collectgarbage()
    return #t
end
)"));
    // Taken as a raw pointer because the object lets go of the script during the call. It must not
    // be used after Call returns, when the script is gone.
    LuaScript* script = thing->script.Get();
    // After dropping its script, Update builds a thousand tables and forces a collection, so a
    // thread released too early would be hit while still running.
    EXPECT_TRUE(script->Call("Update", 0, 1));
    EXPECT_EQ(thing->script, nullptr);
    EXPECT_EQ(LuaScript::GetCount(), 0u);
}

// The target's script let go during an "ObjectFunction" call: the results still reach the caller, and the
// script goes once the call is over.
TEST_F(ObjectFunctionTest, ATargetScriptDroppedDuringTheCallStillHandsBackItsResults)
{
    // Defined from outside in the target's own globals, so the later call by name finds it beside
    // the functions from target.lua.
    EXPECT_EQ(Eval(target->script->GetThread(), R"(
function DropAndAnswer()
    self:DropScript()
    collectgarbage()
    local p = CreatePoint(); p.X = 1; p.Y = 2
    return p, "kept"
end)"),
              "");
    const std::size_t scripts = LuaScript::GetCount();
    // Storing the results in locals and then collecting shows that they belong to the caller and
    // do not depend on the dropped script's thread.
    EXPECT_EQ(Eval(caller->GetThread(), "local p, s = other:ObjectFunction('DropAndAnswer', 2); collectgarbage(); "
                                        "return p, s"),
              "Point2D(1 2), 'kept'");
    EXPECT_EQ(target->script, nullptr);
    EXPECT_EQ(LuaScript::GetCount(), scripts - 1);
}

// Closing the shared state detaches the scripts still held: they run nothing, and their release later
// leaves a new state's registry alone.
TEST_F(LuaScriptTest, AScriptHeldPastTheStateRunsNothingAndLeavesTheNextStateAlone)
{
    const std::string path = WriteScript("held.lua", "function Early() return 5 end");
    Core::Ptr<LuaScript> held = LuaScript::Create();
    held->Run(path.c_str());
    ASSERT_FALSE(held->IsNotRunning());
    ScriptEngine::Close();
    // The object itself survives because held still refers to it, but it has no thread, so calling
    // and even running the file again have no effect.
    EXPECT_TRUE(held->IsNotRunning());
    EXPECT_EQ(held->GetThread(), nullptr);
    EXPECT_FALSE(held->Call("Early", 0, 1));
    held->Run(path.c_str());
    EXPECT_TRUE(held->IsNotRunning());
    EXPECT_EQ(LuaScript::GetCount(), 0u);

    ASSERT_TRUE(ScriptEngine::Open());
    LuaScript* fresh = RunScript("fresh.lua", "function Early() return 6 end");
    held = nullptr;  // its old anchor number may be the new script's
    // If releasing the old script had removed the new one's anchor, these collections could free
    // the thread that is running them.
    EXPECT_EQ(Eval(fresh->GetThread(), "collectgarbage(); collectgarbage(); return Early()"), "6");
    EXPECT_EQ(LuaScript::GetCount(), 1u);
}

// A value made in an expression is held by the call's stack slot alone, which the method convention takes
// away; collections while the method runs (here from a script's own point constructor) must not free it.
TEST_F(LuaScriptTest, AValueObjectOutlivesCollectionsDuringItsOwnMethod)
{
    // This constructor replaces the shared one for this script and forces a collection each time
    // PointThenValue pushes its point.
    LuaScript* script = RunScript("probe.lua", R"(
function CreatePoint() collectgarbage(); return { className = "Point2D" } end
)");
    lua_pushcfunction(script->GetThread(), MakeProbe);
    lua_setglobal(script->GetThread(), "MakeProbe");
    // MakeProbe's result is never stored in a variable, so nothing in the script keeps it alive.
    // Here select drops the point and keeps the 41, and five rounds repeat the risky moment.
    EXPECT_EQ(
        Eval(script->GetThread(), "local v; for i = 1, 5 do v = select(2, MakeProbe():PointThenValue()) end return v"),
        "41");
}

TEST_F(LuaScriptTest, ValueReadersNeverRaiseAndPushersSurviveAMissingConstructor)
{
    LuaScript* script = RunScript("values.lua", "");
    lua_State* thread = script->GetThread();
    lua_pushnumber(thread, 5);
    EXPECT_EQ(LuaScript::ReadVector2D(thread, -1), Math::Vector2D(0.0f, 0.0f));
    lua_pop(thread, 1);
    luaL_dostring(thread, "return { X = 1 }");
    // With Y missing the whole point falls back to zero; the valid X of 1 is not kept.
    EXPECT_EQ(LuaScript::ReadPoint2D(thread, -1), Math::Vector2D(0.0f, 0.0f));
    lua_pop(thread, 1);
    luaL_dostring(thread, "return { X = '1.5', Y = 2 }");
    EXPECT_EQ(LuaScript::ReadPoint2D(thread, -1), Math::Vector2D(1.5f, 2.0f));
    lua_pop(thread, 1);
    lua_pushnil(thread);
    // The fallback colour is opaque black, with alpha 1, unlike the all-zero fallback for points.
    EXPECT_EQ(LuaScript::ReadColor(thread, 1), Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    lua_pop(thread, 1);

    // The script hides the shared constructor and its own fails: a plain table of the class stands in.
    luaL_dostring(thread, "CreatePoint = false; function CreateColor() error('no colours') end");
    // The return values are stack positions, so three pushes in a row give 1, 2 and 3, and they
    // show that a failed constructor leaves nothing extra behind.
    EXPECT_EQ(LuaScript::PushPoint2D(thread, Math::Vector2D(1.0f, 2.0f)), 1);
    EXPECT_EQ(LuaScript::PushColor(thread, Math::Color(1.0f, 0.0f, 0.0f, 1.0f)), 2);
    EXPECT_EQ(LuaScript::PushVector2D(thread, Math::Vector2D(3.0f, 4.0f)), 3);
    EXPECT_EQ(ScriptTest::Describe(thread, 1), "Point2D(1 2)");
    EXPECT_EQ(ScriptTest::Describe(thread, 2), "Color(1 0 0 1)");
    EXPECT_EQ(ScriptTest::Describe(thread, 3), "Vector2D(3 4)");
    EXPECT_EQ(lua_gettop(thread), 3);
    lua_settop(thread, 0);
}

TEST_F(LuaScriptTest, CopyValueChoosesItsPositionsAsTheCallerAsks)
{
    LuaScript* source = RunScript("source.lua", "");
    LuaScript* destination = RunScript("destination.lua", "");
    lua_State* from = source->GetThread();
    lua_State* to = destination->GetThread();
    struct Case {
        bool skip;
        int wanted;
        const char* copied;
    };
    // With skip set, the wanted count is ignored and everything after the first two values is
    // copied. Otherwise the last wanted values are taken: 2 of 5 gives 4 and 5, 7 gives all five
    // with no padding, and 0 gives none.
    const Case cases[] = {
        {true, 0, "3, 4, 5"},        {false, 2, "4, 5"}, {false, 5, "1, 2, 3, 4, 5"},
        {false, 7, "1, 2, 3, 4, 5"}, {false, 0, ""},
    };
    for (int i = 1; i <= 5; ++i)
        lua_pushinteger(from, i);
    for (const Case& c : cases) {
        const int pushed = LuaScript::CopyValue(from, to, c.skip, c.wanted);
        std::string text;
        for (int i = 1; i <= lua_gettop(to); ++i)
            text += (i > 1 ? ", " : "") + ScriptTest::Describe(to, i);
        EXPECT_EQ(text, c.copied) << c.skip << " " << c.wanted;
        EXPECT_EQ(pushed, lua_gettop(to));
        // The values are copied, not moved, so the source keeps all five and serves every case.
        EXPECT_EQ(lua_gettop(from), 5);
        // Emptied after each case, since the text above is built from the whole destination stack.
        lua_settop(to, 0);
    }
    lua_settop(from, 0);
}

}  // namespace
