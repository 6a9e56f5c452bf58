// Scripts attached to game objects and levels: loading from the scripts folder, one compilation per file,
// hooks, managed objects, clones, stored script data and the "Level" table.
#include "../script/ScriptTestSupport.h"
#include "StreamHelpers.h"

#include "core/Core_MemoryFile.h"
#include "core/Core_Ptr.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_ParticleSystem.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Text.h"
#include "framework/Zantra_Viewport.h"
#include "platform/PAL_Paths.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using ScriptTest::Contains;
using ScriptTest::Eval;

// Drives scripted game objects and levels from outside, the way a second script would. Typically a
// test writes Lua text to disk, attaches it by file name and loads it, then publishes the object
// as a global of one driver thread and evaluates Lua there. Calls go from the driver through
// "ObjectFunction" into the attached script, which has its own globals, and the results come back
// from Eval as text. An object must be published before driver code can name it. Publishing does
// not keep it alive, so a test can drop the last Ptr and expect the "destroyed" error.
class ScriptAttachment : public ScriptTest::Fixture {
protected:
    // Writes a script into the scripts folder under a name of this test's own; returns the name.
    std::string WriteGameScript(const std::string& name, const std::string& text)
    {
        const std::filesystem::path folder = std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources/Scripts";
        std::filesystem::create_directories(folder);
        // The running test's name is part of the file name, so two tests can both ask for
        // "level.lua" without overwriting each other. Within one test the same name gives the same
        // file, which is how a script is replaced on disk.
        const std::string file =
            std::string("test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the caller loads it. Truncating lets a second write replace the first completely.
        std::ofstream(folder / file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }

    // A thread to drive objects from, as another script would.
    lua_State* Driver()
    {
        // Created on first use and then reused, so globals set by one Eval or SetGlobal call are
        // still there for the next.
        if (driver == nullptr)
            driver = NewScript();
        return driver->GetThread();
    }

    void SetGlobal(const char* name, Core::Base& object)
    {
        // The push leaves the object's userdata on top of the driver's stack and lua_setglobal
        // pops it, so the stack stays balanced.
        object.PushToLua(Driver());
        lua_setglobal(Driver(), name);
    }

    LuaScript* driver = nullptr;
};

// "constructed" counts the runs of "Constructor" in one object's own globals, and "tag" stays nil
// until "SetTag" is called there. Together they show whether two objects share state.
const char* const counterScript = R"(
constructed = 0
function Constructor() constructed = constructed + 1 end
function Who() return self:GetName(), constructed end
function SetTag(value) tag = value end
function GetTag() return tag end
)";

// The first object compiles the file, then the file is broken on disk. The second object can only
// load if it reuses the compiled form, and the third must fail because that form is no longer to
// be found.
TEST_F(ScriptAttachment, ObjectsSharingAFileCompileItOnceAndKeepTheirOwnGlobals)
{
    const std::string file = WriteGameScript("shared.lua", counterScript);
    Core::Ptr<Zantra::GameObject> first = new Zantra::GameObject();
    Core::Ptr<Zantra::GameObject> second = new Zantra::GameObject();
    first->SetName("first");
    second->SetName("second");
    first->SetScriptFile(file.c_str());
    second->SetScriptFile(file.c_str());
    first->LoadScript(false);
    // The file no longer compiles: the second object runs the first one's bytecode all the same.
    WriteGameScript("shared.lua", "function (");
    second->LoadScript(false);
    ASSERT_NE(second->GetLuaScript(), nullptr);
    EXPECT_TRUE(backend.GetMessageBoxes().empty());
    // The second script runs the same bytecode and has an empty path, since it was made from the
    // first script and not read from the file.
    EXPECT_EQ(second->GetLuaScript()->GetBytecode(), first->GetLuaScript()->GetBytecode());
    EXPECT_TRUE(second->GetLuaScript()->GetPath().empty());
    EXPECT_TRUE(second->IsScriptLoaded());

    SetGlobal("a", *first);
    SetGlobal("b", *second);
    // The second argument of "ObjectFunction" is the number of results wanted: 0 for "SetTag", 2
    // for "Who". The count of 1 shows that loading ran "Constructor" once, although the script was
    // never enabled.
    EXPECT_EQ(Eval(Driver(), "a:ObjectFunction('SetTag', 0, 'x'); return a:ObjectFunction('Who', 2)"), "'first', 1");
    EXPECT_EQ(Eval(Driver(), "return b:ObjectFunction('Who', 2)"), "'second', 1");
    // The tag set through "a" must not show up in "b": the bytecode is shared, the globals are
    // not.
    EXPECT_EQ(Eval(Driver(), "return a:ObjectFunction('GetTag', 1), b:ObjectFunction('GetTag', 1)"), "'x', nil");
    // Calling a function the script does not define is no error and gives no value at all. A nil
    // result would print as "nil", as in the check above.
    EXPECT_EQ(Eval(Driver(), "return a:ObjectFunction('Missing', 1)"), "");

    // With the compiled script gone, the next object compiles the (now broken) file.
    first = nullptr;
    // The second object is still alive here with the good bytecode, but its script has no path, so
    // it does not spare the third object a compilation.
    Core::Ptr<Zantra::GameObject> third = new Zantra::GameObject();
    third->SetScriptFile(file.c_str());
    third->LoadScript(false);
    ASSERT_EQ(backend.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(backend.GetMessageBoxes()[0].caption, "Script Error");
    // A failed compilation still leaves a script object behind, so a non-null GetLuaScript does
    // not mean that the script runs.
    EXPECT_TRUE(third->GetLuaScript()->IsNotRunning());
    EXPECT_FALSE(PAL::PumpMessages());  // the quit request
}

// A refused name leaves the object without a script and shows no message box, unlike a file that
// is found but does not compile. Levels follow the same rule through RunScript.
TEST_F(ScriptAttachment, OnlyFilesOfTheScriptsFolderLoad)
{
    // The file really exists, so "../Scripts/" plus its name leads back to a readable script. It
    // must still be refused: the form of the name decides, not where the path ends up.
    const std::string file = WriteGameScript("inside.lua", "loaded = true");
    for (const std::string& bad :
         std::vector<std::string>{"../Scripts/" + file, "/etc/passwd", "", "..", "sub\\" + file}) {
        Core::Ptr<Zantra::GameObject> object = new Zantra::GameObject();
        object->SetScriptFile(bad.c_str());
        object->LoadScript(false);
        EXPECT_EQ(object->GetLuaScript(), nullptr) << bad;
        EXPECT_FALSE(object->IsScriptLoaded()) << bad;
    }
    Core::Ptr<Zantra::Level> level = new Zantra::Level();
    level->SetScriptFile("../../level.lua");
    level->RunScript();
    EXPECT_EQ(level->GetLuaScript(), nullptr);
    EXPECT_TRUE(backend.GetMessageBoxes().empty());
}

TEST_F(ScriptAttachment, HooksRunWhileScriptsAreEnabledAndDestroyWithARunningScript)
{
    const std::string file = WriteGameScript("hooks.lua", R"(
log = ""
function OnStart() log = log .. "start;" end
function Update(dt) log = log .. "update " .. dt .. ";" end
function OnEnd() log = log .. "end;" end
function Destroy() log = log .. "destroy;"; self:Destroy() end
function Log() return log end
)");
    Core::Ptr<Zantra::GameObject> object = new Zantra::GameObject();
    object->SetScriptFile(file.c_str());
    object->LoadScript(true);
    SetGlobal("obj", *object);
    // The script is loaded but not yet enabled, so these two hooks must leave the log empty.
    // "ObjectFunction" reaches the script all the same, which is how the empty log can be read.
    object->OnStart();
    object->PreUpdate(0.5f);
    EXPECT_EQ(Eval(Driver(), "return obj:ObjectFunction('Log', 1)"), "''");

    object->SetScriptEnabled(true);
    object->OnStart();
    object->PreUpdate(0.5f);
    object->OnEnd();
    // The script's own "Destroy" calls self:Destroy(), so the call comes back into the object
    // while the hook is running. Neither that nor the second call below may run the hook again:
    // the log holds "destroy;" once.
    object->Destroy();
    object->Destroy();
    EXPECT_EQ(Eval(Driver(), "return obj:ObjectFunction('Log', 1)"), "'start;update 0.5;end;destroy;'");
    EXPECT_TRUE(object->IsDestroyRequested());

    // Released, the object's script is gone with it; its userdata gives a clean error.
    const std::size_t scripts = LuaScript::GetCount();
    object = nullptr;
    // The driver is a script too, so the count is compared with the one taken just before and not
    // with zero.
    EXPECT_EQ(LuaScript::GetCount(), scripts - 1);
    EXPECT_TRUE(Contains(Eval(Driver(), "return obj:ObjectFunction('Log', 1)"), "destroyed"));
}

// Each "Ping" returns what the deeper call gave, or its own depth if that call gave nothing. If
// the call at depth n is the last to succeed, n travels back unchanged through all its callers, so
// the driver receives the deepest level reached.
TEST_F(ScriptAttachment, ScriptsCallingEachOtherInARingEndWithAnError)
{
    const std::string file = WriteGameScript("ring.lua", R"(
function Ping(depth)
    local deeper = next:ObjectFunction("Ping", 1, depth + 1)
    return deeper or depth
end
)");
    Core::Ptr<Zantra::GameObject> ring[3] = {new Zantra::GameObject(), new Zantra::GameObject(),
                                             new Zantra::GameObject()};
    for (int i = 0; i < 3; ++i) {
        ring[i]->SetScriptFile(file.c_str());
        ring[i]->LoadScript(false);
    }
    // Links 0 to 1, 1 to 2 and 2 back to 0. SetGlobalObject writes into the object's own script,
    // so LoadScript must have run first or GetLuaScript would be null.
    for (int i = 0; i < 3; ++i)
        ring[i]->GetLuaScript()->SetGlobalObject("next", *ring[(i + 1) % 3]);
    SetGlobal("first", *ring[0]);
    const std::string depth = Eval(Driver(), "return first:ObjectFunction('Ping', 1, 1)");
    // Checked before the conversion below, because std::stoi throws on text that does not begin
    // with a number.
    ASSERT_FALSE(Contains(depth, "error")) << depth;
    EXPECT_LE(std::stoi(depth), 100);
}

TEST_F(ScriptAttachment, ManagedObjectsGoWithTheirOwnerAndCannotFormACycle)
{
    Core::Ptr<Zantra::GameObject> owner = new Zantra::GameObject();
    Core::Ptr<Zantra::GameObject> managed = new Zantra::GameObject();
    SetGlobal("owner", *owner);
    SetGlobal("managed", *managed);
    // Only the first of the four calls adds anything. An object cannot manage itself, the managed
    // object cannot take its owner, and adding the same object twice has no effect; none of these
    // refusals raises a script error.
    EXPECT_EQ(Eval(Driver(), "owner:AddManagedObject(managed, 'part'); owner:AddManagedObject(owner, 'self');"
                             "managed:AddManagedObject(owner, 'loop'); owner:AddManagedObject(managed)"),
              "");
    EXPECT_EQ(owner->GetManagedObjectsCount(), 1u);
    EXPECT_EQ(managed->GetManagedObjectsCount(), 0u);
    EXPECT_TRUE(Contains(Eval(Driver(), "owner:AddManagedObject(managed, {})"), "string expected"));

    managed = nullptr;  // the owner's reference keeps it
    EXPECT_EQ(Eval(Driver(), "return managed:GetID() >= 0"), "true");
    // The local Ptr is already null, so the owner held the last reference. Releasing it frees the
    // managed object while the owner lives on, and the driver's global then reports "destroyed".
    owner->ReleaseObject();
    EXPECT_EQ(owner->GetManagedObjectsCount(), 0u);
    EXPECT_TRUE(Contains(Eval(Driver(), "return managed:GetID()"), "destroyed"));
}

TEST_F(ScriptAttachment, ASpriteCloneRunsACopyOfTheScriptWithItsOwnSelfAndManagedCopies)
{
    const std::string file = WriteGameScript("clone.lua", R"(
constructed = 0
function Constructor() constructed = constructed + 1 end
function Info() return self:GetName(), self:GetID(), constructed, part ~= nil end
)");
    Core::Ptr<Zantra::Sprite> sprite = new Zantra::Sprite();
    sprite->SetName("hero");
    sprite->SetScriptFile(file.c_str());
    sprite->SetScriptEnabled(true);
    sprite->LoadScript(false);
    // The second argument is the name under which the script sees the managed object; "Info" tests
    // for it as the global "part".
    ASSERT_TRUE(sprite->AddManagedObject(new Zantra::GameObject(), "part"));
    SetGlobal("hero", *sprite);

    EXPECT_EQ(Eval(Driver(), "copy = hero:Clone(); return copy"), "Sprite");
    const std::string id = Eval(Driver(), "return copy:GetID()");
    EXPECT_NE(id, Eval(Driver(), "return hero:GetID()"));
    // The copy's chunk ran (its own "constructed" is 0: "Constructor" is not called for a copy) and its
    // managed copy is a global of its script.
    EXPECT_EQ(Eval(Driver(), "return copy:ObjectFunction('Info', 4)"), "'hero', " + id + ", 0, true");
    // Only three of the four results of "Info" are asked for. The source still counts one
    // "Constructor" run, so cloning did not touch its globals.
    EXPECT_EQ(Eval(Driver(), "return hero:ObjectFunction('Info', 3)"),
              "'hero', " + Eval(Driver(), "return hero:GetID()") + ", 1");

    // "OnClone" runs before the copy's chunk: only one of the shared globals is found. One that clones again
    // ends at the nesting bound.
    EXPECT_EQ(Eval(Driver(), "_G.OnClone = function(source) cloned = source:GetName() .. ' ' .. tostring(clones) "
                             "clones = (clones or 0) + 1; source:Clone() end; "
                             "hero:Clone(); _G.OnClone = nil; return clones > 1, clones < 100, cloned ~= nil"),
              "true, true, true");

    // A copy no layer took is freed once the script lets go of it.
    const int32_t live = Core::Object::GetLiveCount();
    EXPECT_EQ(Eval(Driver(), "copy = nil; collectgarbage(); collectgarbage()"), "");
    // Less than, not an exact number: the copies made by the "OnClone" chain were never stored in
    // a variable, so the same collection may free them too.
    EXPECT_LT(Core::Object::GetLiveCount(), live);
}

// Every class of the game-object family clones alike through "Clone": the copy's script runs from the source's bytecode
// with the copy as "self", and the copy's "OnClone" (a shared global while its chunk has not run) hears the
// source.
TEST_F(ScriptAttachment, EveryGameObjectClassClonesWithItsScriptAndOnClone)
{
    const std::string file = WriteGameScript("family.lua", "function Who() return self:GetName() end\n");
    const std::vector<std::pair<std::string, Core::Ptr<Zantra::GameObject>>> sources = {
        {"Camera", new Zantra::Camera()},
        {"ParticleSystem", new Zantra::ParticleSystem()},
        {"Text", new Zantra::Text(Core::String("t"), Core::String())},
    };
    EXPECT_EQ(Eval(Driver(), "_G.OnClone = function(source) heard = (heard or '') .. source:GetName() end"), "");
    for (const auto& [className, source] : sources) {
        SCOPED_TRACE(className);
        source->SetName(Core::String(className.c_str()));
        source->SetScriptFile(file.c_str());
        source->SetScriptEnabled(true);
        source->LoadScript(false);
        SetGlobal("source", *source);
        // "heard" is emptied first because the hook appends to it. After the renaming, "Who" must
        // answer 'copy', which shows that "self" is the copy, while "heard" holds the source's
        // name. For the camera the whole result is Camera, 'copy', 'Camera'.
        EXPECT_EQ(Eval(Driver(), "heard = ''; copy = source:Clone(); copy:SetName('copy'); "
                                 "return copy, copy:ObjectFunction('Who', 1), heard"),
                  className + ", 'copy', '" + className + "'");
    }
    EXPECT_EQ(Eval(Driver(), "_G.OnClone = nil; copy = nil; collectgarbage()"), "");
}

TEST_F(ScriptAttachment, StoredScriptDataRunsTheScriptAgainOnLoad)
{
    const std::string file = WriteGameScript("stored.lua", R"(
events = ""
function Constructor() events = events .. "constructor;" end
function Save() saved = true end
function Load() events = events .. "load;" end
function Events() return events end
)");
    Core::Ptr<Zantra::GameObject> object = new Zantra::GameObject();
    object->SetScriptFile(file.c_str());
    object->SetScriptEnabled(true);
    object->LoadScript(false);
    // The raw pointer is enough: once added, the part is held by the object's reference.
    auto* part = new Zantra::GameObject();
    part->SetName("part");
    ASSERT_TRUE(object->AddManagedObject(part, "part"));
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(object.Get());

    // Unstream returns a temporary Ptr that dies at the end of this statement, so "loaded" has to
    // take its own reference within it.
    Core::Ptr<Zantra::GameObject> loaded = dynamic_cast<Zantra::GameObject*>(FrameworkTest::Unstream(bytes).Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetLuaScript(), nullptr);
    SetGlobal("loaded", *loaded);
    // Its constructor made no managed object to read the part into: only the script's "Load" follows.
    EXPECT_EQ(Eval(Driver(), "return loaded:ObjectFunction('Events', 1)"), "'constructor;load;'");

    // A script that was never enabled stores no script data, and loading runs nothing.
    Core::Ptr<Zantra::GameObject> silent = new Zantra::GameObject();
    // SetScriptEnabled is deliberately not called, which is the one difference in script setup
    // from the object above.
    silent->SetScriptFile(file.c_str());
    silent->LoadScript(false);
    Core::Ptr<Core::Object> silentCopy = FrameworkTest::Unstream(FrameworkTest::Stream(silent.Get()));
    ASSERT_NE(dynamic_cast<Zantra::GameObject*>(silentCopy.Get()), nullptr);
    EXPECT_EQ(static_cast<Zantra::GameObject*>(silentCopy.Get())->GetLuaScript(), nullptr);
}

TEST_F(ScriptAttachment, LevelScriptRunsItsConstructorAndHooks)
{
    const std::string file = WriteGameScript("level.lua", R"(
log = ""
function Constructor() log = log .. "constructor " .. self:GetName() .. ";" end
function OnStart() log = log .. "start;" end
function Update(dt) log = log .. "update " .. dt .. ";" end
function OnEnd() log = log .. "end;" end
function Log() return log end
)");
    Core::Ptr<Zantra::Level> level = new Zantra::Level();
    SetGlobal("level", *level);
    // A missing function name is an error even on a level without a script, while a proper name on
    // such a level just gives no value.
    EXPECT_TRUE(Contains(Eval(Driver(), "level:ObjectFunction()"), "function name expected"));
    EXPECT_EQ(Eval(Driver(), "return level:ObjectFunction('Log', 1)"), "");
    level->OnStart();  // no script: nothing

    // The name is set before RunScript because "Constructor" logs it. Unlike the game objects
    // above, the level needs no enabling call for its hooks to run.
    EXPECT_EQ(Eval(Driver(), "level:SetName('cave'); level:SetScript('" + file + "'); level:RunScript()"), "");
    level->OnStart();
    level->UpdateLayers(0.25f);
    level->OnEnd();
    EXPECT_EQ(Eval(Driver(), "return level:ObjectFunction('Log', 1)"), "'constructor cave;start;update 0.25;end;'");

    // A stored level runs its script again when it is read, then the script's "Load".
    Core::Ptr<Core::Object> copy = FrameworkTest::Unstream(FrameworkTest::Stream(level.Get()));
    auto* loaded = dynamic_cast<Zantra::Level*>(copy.Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetLuaScript(), nullptr);
    SetGlobal("loaded", *loaded);
    // The name was read back before the script ran, since "Constructor" already sees 'cave'. The
    // start, update and end entries are gone with the old globals.
    EXPECT_EQ(Eval(Driver(), "return loaded:ObjectFunction('Log', 1)"), "'constructor cave;'");
    loaded->Unload();

    // The level itself lives on; only its script goes, and calls into it give no value again, as
    // before RunScript.
    level->Unload();
    EXPECT_EQ(level->GetLuaScript(), nullptr);
    EXPECT_EQ(Eval(Driver(), "return level:ObjectFunction('Log', 1)"), "");
}

TEST_F(ScriptAttachment, LevelTableRows)
{
    Core::Ptr<Zantra::Level> level = new Zantra::Level();
    Core::Ptr<Zantra::Layer> ground = new Zantra::Layer();
    Core::Ptr<Zantra::Layer> sky = new Zantra::Layer();
    ground->SetName("ground");
    // A name made of digits tells the two kinds of lookup apart. In the rows below '1' finds the
    // layer at index 1, while '12' finds nothing despite this name: a numeric string counts as an
    // index, and 12 is out of range.
    sky->SetName("12");
    level->AddLayer(ground.Get());
    level->AddLayer(sky.Get());
    SetGlobal("level", *level);

    // The rows run in order on one level, so some depend on earlier ones: SetClearColor(3) is
    // ignored, and the color expected after it is the one set by the row before. A lookup that
    // finds nothing returns no value, so it adds nothing to the expected text.
    const struct {
        const char* code;
        const char* expected;
    } rows[] = {
        {"return level:GetLayer(0) ~= nil, level:GetLayer(1) ~= nil, level:GetLayer(2)", "true, true"},
        {"return level:GetLayer(-1)", ""},
        {"return level:GetLayer('ground') ~= nil, level:GetLayer('none')", "true"},
        {"return level:GetLayer('1') ~= nil, level:GetLayer('12')", "true"},
        {"return level:GetViewportsCount(), level:GetViewport(0)", "0"},
        {"return level:GetGameObjects()", "table"},
        {"return #level:GetGameObjects(), #level:GetGameObjects('x')", "0, 0"},
        {"return level:GetGameObjectsByName()", ""},
        {"level:SetClearColor({R = 0.5, G = 0.25, B = 1, A = 1}); return level:GetClearColor()", "Color(0.5 0.25 1 1)"},
        {"level:SetClearColor(3); return level:GetClearColor()", "Color(0.5 0.25 1 1)"},
        {"level:SetClearBackBuffer(1); return level:GetClearBackBuffer()", "true"},
        {"level:SetName('cave'); return level:GetName()", "'cave'"},
        {"level:AddLayer(5); level:AddLayer(); return level:GetLayersCount()", "2"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Eval(Driver(), row.code), row.expected) << row.code;
    // A real object of the wrong class is an error, whereas the number and the missing argument in
    // the last row were ignored.
    EXPECT_TRUE(Contains(Eval(Driver(), "level:AddLayer(level)"), "another class"));
    EXPECT_TRUE(Contains(Eval(Driver(), "level:ObjectFunction(5)"), "string expected"));
    // The same holds for colors: a plain number is ignored, but a table that lacks components is
    // refused.
    EXPECT_TRUE(Contains(Eval(Driver(), "level:SetClearColor({R = 1})"), "number expected"));

    // Objects in the level's layers, as their own classes.
    Core::Ptr<Zantra::Sprite> sprite = new Zantra::Sprite();
    sprite->SetName("coin");
    ground->AddGameObject(sprite.Get());
    ground->Update(0.0f);
    EXPECT_EQ(Eval(Driver(), "local all = level:GetGameObjects(); return #all, all[1]"), "1, Sprite");
    EXPECT_EQ(Eval(Driver(), "return #level:GetGameObjectsByName('coin'), #level:GetGameObjects('none')"), "1, 0");
    level->Unload();
    // The layers are still alive through the local Ptrs, so the count of 0 shows that Unload takes
    // them out of the level.
    EXPECT_EQ(Eval(Driver(), "return level:GetLayersCount(), level:GetLayer(0)"), "0");
}

}  // namespace
