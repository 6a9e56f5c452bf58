#include "script/Lua_LuaScript.h"

#include "core/Core_FailureReason.h"
#include "core/Core_ReadFile.h"
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "math/Math_ScriptValues.h"
#include "platform/PAL_Paths.h"
#include "script/Lua_StripBytecode.h"
#include "window/PAL_MessageBox.h"
#include "window/PAL_Messages.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr std::size_t MaxScriptBytes = 16u << 20;  // a script file larger than this is refused
// Results "ObjectFunction" copies back at most: the count comes from a script, and each result needs a
// stack slot in both threads.
constexpr int MaxObjectFunctionResults = 200;
constexpr int ThreadStackSlots = 100;  // free slots each script thread starts with
// Calls into scripts the engine makes while another is still running. The interpreter bounds the nesting on
// each thread alone, so scripts calling each other's functions around a ring of objects would otherwise go
// as deep as the ring is long times that bound, past the end of the C stack.
constexpr int MaxNestedCalls = 64;
int nestedCalls = 0;

const char* const ScriptFolder = "\\Resources\\Scripts\\";

std::vector<LuaScript*>& ScriptList()
{
    static std::vector<LuaScript*> scripts;
    return scripts;
}

Core::String& LastError()
{
    static Core::String message;
    return message;
}

// Records and prints a script failure; the message is taken from the top of the thread, which is popped.
void ReportFailure(lua_State* thread, const char* what)
{
    const char* message = lua_tostring(thread, -1);
    LastError() = message != nullptr ? message : "(error object is not a string)";
    std::fprintf(stderr, "Script error (%s): %s\n", what, LastError().c_str());
    lua_pop(thread, 1);
}

// Made inside lua_cpcall, so an allocation failure of the interpreter is a result, not a panic.
struct NewThread {
    lua_State* thread = nullptr;
    int reference = LUA_NOREF;
};

int MakeThread(lua_State* state)
{
    auto* made = static_cast<NewThread*>(lua_touserdata(state, 1));
    lua_State* thread = lua_newthread(state);
    lua_checkstack(thread, ThreadStackSlots);
    // The environment: an empty table whose missing keys are looked up in the shared globals.
    lua_newtable(thread);
    lua_newtable(thread);
    lua_pushvalue(thread, LUA_GLOBALSINDEX);
    lua_setfield(thread, -2, "__index");
    lua_setmetatable(thread, -2);
    lua_replace(thread, LUA_GLOBALSINDEX);
    made->reference = luaL_ref(state, LUA_REGISTRYINDEX);
    made->thread = thread;
    return 0;
}

int DumpWriter(lua_State*, const void* bytes, std::size_t size, void* buffer)
{
    auto* out = static_cast<std::vector<uint8_t>*>(buffer);
    const auto* first = static_cast<const uint8_t*>(bytes);
    try {
        out->insert(out->end(), first, first + size);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

// The class name of a point, vector or colour table at index; null for any other value.
const char* ValueClassOf(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TTABLE)
        return nullptr;
    lua_pushliteral(state, "className");
    lua_rawget(state, index > 0 ? index : index - 1);
    const char* name = nullptr;
    if (lua_type(state, -1) == LUA_TSTRING) {
        const char* text = lua_tostring(state, -1);
        for (const char* known : {"Point2D", "Vector2D", "Color"})
            if (std::strcmp(text, known) == 0)
                name = known;
    }
    lua_pop(state, 1);
    return name;
}

// Copies the value at position of source onto destination; false when it is passed over.
bool CopyOne(lua_State* source, lua_State* destination, int position)
{
    switch (lua_type(source, position)) {
    case LUA_TNIL:
    case LUA_TBOOLEAN:
    case LUA_TLIGHTUSERDATA:
    case LUA_TNUMBER:
    case LUA_TSTRING:
        lua_pushvalue(source, position);
        lua_xmove(source, destination, 1);
        return true;
    case LUA_TTABLE: {
        const char* className = ValueClassOf(source, position);
        if (className == nullptr)
            return false;
        if (std::strcmp(className, "Color") == 0) {
            Math::Color color;
            if (!Math::ReadScriptColor(source, position, color))
                return false;
            Math::PushScriptColor(destination, color);
            return true;
        }
        Math::Vector2D point;
        if (!Math::ReadScriptPoint(source, position, point))
            return false;
        if (std::strcmp(className, "Point2D") == 0)
            Math::PushScriptPoint(destination, point);
        else
            Math::PushScriptVector(destination, point);
        return true;
    }
    case LUA_TUSERDATA: {
        const Core::ScriptTable* table = Core::ScriptTableOf(source, position);
        if (table == nullptr)
            return false;
        if (!table->HoldsValues()) {
            if (Core::ResolveAnyObject(source, position) == nullptr)
                return false;
            lua_pushvalue(source, position);  // the same weak handle serves every thread
            lua_xmove(source, destination, 1);
            return true;
        }
        const void* value = table->ResolveSelf(source, position);
        if (value == nullptr)
            return false;
        const Core::ScriptClassInfo& info = table->GetClassInfo();
        info.copyValue(Core::PushValueStorage(destination, info.valueBytes, table->GetClassName()), value);
        return true;
    }
    default:
        return false;
    }
}

// The argument error for a point, vector or colour argument from position 3 on with a bad field; true when
// every such argument can be copied.
bool CheckValueArguments(lua_State* caller)
{
    const char* const pointFields[] = {"X", "Y"};
    const char* const colorFields[] = {"R", "G", "B", "A"};
    const int count = lua_gettop(caller);
    for (int position = 3; position <= count; ++position) {
        const char* className = ValueClassOf(caller, position);
        if (className == nullptr)
            continue;
        const bool color = std::strcmp(className, "Color") == 0;
        const char* const* fields = color ? colorFields : pointFields;
        const int fieldCount = color ? 4 : 2;
        float values[4];
        if (Core::ReadValueTable(caller, position, fields, fieldCount, values) == Core::ValueTableRead::BadField) {
            Core::ValueFieldError(caller, position, position, fields, fieldCount);
            return false;
        }
    }
    return true;
}

}  // namespace

