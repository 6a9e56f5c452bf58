// The script host every scripted framework object uses: one compilation per file across owners, the same
// failure path for each kind of owner, hooks by name in order, and the stored script data.
#include "../script/ScriptTestSupport.h"

#include "core/Core_MemoryFile.h"
#include "core/Core_Ptr.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_ParticleEmitter.h"
#include "framework/Zantra_ScriptHost.h"
#include "platform/PAL_Paths.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

namespace {

using ScriptTest::Contains;
using ScriptTest::Eval;
using Zantra::ScriptHost;

// Writes a script into the scripts folder under a name of this test's own; returns the name.
std::string WriteScriptFile(const std::string& name, const std::string& text)
{
    const std::filesystem::path folder = std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources/Scripts";
    std::filesystem::create_directories(folder);
    std::string file =
        std::string("host_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
    for (char& c : file)
        if (c == '/')
            c = '_';  // parameterised test names carry a '/'
    std::ofstream(folder / file, std::ios::binary | std::ios::trunc) << text;
    return file;
}

LuaScript* ScriptOf(Core::Object& owner)
{
    return dynamic_cast<LuaScript*>(owner.GetScript());
}

// A kind of owner: makes one with the named file attached through its own path.
struct OwnerKind {
    const char* name;
    std::function<Core::Ptr<Core::Object>(const std::string& file)> attach;
};

void PrintTo(const OwnerKind& kind, std::ostream* out)
{
    *out << kind.name;
}

const OwnerKind ownerKinds[] = {
    {"GameObject",
     [](const std::string& file) {
         Core::Ptr<Zantra::GameObject> object = new Zantra::GameObject();
         object->SetScriptFile(file.c_str());
         object->LoadScript(false);
         return Core::Ptr<Core::Object>(object);
     }},
    {"Level",
     [](const std::string& file) {
         Core::Ptr<Zantra::Level> level = new Zantra::Level();
         level->SetScriptFile(file.c_str());
         level->RunScript();
         return Core::Ptr<Core::Object>(level);
     }},
    {"ParticleEmitter",
     [](const std::string& file) {
         Core::Ptr<Zantra::ParticleEmitter> emitter = new Zantra::ParticleEmitter();
         emitter->SetScriptFile(file.c_str());
         emitter->RunScript();
         return Core::Ptr<Core::Object>(emitter);
     }},
};

class ScriptHostOwners : public ScriptTest::Fixture, public ::testing::WithParamInterface<OwnerKind> {
protected:
    void TearDown() override
    {
        // A level holds its script until it is unloaded.
        for (Core::Ptr<Core::Object>& owner : owners)
            if (auto* level = dynamic_cast<Zantra::Level*>(owner.Get()))
                level->Unload();
        owners.clear();
        ScriptTest::Fixture::TearDown();
    }

    Core::Object& Attach(const std::string& file)
    {
        owners.push_back(GetParam().attach(file));
        return *owners.back();
    }

    std::vector<Core::Ptr<Core::Object>> owners;
};

TEST_P(ScriptHostOwners, TwoOwnersOfOneFileCompileItOnce)
{
    const std::string file =
        WriteScriptFile("shared.lua", "constructed = 0\nfunction Constructor() constructed = constructed + 1 end\n");
    Core::Object& first = Attach(file);
    // The file no longer compiles: the second owner runs the first one's bytecode all the same.
    WriteScriptFile("shared.lua", "function (");
    Core::Object& second = Attach(file);
    EXPECT_TRUE(backend.GetMessageBoxes().empty());
    ASSERT_NE(ScriptOf(first), nullptr);
    ASSERT_NE(ScriptOf(second), nullptr);
    ASSERT_NE(ScriptOf(second), ScriptOf(first));
    EXPECT_FALSE(ScriptOf(second)->IsNotRunning());
    EXPECT_TRUE(ScriptOf(second)->GetPath().empty());
    EXPECT_EQ(ScriptOf(second)->GetBytecode(), ScriptOf(first)->GetBytecode());
    // Each ran its own chunk and "Constructor", with its own globals.
    EXPECT_EQ(Eval(ScriptOf(first)->GetThread(), "return constructed"), "1");
    EXPECT_EQ(Eval(ScriptOf(second)->GetThread(), "return constructed"), "1");
}

TEST_P(ScriptHostOwners, AFileThatDoesNotLoadShowsScriptErrorAndAsksToQuit)
{
    const struct {
        std::string file;
        const char* message;
    } cases[] = {
        {WriteScriptFile("broken.lua", "function ("), "'<name>' expected"},
        {"host_absent.lua", "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::size_t boxes = backend.GetMessageBoxes().size();
        Core::Object& owner = Attach(c.file);
        ASSERT_EQ(backend.GetMessageBoxes().size(), boxes + 1);
        const PAL::TestBackend::MessageBoxRecord& box = backend.GetMessageBoxes().back();
        EXPECT_EQ(box.caption, "Script Error");
        EXPECT_EQ(box.icon, PAL::MessageBoxIcon::Error);
        EXPECT_TRUE(Contains(box.text, c.message)) << box.text;
        ASSERT_NE(ScriptOf(owner), nullptr);
        EXPECT_TRUE(ScriptOf(owner)->IsNotRunning());
        EXPECT_FALSE(PAL::PumpMessages());  // the quit request
        EXPECT_TRUE(PAL::PumpMessages());
    }
}

TEST_P(ScriptHostOwners, ANameOutsideTheScriptsFolderIsRefusedAloudAndMakesNothing)
{
    ::testing::internal::CaptureStderr();
    Core::Object& owner = Attach("../Scripts/host_escape.lua");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Contains(errors, "Script refused: \"../Scripts/host_escape.lua\"")) << errors;
    EXPECT_EQ(owner.GetScript(), nullptr);
    EXPECT_TRUE(backend.GetMessageBoxes().empty());
    EXPECT_TRUE(PAL::PumpMessages());
}

INSTANTIATE_TEST_SUITE_P(Framework, ScriptHostOwners, ::testing::ValuesIn(ownerKinds),
                         [](const ::testing::TestParamInfo<OwnerKind>& info) { return info.param.name; });

// A managed object that notes, while it is stored and read, what the script's log says at that moment.
class Recorder : public Core::Object {
public:
    void Save(Core::File& file) override
    {
        file.WriteInt32(Marker);
        logAtSave = Eval(thread, "return log");
    }
    bool Load(Core::File& file) override
    {
        std::int32_t value = 0;
        logAtLoad = Eval(thread, "return log");
        return file.ReadInt32(value) && value == Marker;
    }

    static constexpr std::int32_t Marker = 0x5eed;
    lua_State* thread = nullptr;
    std::string logAtSave, logAtLoad;
};

class ScriptHostTest : public ScriptTest::Fixture {};

TEST_F(ScriptHostTest, HooksRunInOrderAndAMissingHookIsSkipped)
{
    const std::string file = WriteScriptFile("hooks.lua", R"(
log = "chunk;"
function Constructor() log = log .. "constructor;" end
function OnStart() log = log .. "start;" end
function Update(dt) log = log .. "update " .. dt .. ";" end
function Save() log = log .. "save;" end
function Load() log = log .. "load;" end
function OnEnd() log = log .. "end;" end
function OnClone(source) log = log .. "clone " .. source:GetName() .. ";" end
)");
    Core::Ptr<Zantra::GameObject> owner = new Zantra::GameObject();
    owner->SetName("owner");
    ScriptHost host;
    ASSERT_EQ(host.Attach(Core::String(file.c_str()), *owner, true), ScriptHost::AttachResult::Runs);
    ASSERT_TRUE(host.Runs());
    lua_State* thread = host.Get()->GetThread();
    EXPECT_EQ(Eval(thread, "return self"), "GameObject");

    EXPECT_TRUE(host.Call("OnStart"));
    EXPECT_TRUE(host.Call("Update", 0.5f));
    // An undefined hook is passed over: no error is reported and the stack stays as it was.
    const int height = lua_gettop(thread);
    const std::string lastError = LuaScript::GetLastError().c_str();
    EXPECT_FALSE(host.Call("Destroy"));
    EXPECT_FALSE(host.Call("Destroy", 1.0f));
    EXPECT_FALSE(host.Call("Destroy", *owner));
    EXPECT_EQ(lua_gettop(thread), height);
    EXPECT_EQ(LuaScript::GetLastError().c_str(), lastError);
    EXPECT_TRUE(host.Call("OnClone", *owner));

    // Stored data: the managed objects' own data first, then the script's "Save"; reading likewise.
    Core::Ptr<Recorder> recorder = new Recorder();
    recorder->thread = thread;
    host.AddManaged(recorder.Get(), Core::String("recorder"));
    Core::MemoryFile out;
    host.SaveData(out);
    EXPECT_EQ(recorder->logAtSave, "'chunk;constructor;start;update 0.5;clone owner;'");
    Core::MemoryFile in(out.GetBuffer().GetData(), out.GetBuffer().GetSize());
    EXPECT_TRUE(host.LoadData(in));
    EXPECT_EQ(recorder->logAtLoad, "'chunk;constructor;start;update 0.5;clone owner;save;'");
    EXPECT_TRUE(host.Call("OnEnd"));
    EXPECT_EQ(Eval(thread, "return log"), "'chunk;constructor;start;update 0.5;clone owner;save;load;end;'");

    // Data that does not read back stops before the script's "Load".
    Core::MemoryFile empty;
    EXPECT_FALSE(host.LoadData(empty));
    EXPECT_FALSE(Contains(Eval(thread, "return log"), "end;load;"));

    // Released, the host holds nothing and calls nothing; the managed object is only let go of.
    host.Release();
    EXPECT_EQ(host.Get(), nullptr);
    EXPECT_EQ(host.GetManagedCount(), 0u);
    EXPECT_EQ(recorder->GetReferenceCount(), 1);
    EXPECT_FALSE(host.Call("OnStart"));
    EXPECT_FALSE(host.Runs());
}

TEST_F(ScriptHostTest, NoConstructorWithoutTheAskOrAfterAFailedLoad)
{
    const std::string file =
        WriteScriptFile("plain.lua", "constructed = false\nfunction Constructor() constructed = true end\n");
    Core::Ptr<Core::Object> owner = new Core::Object();
    ScriptHost quiet;
    ASSERT_EQ(quiet.Attach(Core::String(file.c_str()), *owner, false), ScriptHost::AttachResult::Runs);
    EXPECT_EQ(Eval(quiet.Get()->GetThread(), "return constructed"), "false");

    // With no script compiled from it alive, a broken file fails here and no "Constructor" of the shared
    // globals is called in its place.
    quiet.Release();
    const std::string broken = WriteScriptFile("plain.lua", "function (");
    EXPECT_EQ(Eval(NewScript()->GetThread(), "_G.Constructor = function() _G.called = true end"), "");
    ScriptHost failing;
    EXPECT_EQ(failing.Attach(Core::String(broken.c_str()), *owner, true), ScriptHost::AttachResult::Failed);
    EXPECT_FALSE(failing.Runs());
    EXPECT_EQ(Eval(NewScript()->GetThread(), "return called"), "nil");
    EXPECT_FALSE(PAL::PumpMessages());  // the quit request of the failed load
}

// An owner as the framework's are: its GetScript answers its host's script (a game object, so that scripts
// can name it; its own script stays unused).
class HostedThing : public Zantra::GameObject {
public:
    Core::Object* GetScript() override { return host.GetObject(); }

    ScriptHost host;
};

Core::Object* GlobalObject(lua_State* thread, const char* name)
{
    lua_getglobal(thread, name);
    Core::Object* object = Core::ResolveAnyObject(thread, -1);
    lua_pop(thread, 1);
    return object;
}

TEST_F(ScriptHostTest, ACopyRunsTheSourcesBytecodeWithItsOwnSelfAndManagedCopies)
{
    const std::string file = WriteScriptFile("clone.lua", "runs = (runs or 0) + 1\nseen = part\n");
    Core::Ptr<HostedThing> source = new HostedThing();
    ASSERT_EQ(source->host.Attach(Core::String(file.c_str()), *source, true), ScriptHost::AttachResult::Runs);
    source->host.AddManaged(new Zantra::GameObject(), Core::String("part"));

    Core::Ptr<HostedThing> copy = new HostedThing();
    ASSERT_TRUE(copy->host.CopyFrom(source->host));
    ASSERT_EQ(copy->host.GetManagedCount(), 1u);
    EXPECT_NE(copy->host.GetManaged(0), source->host.GetManaged(0));
    EXPECT_FALSE(copy->host.Runs());
    // The file is gone: the copy runs from the source's bytecode.
    std::filesystem::remove(std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources/Scripts" / file);
    ASSERT_TRUE(ScriptHost::StartCopy(*copy, *source));
    lua_State* thread = copy->host.Get()->GetThread();
    EXPECT_EQ(GlobalObject(thread, "self"), copy.Get());
    EXPECT_EQ(GlobalObject(thread, "seen"), copy->host.GetManaged(0));  // the managed copy was a global first
    EXPECT_EQ(Eval(thread, "return runs"), "1");
    EXPECT_EQ(Eval(source->host.Get()->GetThread(), "return runs, seen"), "1, nil");
    EXPECT_TRUE(backend.GetMessageBoxes().empty());

    // Started once only, never from itself, never without a script on both sides.
    EXPECT_FALSE(ScriptHost::StartCopy(*copy, *source));
    EXPECT_EQ(Eval(thread, "return runs"), "1");
    Core::Ptr<HostedThing> bare = new HostedThing();
    EXPECT_FALSE(ScriptHost::StartCopy(*bare, *source));
    const ScriptHost none;
    EXPECT_FALSE(bare->host.CopyFrom(none));
    EXPECT_EQ(bare->host.Get(), nullptr);
}

}  // namespace
