#pragma once

// STAND-IN for the application's resource map (name to shared object, the fonts once text rendering exists),
// until the engine's own map replaces it. Entries live until Clear or the map's destruction.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"

#include <map>

namespace Engine {

class StandInResourceMap {
public:
    StandInResourceMap() = default;
    ~StandInResourceMap();
    StandInResourceMap(const StandInResourceMap&) = delete;
    StandInResourceMap& operator=(const StandInResourceMap&) = delete;

    // The object stored under exactly this name (byte-wise, case-sensitive); null when there is none.
    [[nodiscard]] Core::Ptr<Core::Object> Find(const char* name) const;
    // Stores the object under the name, replacing what was there.
    void Insert(const char* name, const Core::Ptr<Core::Object>& object);
    // Releases every entry.
    void Clear();
    [[nodiscard]] size_t GetCount() const { return entries.size(); }

    // The map of the rendering application (set by its constructor, never cleared).
    [[nodiscard]] static StandInResourceMap* GetCurrent();
    static void SetCurrent(StandInResourceMap* map);

private:
    std::map<Core::String, Core::Ptr<Core::Object>> entries;
};

}  // namespace Engine
