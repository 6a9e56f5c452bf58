#pragma once

#include <cstddef>
#include <map>

namespace Core {

class Object;

// Makes a new object of one class with reference count 0.
using ObjectFactory = Object* (*)();

// Class name to factory, filled by Core::ClassRegistration objects during static initialisation and only
// looked up afterwards. Names are compared byte by byte as unsigned characters (strcmp); they are not
// copied, so they must live as long as the process (string literals).
class ClassRegistry {
public:
    // Created on first use, destroyed at exit.
    static ClassRegistry& Instance();

    // Inserts the pair; a name already present keeps its first registration (returns false).
    bool Register(const char* name, ObjectFactory factory);
    // The factory registered under name, or null. Never inserts anything.
    [[nodiscard]] ObjectFactory FindFactory(const char* name) const;
    [[nodiscard]] std::size_t GetCount() const { return classes.size(); }

    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

private:
    ClassRegistry() = default;

    struct NameLess {
        bool operator()(const char* left, const char* right) const;
    };

    std::map<const char*, ObjectFactory, NameLess> classes;
};

// A new object (count 0) of the class registered under name; null for an unregistered or null name.
Object* CreateObjectByName(const char* name);

}  // namespace Core
