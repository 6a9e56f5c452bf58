/*
 * Keeps shared objects in a table by name, and separately one process-wide map pointer that is
 * stored and returned as given, without ownership or locking.
 */
#include "platform/Engine_StandInResourceMap.h"

namespace {

Engine::StandInResourceMap* current = nullptr;

}  // namespace

Engine::StandInResourceMap::~StandInResourceMap()
{
    Clear();
}

Core::Ptr<Core::Object> Engine::StandInResourceMap::Find(const char* name) const
{
    // Null is looked up as the empty name, the key Insert also gives it.
    const auto found = entries.find(Core::String(name != nullptr ? name : ""));
    return found != entries.end() ? found->second : Core::Ptr<Core::Object>();
}

void Engine::StandInResourceMap::Insert(const char* name, const Core::Ptr<Core::Object>& object)
{
    entries[Core::String(name != nullptr ? name : "")] = object;
}

void Engine::StandInResourceMap::Clear()
{
    entries.clear();
}

Engine::StandInResourceMap* Engine::StandInResourceMap::GetCurrent()
{
    return current;
}

void Engine::StandInResourceMap::SetCurrent(StandInResourceMap* map)
{
    current = map;
}
