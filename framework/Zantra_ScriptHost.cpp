/*
 * Runs an owner's Lua script and keeps the objects handed to it, from first start through cloning,
 * saving and release. Attach creates the script on first use, binds "self" and runs the chunk
 * before the hooks are called. A clone takes two steps: CopyFrom makes an idle script with copied
 * managed objects, then StartCopy runs the source's bytecode in it.
 */
#include "framework/Zantra_ScriptHost.h"

#include "core/Core_File.h"
#include "script/Lua_LuaScript.h"

#include <cstdio>

namespace Zantra {

ScriptHost::ScriptHost() = default;

ScriptHost::~ScriptHost()
{
    Release();
}

ScriptHost::AttachResult ScriptHost::Attach(const Core::String& name, Core::Base& self, bool construct)
{
    // The name is checked before a script is created, so a refused name leaves an existing script
    // and its globals untouched.
    Core::String path;
    if (!LuaScript::MakeScriptPath(name.c_str(), path)) {
        std::fprintf(stderr, "Script refused: \"%s\" is not a file of the scripts folder\n", name.c_str());
        return AttachResult::NotAttached;
    }
    if (script == nullptr)
        script = LuaScript::Create();
    if (script == nullptr)
        return AttachResult::NotAttached;
    // Held here too: the chunk may make the owner let go of its script.
    const Core::Ptr<LuaScript> attached = script;
    // "self" is set before the chunk runs, since top-level code may already use it.
    attached->SetGlobalObject("self", self);
    if (const LuaScript* compiled = LuaScript::FindByPath(path))
        attached->RunCopy(*compiled);
    else
        attached->Run(path.c_str());
    if (attached->IsNotRunning())
        return AttachResult::Failed;
    if (construct)
        attached->Call("Constructor", 0, 0);
    return AttachResult::Runs;
}

void ScriptHost::Release()
{
    script = nullptr;
    managed.Clear();
}

Core::Object* ScriptHost::GetObject() const
{
    return script.Get();
}

bool ScriptHost::Runs() const
{
    return script != nullptr && !script->IsNotRunning();
}

bool ScriptHost::Call(const char* hook) const
{
    return script != nullptr && script->Call(hook, 0, 0);
}

bool ScriptHost::Call(const char* hook, float number) const
{
    return script != nullptr && script->CallWithNumber(hook, number);
}

bool ScriptHost::Call(const char* hook, Core::Base& argument) const
{
    return script != nullptr && script->CallWithObject(hook, argument);
}

bool ScriptHost::CopyFrom(const ScriptHost& source)
{
    if (source.script == nullptr)
        return false;
    script = LuaScript::Create();
    if (script == nullptr)
        return false;
    // The new script is passed along so that the copied objects get their global names there
    // before StartCopy runs the chunk.
    managed.CopyFrom(source.managed, script.Get());
    return true;
}

bool ScriptHost::StartCopy(Core::Base& copy, Core::Base& source)
{
    auto* copyScript = dynamic_cast<LuaScript*>(copy.GetScript());
    const auto* sourceScript = dynamic_cast<const LuaScript*>(source.GetScript());
    // A copy whose chunk has already started is left alone, so a second call returns false and
    // does not run the chunk twice.
    if (copyScript == nullptr || sourceScript == nullptr || copyScript == sourceScript || !copyScript->IsNotRunning())
        return false;
    const Core::Ptr<LuaScript> started(copyScript);
    started->SetGlobalObject("self", copy);
    started->RunCopy(*sourceScript);
    return !started->IsNotRunning();
}

void ScriptHost::AddManaged(Core::Object* object, const Core::String& name)
{
    managed.Add(object, name);
}

void ScriptHost::SaveData(Core::File& file) const
{
    managed.SaveAll(file);
    Call("Save");
}

bool ScriptHost::LoadData(Core::File& file) const
{
    if (!managed.LoadAll(file))
        return false;
    // The hook's result is dropped because a script without "Load" also gives false; the stream
    // state decides instead.
    Call("Load");
    return !file.HasFailed();
}

}  // namespace Zantra