lua_State* LuaScript::SharedState = nullptr;

LuaScript::LuaScript(lua_State* scriptThread, int reference) : thread(scriptThread), threadReference(reference)
{}

LuaScript::~LuaScript()
{
    std::vector<LuaScript*>& scripts = ScriptList();
    scripts.erase(std::remove(scripts.begin(), scripts.end(), this), scripts.end());
    Detach();
}

Core::Ptr<LuaScript> LuaScript::Create()
{
    if (SharedState == nullptr)
        return nullptr;
    NewThread made;
    if (Core::ScriptProtectedCCall(SharedState, MakeThread, &made) != 0) {
        ReportFailure(SharedState, "create");
        return nullptr;
    }
    Core::Ptr<LuaScript> script(new (__FILE__, __LINE__) LuaScript(made.thread, made.reference));
    ScriptList().push_back(script.Get());
    return script;
}

void LuaScript::Detach()
{
    if (SharedState != nullptr && threadReference != LUA_NOREF)
        luaL_unref(SharedState, LUA_REGISTRYINDEX, threadReference);
    threadReference = LUA_NOREF;
    thread = nullptr;
    running = 0;
}

void LuaScript::DetachAll()
{
    const std::vector<LuaScript*> scripts = std::move(ScriptList());
    ScriptList().clear();
    for (LuaScript* script : scripts)
        script->Detach();
}

LuaScript* LuaScript::FindByPath(const Core::String& scriptPath)
{
    if (scriptPath.empty())  // copies have no path; only scripts started by Run are found
        return nullptr;
    for (LuaScript* script : ScriptList())
        if (script->path == scriptPath)
            return script;
    return nullptr;
}

std::size_t LuaScript::GetCount()
{
    return ScriptList().size();
}

bool LuaScript::MakeScriptPath(const char* name, Core::String& scriptPath)
{
    if (name == nullptr || !PAL::IsSafeName(name))
        return false;
    Core::String made(PAL::GetExecutableDirectory());
    made += ScriptFolder;
    made += name;
    scriptPath = std::move(made);
    return true;
}

void LuaScript::Run(const char* scriptPath)
{
    if (scriptPath == nullptr || thread == nullptr)
        return;
    path = scriptPath;
    if (Compile(scriptPath))
        Start();
}

