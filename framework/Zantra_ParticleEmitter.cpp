#include "framework/Zantra_ParticleEmitter.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "script/Lua_LuaScript.h"

#include <cstdint>

namespace Zantra {

CORE_REGISTER_CLASS(ParticleEmitter, "Zantra::ParticleEmitter");

ParticleEmitter::ParticleEmitter() = default;

// The copy shares nothing of the source's script: Clone runs CloneScriptFrom on the finished copy.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& source)
    : Core::Object(source), scriptLoaded(source.scriptLoaded), scriptFile(source.scriptFile),
      scriptEnabled(source.scriptEnabled)
{}

ParticleEmitter::~ParticleEmitter()
{
    managed.Clear();
    LuaScript::Remove(script);
}

Core::Object* ParticleEmitter::GetScript()
{
    return script;
}

ParticleEmitter* ParticleEmitter::Clone() const
{
    ParticleEmitter* copy = new ParticleEmitter(*this);
    copy->CloneScriptFrom(*this);
    return copy;
}

const char* ParticleEmitter::GetTypeName() const
{
    return "Zantra::ParticleEmitter";
}

std::size_t ParticleEmitter::GetSize() const
{
    return sizeof(ParticleEmitter);
}

const char* ParticleEmitter::GetScriptClassName() const
{
    return "ParticleEmitter";
}

LuaScript* ParticleEmitter::RunningScript() const
{
    return script != nullptr && !script->IsNotRunning() ? script : nullptr;
}

void ParticleEmitter::AddManagedObject(Core::Object* object, const Core::String& name)
{
    // The emitter itself would keep itself alive for ever.
    if (object == nullptr || object == this)
        return;
    managed.Add(object, name);
}

bool ParticleEmitter::RunScript()
{
    Core::String path;
    if (!LuaScript::MakeScriptPath(scriptFile.c_str(), path))
        return false;
    if (script == nullptr)
        script = LuaScript::Create();
    if (script == nullptr)
        return false;
    // A script already compiled from this file lends its bytecode, so the file is read once.
    LuaScript* templateScript = LuaScript::FindByPath(path);
    script->SetGlobalObject("self", *this);
    if (templateScript != nullptr && templateScript != script)
        script->RunCopy(*templateScript);
    else
        script->Run(path.c_str());
    script->Call("Constructor", 0, 0);
    scriptEnabled = true;
    scriptLoaded = true;
    return RunningScript() != nullptr;
}

void ParticleEmitter::CloneScriptFrom(const ParticleEmitter& source)
{
    if (!source.scriptEnabled || source.script == nullptr)
        return;
    scriptIsClone = true;
    script = LuaScript::Create();
    if (script == nullptr)
        return;
    script->SetGlobalObject("self", *this);
    script->RunCopy(*source.script);
    managed.CopyFrom(source.managed, script);
    if (RunningScript() == nullptr)
        return;
    const_cast<ParticleEmitter&>(source).PushToLua(script->GetThread());
    script->Call("OnClone", 1, 0);
}

void ParticleEmitter::Save(Core::File& file)
{
    file.WriteBool(scriptEnabled);
    file << scriptFile;
    file.WriteBool(scriptIsClone);
    const bool withData = scriptLoaded && scriptEnabled && RunningScript() != nullptr;
    file.WriteBool(withData);
    if (withData)
        SaveScriptData(file);
}

void ParticleEmitter::SaveScriptData(Core::File& file)
{
    file.WriteInt32(static_cast<std::int32_t>(managed.GetCount()));
    managed.SaveAll(file);
    script->Call("Save", 0, 0);
}

bool ParticleEmitter::Load(Core::File& file)
{
    bool enabled = false, isClone = false, loaded = false;
    Core::String fileName;
    file.ReadBool(enabled);
    file >> fileName;
    file.ReadBool(isClone);
    file.ReadBool(loaded);
    if (file.HasFailed())
        return false;
    scriptEnabled = enabled;
    scriptFile = fileName;
    scriptIsClone = isClone;
    if (!loaded)
        return true;
    if (!LoadScriptData(file)) {
        file.MarkFailed();
        return false;
    }
    return true;
}

// The managed objects' data can only be read into the objects the script's "Constructor" makes again, so
// without a running script, or with another number of objects, the rest of the stream cannot be parsed.
bool ParticleEmitter::LoadScriptData(Core::File& file)
{
    if (!scriptEnabled || scriptFile.empty() || !RunScript())
        return false;
    std::int32_t count = 0;
    if (!file.ReadInt32(count) || count < 0 || static_cast<std::size_t>(count) != managed.GetCount())
        return false;
    if (!managed.LoadAll(file))
        return false;
    script->Call("Load", 0, 0);
    return true;
}

}  // namespace Zantra
