/*
 * Keeps named objects alive for sharing and creates fonts on demand, storing each new one for the
 * next request. A single file-level pointer, not an owning one, names the current map.
 */
#include "engine/Engine_ResourceMap.h"

#include "engine/Engine_BitmapFont.h"

#include <utility>

namespace {

Engine::ResourceMap* current = nullptr;

Core::String NameOf(const char* name)
{
    return Core::String(name != nullptr ? name : "");
}

}  // namespace

Engine::ResourceMap::ResourceMap() = default;

Engine::ResourceMap::~ResourceMap()
{
    Clear();
    // Only the current map resets the pointer, so destroying another one leaves it alone.
    if (current == this)
        current = nullptr;
}

Core::Ptr<Engine::BitmapFont> Engine::ResourceMap::GetFont(const char* name)
{
    Core::String key = NameOf(name);
    const auto found = entries.find(key);
    if (found != entries.end()) {
        if (auto* font = dynamic_cast<BitmapFont*>(found->second.Get()))
            return Core::Ptr<BitmapFont>(font);
    }
    // The font is built before the key is moved into the map, because the move may leave key
    // empty. An entry of another type falls through to here.
    Core::Ptr<BitmapFont> font(new BitmapFont(key.c_str()));
    entries[std::move(key)] = font;
    return font;
}

Core::Ptr<Core::Object> Engine::ResourceMap::Find(const char* name) const
{
    const auto found = entries.find(NameOf(name));
    return found != entries.end() ? found->second : Core::Ptr<Core::Object>();
}

void Engine::ResourceMap::Insert(const char* name, const Core::Ptr<Core::Object>& object)
{
    entries[NameOf(name)] = object;
}

void Engine::ResourceMap::Clear()
{
    entries.clear();
}

Engine::ResourceMap* Engine::ResourceMap::GetCurrent()
{
    return current;
}

void Engine::ResourceMap::SetCurrent(ResourceMap* map)
{
    current = map;
}
