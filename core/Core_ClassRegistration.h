#pragma once

#include "core/Core_ClassRegistry.h"

namespace Core {

// A static object per registered class; constructing it inserts {name, factory} into the class registry.
class ClassRegistration {
public:
    ClassRegistration(const char* name, ObjectFactory factory);

    [[nodiscard]] const char* GetName() const { return name; }
    [[nodiscard]] ObjectFactory GetFactory() const { return factory; }

private:
    const char* name;
    ObjectFactory factory;
};

}  // namespace Core

#define CORE_REGISTRATION_JOIN_(a, b) a##b
#define CORE_REGISTRATION_NAME_(line) CORE_REGISTRATION_JOIN_(coreClassRegistration_, line)

// Registers Type (default-constructible, derived from Core::Object) under Name at static initialisation.
// Use at namespace scope in a .cpp file.
#define CORE_REGISTER_CLASS(Type, Name)                                                                                \
    const ::Core::ClassRegistration CORE_REGISTRATION_NAME_(__LINE__)(Name,                                            \
                                                                      []() -> ::Core::Object* { return new Type(); })
