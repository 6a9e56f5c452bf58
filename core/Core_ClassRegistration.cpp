/*
 * Constructing a registration fills the registry, which Instance creates if needed.
 */
#include "core/Core_ClassRegistration.h"

namespace Core {

ClassRegistration::ClassRegistration(const char* name, ObjectFactory factory) : name(name), factory(factory)
{
    ClassRegistry::Instance().Register(name, factory);
}

}  // namespace Core
