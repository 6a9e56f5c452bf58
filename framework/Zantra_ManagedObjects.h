#pragma once
// The objects a script hands over to its owner (a game object, a level, the game, an emitter), each under the
// global name the script knows it by. The list holds counted references: releasing it drops them, and an
// object held elsewhere too lives on. Which objects an owner refuses is the owner's rule.
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"

#include <cstddef>
#include <vector>

class LuaScript;

namespace Core {
class File;
}

namespace Zantra {

class ManagedObjects {
public:
    void Add(Core::Object* object, const Core::String& name);
    // Drops every reference. The list is emptied before the objects go, since a destructor may reach the owner.
    void Clear();
    // Appends a copy of each of source's objects (one that cannot be copied is left out), set as a global of
    // script under its name when script is not null.
    void CopyFrom(const ManagedObjects& source, LuaScript* script);
    // Each object's stored form, in order.
    void SaveAll(Core::File& file) const;
    // Reads each object's stored form in order into the objects already listed; false when one fails.
    [[nodiscard]] bool LoadAll(Core::File& file) const;

    [[nodiscard]] std::size_t GetCount() const { return objects.size(); }
    [[nodiscard]] Core::Object* Get(std::size_t index) const
    {
        return index < objects.size() ? objects[index].Get() : nullptr;
    }
    [[nodiscard]] const Core::String& GetName(std::size_t index) const { return names[index]; }

private:
    std::vector<Core::Ptr<Core::Object>> objects;
    std::vector<Core::String> names;
};

}  // namespace Zantra
