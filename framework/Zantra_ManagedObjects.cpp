/*
 * Keeps objects and their names in two lists that share an index, so a change to one has to be
 * made to the other. SaveAll writes neither names nor a count: LoadAll relies on the same objects
 * having been added in the same order beforehand.
 */
#include "framework/Zantra_ManagedObjects.h"

#include "core/Core_File.h"
#include "script/Lua_LuaScript.h"

#include <utility>

namespace Zantra {

void ManagedObjects::Add(Core::Object* object, const Core::String& name)
{
    if (object == nullptr)
        return;
    objects.emplace_back(object);
    names.push_back(name);
}

void ManagedObjects::Clear()
{
    std::vector<Core::Ptr<Core::Object>> released = std::move(objects);
    objects.clear();
    names.clear();
    released.clear();
}

void ManagedObjects::CopyFrom(const ManagedObjects& source, LuaScript* script)
{
    for (std::size_t i = 0; i < source.objects.size(); ++i) {
        // The Ptr holds the fresh clone until Add has taken its own reference.
        Core::Ptr<Core::Object> copy(source.objects[i]->Clone());
        if (copy == nullptr)
            continue;
        Add(copy.Get(), source.names[i]);
        if (script != nullptr)
            script->SetGlobalObject(source.names[i].c_str(), *copy);
    }
}

void ManagedObjects::SaveAll(Core::File& file) const
{
    for (const Core::Ptr<Core::Object>& object : objects)
        object->Save(file);
}

bool ManagedObjects::LoadAll(Core::File& file) const
{
    for (const Core::Ptr<Core::Object>& object : objects) {
        // Objects before the failing one keep what they have already read.
        if (!object->Load(file) || file.HasFailed())
            return false;
    }
    return true;
}

}  // namespace Zantra