bool LuaScript::Compile(const char* scriptPath)
{
    if (scriptPath == nullptr || thread == nullptr)
        return false;
    std::vector<uint8_t> source;
    int status = 0;
    Core::FailureReason why;
    if (!Core::ReadFile(scriptPath, MaxScriptBytes, source, &why)) {
        lua_pushfstring(thread, "cannot read %s: %s", scriptPath, why.Text());
        status = LUA_ERRFILE;
    } else if (!source.empty() && source[0] == LUA_SIGNATURE[0]) {
        // Bytecode can break the interpreter's memory safety; only text is loaded from files.
        lua_pushfstring(thread, "%s: binary chunks are not accepted", scriptPath);
        status = LUA_ERRSYNTAX;
    } else {
        const std::string chunkName = std::string("@") + scriptPath;
        status =
            luaL_loadbuffer(thread, reinterpret_cast<const char*>(source.data()), source.size(), chunkName.c_str());
    }
    if (status != 0) {
        const char* message = lua_tostring(thread, -1);
        const std::string text = message != nullptr ? message : "cannot load the script";
        ReportFailure(thread, "compile");
        PAL::ShowMessageBox("Script Error", text.c_str(), PAL::MessageBoxIconKind::Error, PAL::MessageBoxRequest::OK);
        PAL::PostQuit();
        return false;
    }
    std::vector<uint8_t> dumped;
    if (lua_dump(thread, DumpWriter, &dumped) == 0) {
        std::vector<uint8_t> stripped;
        bytecode = StripBytecode(dumped, stripped) ? std::move(stripped) : std::move(dumped);
    }
    return true;
}

void LuaScript::RunCopy(const LuaScript& source)
{
    if (source.bytecode.empty() || thread == nullptr)
        return;
    std::vector<uint8_t> copy(source.bytecode);
    const int status = luaL_loadbuffer(thread, reinterpret_cast<const char*>(copy.data()), copy.size(), "loaded_chunk");
    bytecode = std::move(copy);
    if (status != 0) {
        ReportFailure(thread, "load copy");
        return;
    }
    Start();
}

void LuaScript::Start()
{
    const Core::Ptr<LuaScript> keep(this);  // the chunk may release the script's owner
    running = 1;
    const int base = lua_gettop(thread) - 1;
    ProtectedCall(0, 0);
    lua_settop(thread, base);
}

int LuaScript::ProtectedCall(int nargs, int nresults)
{
    if (nestedCalls >= MaxNestedCalls) {
        lua_pop(thread, nargs + 1);
        lua_pushliteral(thread, "script calls nested too deeply");
        ReportFailure(thread, "call");
        return LUA_ERRRUN;
    }
    ++nestedCalls;
    const int status = Core::ScriptProtectedCall(thread, nargs, nresults);
    --nestedCalls;
    if (status != 0)
        ReportFailure(thread, "call");
    return status;
}

void LuaScript::SetGlobalObject(const char* name, Core::Base& object)
{
    struct Assignment {
        const char* name;
        Core::Base* object;
    } assignment{name, &object};
    const auto assign = [](lua_State* state) -> int {
        const auto* made = static_cast<const Assignment*>(lua_touserdata(state, 1));
        made->object->PushToLua(state);
        lua_setfield(state, LUA_GLOBALSINDEX, made->name);
        return 0;
    };
    if (thread == nullptr)
        return;
    // Inside a C function the globals index names the thread's own table of globals: the script's.
    const Core::Ptr<LuaScript> keep(this);
    if (Core::ScriptProtectedCCall(thread, assign, &assignment) != 0)
        ReportFailure(thread, "set global");
}

bool LuaScript::Call(const char* name, int nargs, int nresults)
{
    if (thread == nullptr)
        return false;
    if (lua_status(thread) != 0 || name == nullptr) {
        lua_pop(thread, nargs);
        return false;
    }
    lua_getglobal(thread, name);
    if (!lua_isfunction(thread, -1)) {
        lua_pop(thread, nargs + 1);
        return false;
    }
    lua_insert(thread, -nargs - 1);
    const Core::Ptr<LuaScript> keep(this);  // the hook may release the script's owner
    return ProtectedCall(nargs, nresults) == 0;
}

bool LuaScript::CallWithNumber(const char* name, double number)
{
    if (thread == nullptr)
        return false;
    lua_pushnumber(thread, static_cast<lua_Number>(number));
    return Call(name, 1, 0);
}

bool LuaScript::CallWithObject(const char* name, Core::Base& argument)
{
    if (thread == nullptr)
        return false;
    struct Argument {
        Core::Base* object;
        int reference;
    } made{&argument, LUA_NOREF};
    // Made inside a protected call (pushing allocates) and anchored until the call takes it.
    const auto push = [](lua_State* state) -> int {
        auto* pending = static_cast<Argument*>(lua_touserdata(state, 1));
        pending->object->PushToLua(state);
        pending->reference = luaL_ref(state, LUA_REGISTRYINDEX);
        return 0;
    };
    if (Core::ScriptProtectedCCall(thread, push, &made) != 0) {
        ReportFailure(thread, "push argument");
        return false;
    }
    lua_rawgeti(thread, LUA_REGISTRYINDEX, made.reference);
    luaL_unref(thread, LUA_REGISTRYINDEX, made.reference);
    return Call(name, 1, 0);
}

