#pragma once
// The script of one framework object (a game object, a level, a particle emitter): the owner's LuaScript,
// held by a counted reference, and the objects the script hands over (managed objects). The owner keeps its
// script file name, its flags and its rules for when a hook runs; the host does the rest, alike for every
// owner:
//   - Attach: a name that would leave the scripts folder is refused with a line on stderr and makes
//     nothing. Otherwise the host makes its script when it has none and sets the global "self" to the
//     owner; the kept bytecode of a live script compiled from the same file (its own included) runs, so a
//     file is read and compiled once while a script compiled from it lives; else the file is compiled, and a
//     file that cannot be read or compiled shows the "Script Error" box and asks the application to quit
//     (LuaScript::Compile). "Constructor" follows when asked for and the chunk ran.
//   - Hooks are called by name; one the script does not define is skipped.
//   - Cloning: CopyFrom gives the copy a new script whose globals name copies of the source's managed
//     objects; StartCopy runs the source's bytecode in it with the copy as "self".
//   - Stored script data: each managed object's own data in order, then what the script's "Save" writes;
//     reading fills the objects that the script made again, then calls its "Load".
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "framework/Zantra_ManagedObjects.h"

#include <cstddef>

class LuaScript;

namespace Core {
class Base;
class File;
class Object;
}  // namespace Core

namespace Zantra {

class ScriptHost {
public:
    enum class AttachResult {
        NotAttached,  // the name was refused, or there is no script state: nothing was made or run
        Failed,       // the file did not load (reported); the script does not run
        Runs,         // the chunk ran (an error inside it is reported and leaves what ran before)
    };

    ScriptHost();
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // Attaches the file name of the scripts folder with self as "self"; calls "Constructor" when construct
    // is set and the chunk ran.
    AttachResult Attach(const Core::String& name, Core::Base& self, bool construct);
    // Drops the script and every managed object (references only: an object held elsewhere lives on).
    void Release();

    [[nodiscard]] LuaScript* Get() const { return script.Get(); }
    // The same script as an engine object, for the owner's GetScript.
    [[nodiscard]] Core::Object* GetObject() const;
    // True while the script's chunk has been started (and the script state is open).
    [[nodiscard]] bool Runs() const;

    // Calls the script's global function hook with no argument, a number, or an object (pushed as its own
    // script class), whether or not the chunk has run. False when there is no script, the script does not
    // define the hook, or the call failed (reported).
    bool Call(const char* hook) const;
    bool Call(const char* hook, float number) const;
    bool Call(const char* hook, Core::Base& argument) const;

    // A new script (replacing any) whose globals name copies of source's managed objects; its chunk has not
    // run. False when source has no script or none could be made.
    bool CopyFrom(const ScriptHost& source);
    // Starts the script that copy got from source's (cloning): "self" is copy, the chunk a copy of source's
    // bytecode; "Constructor" is not called. Both scripts are found through GetScript, so a class keeping a
    // script of its own starts alike. Nothing unless both carry a script, they differ and copy's has not
    // started. True when copy's script runs afterwards.
    static bool StartCopy(Core::Base& copy, Core::Base& source);

    // The owner checks its own rule for each object first.
    void AddManaged(Core::Object* object, const Core::String& name);
    [[nodiscard]] std::size_t GetManagedCount() const { return managed.GetCount(); }
    [[nodiscard]] Core::Object* GetManaged(std::size_t index) const { return managed.Get(index); }

    // The stored script data (see above). LoadData is false when an object's data fails or the stream
    // failed.
    void SaveData(Core::File& file) const;
    [[nodiscard]] bool LoadData(Core::File& file) const;

private:
    Core::Ptr<LuaScript> script;
    ManagedObjects managed;
};

}  // namespace Zantra
