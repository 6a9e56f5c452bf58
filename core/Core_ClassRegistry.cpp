/*
 * Maps class names to factories and creates objects through them; an unknown name yields null.
 */
#include "core/Core_ClassRegistry.h"

#include <cstring>

namespace Core {

bool ClassRegistry::NameLess::operator()(const char* left, const char* right) const
{
    // The keys are pointers, so without this the map would order them by address and miss equal
    // names stored elsewhere.
    return std::strcmp(left, right) < 0;
}

ClassRegistry& ClassRegistry::Instance()
{
    // Built on the first call, so registrations made during static initialisation find it ready in
    // whatever order they run.
    static ClassRegistry registry;
    return registry;
}

bool ClassRegistry::Register(const char* name, ObjectFactory factory)
{
    if (name == nullptr)
        return false;
    return classes.emplace(name, factory).second;
}

ObjectFactory ClassRegistry::FindFactory(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = classes.find(name);
    return found != classes.end() ? found->second : nullptr;
}

Object* CreateObjectByName(const char* name)
{
    const ObjectFactory factory = ClassRegistry::Instance().FindFactory(name);
    return factory != nullptr ? factory() : nullptr;
}

}  // namespace Core
