#pragma once

// The application's map of shared resources: name (byte-wise, case-sensitive) to a strong reference. Fonts
// are loaded into it on first use and shared afterwards; entries live until Clear or the map's destruction.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"

#include <cstddef>
#include <map>

namespace Engine {

class BitmapFont;

class ResourceMap {
public:
    ResourceMap();
    ~ResourceMap();
    ResourceMap(const ResourceMap&) = delete;
    ResourceMap& operator=(const ResourceMap&) = delete;

    // The font stored under exactly this name; otherwise a font loaded from the name (the empty name is the
    // default font), stored under the name as asked. An entry under the name that is not a font is replaced.
    [[nodiscard]] Core::Ptr<BitmapFont> GetFont(const char* name);

    // The object stored under the name; null when there is none.
    [[nodiscard]] Core::Ptr<Core::Object> Find(const char* name) const;
    // Stores the object under the name, replacing what was there.
    void Insert(const char* name, const Core::Ptr<Core::Object>& object);
    // Releases every entry.
    void Clear();
    [[nodiscard]] size_t GetCount() const { return entries.size(); }

    // The rendering application's map (set by its constructor); null before one exists and after the current
    // map is destroyed.
    [[nodiscard]] static ResourceMap* GetCurrent();
    static void SetCurrent(ResourceMap* map);

private:
    std::map<Core::String, Core::Ptr<Core::Object>> entries;
};

}  // namespace Engine
