#pragma once
// STAND-INS for the game classes that are not built yet. Until a class is built, the objects the content makes
// of it are its framework base class under the class's own name: GetTypeName answers that name and the class
// registry makes the stand-in by it, so levels, layers and saved games carry the names the real classes will
// have. A stand-in adds no behaviour: a level runs the base's script hooks, a sprite only animates.
//
// Building a class removes its row from the table in Sugarloom_StandInClasses.cpp and adds the class to the
// game's own table (Sugarloom_ClassRegistrations.cpp); a name in both tables is refused by the tests.
#include "game/Sugarloom_ClassRegistrations.h"

#include <cstddef>
#include <utility>

// A level class not built yet.
template <class Base, const char* Name>
class StandInLevel final : public Base {
public:
    static constexpr const char* ClassName = Name;

    const char* GetTypeName() const override { return Name; }
    std::size_t GetSize() const override { return sizeof(StandInLevel); }
};

// A game-object class not built yet: constructed from what the content passes to its base; a clone is the same
// stand-in.
template <class Base, const char* Name>
class StandInObject final : public Base {
public:
    static constexpr const char* ClassName = Name;

    StandInObject() = default;
    template <class... Arguments>
    explicit StandInObject(Arguments&&... arguments) : Base(std::forward<Arguments>(arguments)...)
    {}
    StandInObject(const StandInObject& source) = default;
    StandInObject& operator=(const StandInObject&) = delete;

    StandInObject* Clone() const override { return new StandInObject(*this); }
    const char* GetTypeName() const override { return Name; }
    std::size_t GetSize() const override { return sizeof(StandInObject); }
};

// The table of stand-ins, each registered in the class registry under its name.
[[nodiscard]] GameClassList GetStandInClasses();
