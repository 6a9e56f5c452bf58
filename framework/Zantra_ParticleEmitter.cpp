/*
 * Manages the life of an emitter's script: attaching it, copying it to a clone and storing its
 * data. RunScript attaches the script and sets the two flags that ScriptRuns, Save and
 * CloneScriptFrom test later. Load calls RunScript partway through the stream, because the script
 * must make its managed objects before their stored data can be read into them.
 */
#include "framework/Zantra_ParticleEmitter.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"

#include <cstdint>

namespace Zantra {

CORE_REGISTER_CLASS(ParticleEmitter, "Zantra::ParticleEmitter");

ParticleEmitter::ParticleEmitter() = default;

// The copy shares nothing of the source's script: Clone runs CloneScriptFrom on the finished copy.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& source)
    : Core::Object(source), scriptLoaded(source.scriptLoaded), scriptFile(source.scriptFile),
      scriptEnabled(source.scriptEnabled)
{}

ParticleEmitter::~ParticleEmitter() = default;

Core::Object* ParticleEmitter::GetScript()
{
    return script.GetObject();
}

ParticleEmitter* ParticleEmitter::Clone() const
{
    // The copy constructor takes only plain fields; the script follows once the copy is complete.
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

bool ParticleEmitter::ScriptRuns() const
{
    return scriptEnabled && script.Runs();
}

void ParticleEmitter::AddManagedObject(Core::Object* object, const Core::String& name)
{
    // The emitter itself would keep itself alive for ever.
    if (object == nullptr || object == this)
        return;
    script.AddManaged(object, name);
}

bool ParticleEmitter::RunScript()
{
    const ScriptHost::AttachResult result = script.Attach(scriptFile, *this, true);
    if (result == ScriptHost::AttachResult::NotAttached)
        return false;
    // Both flags are set even when the script was attached but does not run, so a false result
    // does not mean that nothing changed.
    scriptEnabled = true;
    scriptLoaded = true;
    return result == ScriptHost::AttachResult::Runs;
}

void ParticleEmitter::CloneScriptFrom(const ParticleEmitter& source)
{
    if (!source.scriptEnabled || source.script.Get() == nullptr)
        return;
    scriptIsClone = true;
    // The source's "OnClone" argument and StartCopy take a non-const emitter, hence the cast.
    auto& original = const_cast<ParticleEmitter&>(source);
    if (script.CopyFrom(source.script) && ScriptHost::StartCopy(*this, original))
        script.Call("OnClone", original);
}

void ParticleEmitter::Save(Core::File& file)
{
    file.WriteBool(scriptEnabled);
    file << scriptFile;
    file.WriteBool(scriptIsClone);
    // An enabled script that is not running stores a false here, and Load then stops after the
    // four base fields.
    const bool withData = scriptLoaded && ScriptRuns();
    file.WriteBool(withData);
    if (withData)
        SaveScriptData(file);
}

void ParticleEmitter::SaveScriptData(Core::File& file)
{
    file.WriteInt32(static_cast<std::int32_t>(script.GetManagedCount()));
    script.SaveData(file);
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
    // Nothing is assigned until the four fields have been read. They must be set before
    // LoadScriptData, which attaches the script named by scriptFile.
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
    // With a stored count of 3 and a script that made 2 objects, the load fails here before any
    // object data is read.
    if (!file.ReadInt32(count) || count < 0 || static_cast<std::size_t>(count) != script.GetManagedCount())
        return false;
    return script.LoadData(file);
}

}  // namespace Zantra
