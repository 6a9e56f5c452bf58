#pragma once
// Where a new particle of a particle system is born and in which direction it leaves. This base class is
// also a usable emitter whose answers come from its script ("GetPositionAndDirection", "Update"); the
// shape emitters derive from it. Positions are in the particle system's local space: the system moves and
// turns them itself when it does not use local coordinates.
//
// A scripted emitter can own managed objects that its script made; they are held by reference, cloned with
// the emitter and stored after its base part.
//
// Stored form: uint8 scriptEnabled; scriptFile; uint8 scriptIsClone; uint8 scriptLoaded. When scriptLoaded
// is set (the script was attached and runs), int32 count + each managed object's own data follow and then
// whatever the script's "Save" writes; the reader attaches the script again and accepts the data only when
// the script made exactly that many managed objects. The shape classes append their fields.
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "framework/Zantra_ScriptHost.h"
#include "math/Math_Vector2D.h"

#include <vector>

class LuaScript;

namespace Zantra {

class ParticleEmitter : public Core::Object {
public:
    ParticleEmitter();
    ParticleEmitter(const ParticleEmitter& source);
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ~ParticleEmitter() override;

    Core::Object* GetScript() override;
    int PushToLua(lua_State* state) override;
    ParticleEmitter* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    // The spawn position and unit direction of one particle. The base class asks its script; without a
    // running script the outputs keep what the caller put there.
    virtual void GetPositionAndDirection(float dt, Math::Vector2D& position, Math::Vector2D& direction);
    // Once per simulation step: the script's "Update" with dt while the script is enabled.
    virtual void Update(float dt);

    // The script file, relative to the scripts folder.
    void SetScriptFile(const Core::String& file) { scriptFile = file; }
    [[nodiscard]] const Core::String& GetScriptFile() const { return scriptFile; }
    // Attaches the script named by the script file (ScriptHost::Attach), runs its chunk and its
    // "Constructor", and enables it. False, leaving the emitter as it was, when the name would leave the
    // scripts folder or no script could be made; false also when the file did not load (reported).
    bool RunScript();
    [[nodiscard]] bool IsScriptEnabled() const { return scriptEnabled; }
    [[nodiscard]] LuaScript* GetLuaScript() const { return script.Get(); }

    // The emitter holds a reference to object; name is the script global under which a clone finds it.
    void AddManagedObject(Core::Object* object, const Core::String& name);
    [[nodiscard]] std::size_t GetManagedObjectCount() const { return script.GetManagedCount(); }

    // Script side (Zantra_ParticleEmitter_Script.cpp). A clone made by a script lives while the script holds
    // it or a new owner (a particle system's "SetEmitter") does (Zantra_ScriptClone.h).
    int ScriptObjectFunction(lua_State* state);
    int ScriptGetPositionAndDirection(lua_State* state);
    int ScriptClone(lua_State* state);
    int ScriptSetScript(lua_State* state);
    int ScriptRunScript(lua_State* state);
    int ScriptAddManagedObject(lua_State* state);

protected:
    // The script class name its PushToLua uses.
    [[nodiscard]] virtual const char* GetScriptClassName() const;
    // The script part of Clone, run on the finished copy (so that "self" is pushed as the copy's own class):
    // with an enabled source script, clones of the managed objects become globals of a new script, a copy of
    // the source's bytecode runs in it, then its "OnClone" with the source.
    void CloneScriptFrom(const ParticleEmitter& source);

private:
    // The script is enabled and runs.
    [[nodiscard]] bool ScriptRuns() const;
    void SaveScriptData(Core::File& file);
    bool LoadScriptData(Core::File& file);

    ScriptHost script;
    bool scriptIsClone = false;
    bool scriptLoaded = false;  // the script was attached by RunScript (and its data is stored)
    Core::String scriptFile;
    bool scriptEnabled = false;
};

}  // namespace Zantra