Math::Vector2D LuaScript::ReadVector2D(lua_State* state, int index)
{
    Math::Vector2D vector;
    if (!Math::ReadScriptPoint(state, index, vector))
        return Math::Vector2D();
    return vector;
}

Math::Vector2D LuaScript::ReadPoint2D(lua_State* state, int index)
{
    return ReadVector2D(state, index);
}

Math::Color LuaScript::ReadColor(lua_State* state, int index)
{
    Math::Color color;
    if (!Math::ReadScriptColor(state, index, color))
        return Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    return color;
}

int LuaScript::PushVector2D(lua_State* state, const Math::Vector2D& vector)
{
    return Math::PushScriptVector(state, vector);
}

int LuaScript::PushPoint2D(lua_State* state, const Math::Vector2D& point)
{
    return Math::PushScriptPoint(state, point);
}

int LuaScript::PushColor(lua_State* state, const Math::Color& color)
{
    return Math::PushScriptColor(state, color);
}

int LuaScript::CopyValue(lua_State* source, lua_State* destination, bool skip, int wanted)
{
    const int height = lua_gettop(source);
    if (lua_checkstack(destination, height + 1) == 0)
        return 0;
    int first = 1;
    int last = wanted;
    if (skip) {
        first = 3;
        last = height;
    } else if (wanted != 0 && height > wanted) {
        first = height - wanted + 1;
        last = height;
    }
    last = std::min(last, height);
    int pushed = 0;
    for (int position = first; position <= last; ++position)
        if (CopyOne(source, destination, position))
            ++pushed;
    return pushed;
}

int LuaScript::ObjectFunction(lua_State* caller, LuaScript* script)
{
    const int count = lua_gettop(caller);
    int32_t resultCount = 0;
    double wanted = 0.0;
    if (count >= 2) {
        const Core::ArgumentRead read = Core::ReadNumberArgument(caller, 2, wanted);
        if (read == Core::ArgumentRead::Raise)
            return Core::ScriptRaise;
        if (read == Core::ArgumentRead::NotNumber || !Core::TruncateToInt32(wanted, resultCount))
            resultCount = 0;
    }
    if (script == nullptr || script->thread == nullptr)
        return 0;
    resultCount = std::clamp(resultCount, int32_t{0}, int32_t{MaxObjectFunctionResults});
    std::size_t nameLength = 0;
    const char* name = Core::ReadScriptString(caller, 1, nameLength);
    if (name == nullptr)
        return 0;
    if (!CheckValueArguments(caller))
        return Core::ScriptRaise;
    lua_State* target = script->thread;
    if (lua_status(target) != 0 || lua_checkstack(target, count + resultCount + 2) == 0 ||
        lua_checkstack(caller, resultCount + 2) == 0)
        return 0;

    // The arguments are copied before the function is fetched, so that a script calling its own object
    // never copies that function as an argument.
    const int base = lua_gettop(target);
    const int copied = CopyValue(caller, target, true, 0);
    lua_getfield(target, LUA_GLOBALSINDEX, name);
    lua_insert(target, base + 1);
    if (target == caller) {
        // The results, if any, sit on top of the caller's own stack.
        const Core::Ptr<LuaScript> keep(script);
        if (script->ProtectedCall(copied, resultCount) == 0)
            return resultCount;
        lua_settop(target, base);
        return 0;
    }

    // The caller's stack anchors the target's thread: the call may release the script, and its results are
    // copied after the script's reference is dropped (copying may raise a memory error on the caller).
    lua_pushthread(target);
    lua_xmove(target, caller, 1);
    const int anchor = lua_gettop(caller);
    int status = 0;
    {
        const Core::Ptr<LuaScript> keep(script);
        status = script->ProtectedCall(copied, resultCount);
    }
    const int returned = status == 0 ? CopyValue(target, caller, false, resultCount) : 0;
    lua_settop(target, base);
    lua_remove(caller, anchor);
    return returned;
}

const Core::String& LuaScript::GetLastError()
{
    return LastError();
}
