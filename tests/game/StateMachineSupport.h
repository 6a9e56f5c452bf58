#pragma once
// A toy owner of a state machine, shared by the state-machine tests, its fuzz target and its benchmark:
//
//   0 "Idle"  -> 1 "Walk"  when walking (delay 0)
//             -> 2 "Jump"  when jumping (delay 0)
//             -> 3 "Dive"  when diving (delay 0)
//   1 "Walk"  -> 0 "Idle"  when stopped, held for StopDelay
//   2 "Jump"  -> 0 "Idle"  when landed; minimum time JumpMinimumTime
//   3 "Dive"  a machine of its own: 0 "Down" -> 1 "Deep" when deep (delay 0); it leaves to 0 "Idle" when
//             surfacing (delay 0)
//
// Every action notes "<action><state>" in the log (E enter, X exit, U update) when logging is on, and every
// condition counts its calls.
#include "core/Core_MemoryFile.h"
#include "core/Core_Ptr.h"
#include "framework/Zantra_StateMachine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GameTest {

class Toy {
public:
    using Machine = Zantra::StateMachine<Toy>;
    using Leaf = Zantra::State<Toy>;
    using Base = Zantra::StateBase<Toy>;

    static constexpr float StopDelay = 0.5f;
    static constexpr float JumpMinimumTime = 0.5f;
    enum StateIndex : std::int32_t { Idle, Walk, Jump, Dive };
    enum Condition { Walking, Jumping, Diving, Stopped, Landed, Deep, Surfacing, ConditionCount };

    bool walking = false, jumping = false, diving = false, landed = false, deep = false, surfacing = false;
    bool logging = true;
    std::string log;
    int calls[ConditionCount] = {};
    std::uint32_t updates = 0;

    template <char Kind, char Id>
    void Note(float)
    {
        ++updates;
        if (logging) {
            log += Kind;
            log += Id;
            log += ' ';
        }
    }
    template <Condition C>
    bool Test(float)
    {
        ++calls[C];
        switch (C) {
        case Walking:
            return walking;
        case Jumping:
            return jumping;
        case Diving:
            return diving;
        case Stopped:
            return !walking;
        case Landed:
            return landed;
        case Deep:
            return deep;
        case Surfacing:
            return surfacing;
        default:
            return false;
        }
    }

    // The machine above, owned by this toy. Ids: I idle, W walk, J jump, D dive (the inner machine), d down,
    // p deep.
    [[nodiscard]] Core::Ptr<Machine> Build()
    {
        Core::Ptr<Leaf> idle = MakeLeaf<'I'>("Idle", 0.0f);
        idle->transitions.push_back({Walk, &Toy::Test<Walking>, 0.0f, 0.0f});
        idle->transitions.push_back({Jump, &Toy::Test<Jumping>, 0.0f, 0.0f});
        idle->transitions.push_back({Dive, &Toy::Test<Diving>, 0.0f, 0.0f});
        Core::Ptr<Leaf> walk = MakeLeaf<'W'>("Walk", 0.0f);
        walk->transitions.push_back({Idle, &Toy::Test<Stopped>, StopDelay, 0.0f});
        Core::Ptr<Leaf> jump = MakeLeaf<'J'>("Jump", JumpMinimumTime);
        jump->transitions.push_back({Idle, &Toy::Test<Landed>, 0.0f, 0.0f});

        Core::Ptr<Leaf> down = MakeLeaf<'d'>("Down", 0.0f);
        down->transitions.push_back({1, &Toy::Test<Deep>, 0.0f, 0.0f});
        Core::Ptr<Leaf> deepState = MakeLeaf<'p'>("Deep", 0.0f);
        Core::Ptr<Machine> dive(new Machine({down, deepState}, 0, 0.0f, this));
        dive->name = "Dive";
        dive->SetOnEnter(&Toy::Note<'E', 'D'>);
        dive->SetOnExit(&Toy::Note<'X', 'D'>);  // never runs: leaving a machine resets it
        dive->transitions.push_back({Idle, &Toy::Test<Surfacing>, 0.0f, 0.0f});

        Core::Ptr<Machine> machine(new Machine({idle, walk, jump, dive}, Idle, 0.0f, this));
        machine->name = "toySM";
        return machine;
    }

    // The machine's stored record.
    [[nodiscard]] static std::vector<std::uint8_t> Record(Machine& machine)
    {
        Core::MemoryFile file;
        machine.Save(file);
        const Core::MemoryBuffer& buffer = file.GetBuffer();
        return std::vector<std::uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
    }
    // Loads bytes as the machine's record.
    [[nodiscard]] static bool LoadRecord(Machine& machine, const std::vector<std::uint8_t>& bytes)
    {
        Core::MemoryFile file(bytes.data(), bytes.size());
        return machine.Load(file);
    }

private:
    template <char Id>
    static Core::Ptr<Leaf> MakeLeaf(const char* stateName, float minimumTime)
    {
        Core::Ptr<Leaf> leaf(new Leaf(minimumTime));
        leaf->name = stateName;
        leaf->SetOnEnter(&Toy::Note<'E', Id>);
        leaf->SetOnExit(&Toy::Note<'X', Id>);
        leaf->SetUpdate(&Toy::Note<'U', Id>);
        return leaf;
    }
};

}  // namespace GameTest
