#pragma once

#include "core/Core_Object.h"

#include <cstddef>
#include <new>
#include <type_traits>

struct lua_State;

// The binding tables through which engine classes offer their operations to scripts.
//
// Each bound class keeps, in its binding file, one static Core::ScriptTable: its script class name, how a
// script holds it (a weak handle to an engine object, or a copy of a value such as a shape), and its rows.
// Constructing the table links it into a process-wide list during static initialisation; the script engine
// walks that list when it sets up its interpreter state and turns every table into the metatable registered
// under the class name. Nothing here depends on the script engine, so bindings of any layer can fill tables.
//
// Calling convention of an operation: the object is resolved by the engine and removed from the stack, so
// the first argument is at position 1 and the stack height is the argument count. The operation returns the
// number of results it pushed, or Core::ScriptRaise after pushing an error message, which the engine raises
// once the operation has returned (no Lua error ever unwinds an operation's C++ frame).
//
// A binding file, beside its class:
//
//     int SetRadius(lua_State* L, Math::Circle2D& circle)         // arguments from position 1
//     {
//         if (Core::ScriptArgumentCount(L) < 1) return 0;          // a setter given nothing does nothing
//         float radius = 0.0f;
//         if (!Core::NumberArgument(L, 1, radius)) return Core::ScriptRaise;   // the number rule
//         circle.SetRadius(radius);
//         return 0;
//     }
//     const Core::ScriptMethodRow rows[] = {{"SetRadius", Core::ScriptMethod<Math::Circle2D, SetRadius>}};
//     const Core::ScriptTable table(Core::ScriptTableKind::Functions, "Circle2D",
//                                   Core::ScriptClassOf<Math::Circle2D>(), rows);
namespace Core {

// An operation's result asking the engine to raise the message on top of the stack as a Lua error.
constexpr int ScriptRaise = -1;

// An operation of a method or function table. self is the resolved object: a Core::Object* for handle
// classes, the value's storage for value classes; ScriptSelf<T> turns it into the row's class.
using ScriptOperation = int (*)(lua_State* state, void* self);
// A property accessor: a getter pushes the field's value and returns 1; a setter reads the assigned value at
// stack position 3 (the object and the key stay below it) and returns 0, or ScriptRaise.
using ScriptAccessor = int (*)(lua_State* state, void* field);
// The address of a property's field in the resolved object; null when the object is not of the row's class.
using ScriptFieldAddress = void* (*)(void* self);

struct ScriptMethodRow {
    const char* name;
    ScriptOperation operation;
};

struct ScriptPropertyRow {
    const char* name;
    ScriptAccessor setter;  // null: the property cannot be assigned
    ScriptAccessor getter;  // null: the property cannot be read
    ScriptFieldAddress field;
};

// Method tables (engine objects with behaviour) and function tables (the shapes, collision and network
// classes) are called alike; the kind only records which form a class uses.
enum class ScriptTableKind { Methods, Functions, Properties };

// How a script holds objects of a class: valueBytes 0 for a weak handle to an engine object; otherwise the
// size of the value copy in the userdata and the operation that copies one into fresh storage.
struct ScriptClassInfo {
    std::size_t valueBytes;
    void (*copyValue)(void* storage, const void* source);
};

template <class T>
constexpr ScriptClassInfo ScriptClassOf()
{
    if constexpr (std::is_base_of_v<Object, T>)
        return ScriptClassInfo{0, nullptr};
    else
        return ScriptClassInfo{
            sizeof(T), [](void* storage, const void* source) { new (storage) T(*static_cast<const T*>(source)); }};
}

class ScriptTable {
public:
    template <std::size_t N>
    ScriptTable(ScriptTableKind kind, const char* className, ScriptClassInfo info, const ScriptMethodRow (&rows)[N])
        : ScriptTable(kind, className, info, rows, N, nullptr, 0, nullptr)
    {}
    // A method table that also carries every row of base (and of base's base) whose name it does not list
    // itself: a derived engine class offers its base class's operations, bound to the same functions, and
    // its own rows replace the base's. A base with a null class name is a set of rows shared by several
    // tables and is not a class of its own.
    template <std::size_t N>
    ScriptTable(ScriptTableKind kind, const char* className, ScriptClassInfo info, const ScriptMethodRow (&rows)[N],
                const ScriptTable& base)
        : ScriptTable(kind, className, info, rows, N, nullptr, 0, &base)
    {}
    // A method table with no rows of its own: it carries base's rows (and those of base's base).
    ScriptTable(ScriptTableKind kind, const char* className, ScriptClassInfo info, const ScriptTable& base)
        : ScriptTable(kind, className, info, nullptr, 0, nullptr, 0, &base)
    {}
    template <std::size_t N>
    ScriptTable(const char* className, ScriptClassInfo info, const ScriptPropertyRow (&rows)[N])
        : ScriptTable(ScriptTableKind::Properties, className, info, nullptr, 0, rows, N, nullptr)
    {}
    ScriptTable(const ScriptTable&) = delete;
    ScriptTable& operator=(const ScriptTable&) = delete;

