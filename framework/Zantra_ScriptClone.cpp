#include "framework/Zantra_ScriptClone.h"

#include "core/Core_Ptr.h"
#include "framework/Zantra_GameObject.h"
#include "script/Lua_LuaScript.h"

#include <algorithm>
#include <vector>

namespace {

using Zantra::GameObject;

// Never destroyed: copies still held at exit are not destroyed after the engines they use are gone.
std::vector<Core::Ptr<GameObject>>& Kept()
{
    static auto* kept = new std::vector<Core::Ptr<GameObject>>();
    return *kept;
}

}  // namespace

void Zantra::ScriptClones::Keep(GameObject* copy)
{
    if (copy != nullptr)
        Kept().emplace_back(copy);
}

void Zantra::ScriptClones::Sweep()
{
    std::vector<Core::Ptr<GameObject>>& kept = Kept();
    // Moved out first: destroying a copy can run code that keeps another.
    std::vector<Core::Ptr<GameObject>> dropped;
    const auto owned = [](const Core::Ptr<GameObject>& copy) {
        return copy->GetReferenceCount() > 1 || copy->IsReleased();
    };
    for (Core::Ptr<GameObject>& copy : kept)
        if (owned(copy))
            dropped.push_back(std::move(copy));
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const Core::Ptr<GameObject>& copy) { return !copy; }),
               kept.end());
}

void Zantra::ScriptClones::ReleaseAll()
{
    std::vector<Core::Ptr<GameObject>> dropped;
    dropped.swap(Kept());
}

std::size_t Zantra::ScriptClones::GetCount()
{
    return Kept().size();
}

int Zantra::ScriptClone(lua_State* state, GameObject& object)
{
    ScriptClones::Sweep();
    GameObject* copy = object.Clone();
    if (copy == nullptr)
        return 0;
    ScriptClones::Keep(copy);
    // Pushed before the copy's script runs: whatever that script does to the copy, the result is a handle
    // that resolves to it only while it lives.
    const int results = copy->PushToLua(state);
    auto* copyScript = dynamic_cast<LuaScript*>(copy->GetScript());
    const auto* sourceScript = dynamic_cast<const LuaScript*>(object.GetScript());
    if (copyScript != nullptr && sourceScript != nullptr && copyScript != sourceScript && copyScript->IsNotRunning()) {
        copyScript->SetGlobalObject("self", *copy);
        copyScript->RunCopy(*sourceScript);
    }
    return results;
}