    // The registered tables, most recently constructed first.
    [[nodiscard]] static const ScriptTable* First();
    [[nodiscard]] const ScriptTable* Next() const { return next; }
    // The table whose rows this one carries too; null when none.
    [[nodiscard]] const ScriptTable* GetBase() const { return base; }

    [[nodiscard]] ScriptTableKind GetKind() const { return kind; }
    [[nodiscard]] const char* GetClassName() const { return className; }
    [[nodiscard]] const ScriptClassInfo& GetClassInfo() const { return info; }
    [[nodiscard]] bool HoldsValues() const { return info.valueBytes != 0; }
    [[nodiscard]] const ScriptMethodRow* GetMethods() const { return methods; }
    [[nodiscard]] std::size_t GetMethodCount() const { return methodCount; }
    [[nodiscard]] const ScriptPropertyRow* GetProperties() const { return properties; }
    [[nodiscard]] std::size_t GetPropertyCount() const { return propertyCount; }

    // The object held by the userdata at index when it carries this table's class metatable: the live
    // Core::Object of a handle (null once destroyed), or the value's storage. Null for anything else. Raises
    // no Lua error.
    [[nodiscard]] void* ResolveSelf(lua_State* state, int index) const;
    // As ResolveSelf, with the class metatable already at stack position metatable (a pseudo-index such as
    // an upvalue), which spares the registry lookup by name on every call.
    [[nodiscard]] void* ResolveSelf(lua_State* state, int index, int metatable) const;

private:
    ScriptTable(ScriptTableKind kind, const char* className, ScriptClassInfo info, const ScriptMethodRow* methods,
                std::size_t methodCount, const ScriptPropertyRow* properties, std::size_t propertyCount,
                const ScriptTable* base);

    ScriptTableKind kind;
    const char* className;
    ScriptClassInfo info;
    const ScriptMethodRow* methods;
    std::size_t methodCount;
    const ScriptPropertyRow* properties;
    std::size_t propertyCount;
    const ScriptTable* base;
    const ScriptTable* next;
};

// Marks the metatable at metatableIndex as the class metatable of table, in a slot scripts cannot reach or
// forge; the script engine calls it for every metatable it builds.
void MarkScriptClassMetatable(lua_State* state, int metatableIndex, const ScriptTable& table);
// The table whose class metatable the userdata at index carries; null for any other value. Raises nothing.
[[nodiscard]] const ScriptTable* ScriptTableOf(lua_State* state, int index);
// The live engine object held by the handle userdata at index, whatever its bound class; null for values,
// destroyed objects and anything else. Raises nothing.
[[nodiscard]] Object* ResolveAnyObject(lua_State* state, int index);

template <class T>
[[nodiscard]] T* ResolveObjectArgument(lua_State* state, int index)
{
    return dynamic_cast<T*>(ResolveAnyObject(state, index));
}

// The row's class from the resolved self: a checked cast for engine objects (so a row inherited from a base
// class works on every derived class), the storage itself for values (whose class the metatable fixed).
template <class T>
[[nodiscard]] T* ScriptSelf(void* self)
{
    if constexpr (std::is_base_of_v<Object, T>)
        return dynamic_cast<T*>(static_cast<Object*>(self));
    else
        return static_cast<T*>(self);
}

// A row operation from a function taking the object by reference: ScriptMethod<Input::Keyboard, &IsPressed>.
template <class T, int (*Function)(lua_State*, T&)>
int ScriptMethod(lua_State* state, void* self)
{
    T* object = ScriptSelf<T>(self);
    return object != nullptr ? Function(state, *object) : 0;
}

// A row operation from a member operation: ScriptMember<Zantra::Text, &Zantra::Text::ScriptSetText>.
template <class T, int (T::*Member)(lua_State*)>
int ScriptMember(lua_State* state, void* self)
{
    T* object = ScriptSelf<T>(self);
    return object != nullptr ? (object->*Member)(state) : 0;
}

// A property row's field: ScriptField<Collision2D::ZanRect, float, &Collision2D::ZanRect::top>.
template <class T, class F, F T::*Field>
void* ScriptField(void* self)
{
    T* object = ScriptSelf<T>(self);
    return object != nullptr ? static_cast<void*>(&(object->*Field)) : nullptr;
}

}  // namespace Core
