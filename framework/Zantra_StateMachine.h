#pragma once
// A small state machine for game objects, generic over its owner class T. Actions and transition conditions
// are member functions of T, called as (owner->*member)(dt); a null member is skipped.
//
//   StateBase<T>      transitions (tested in list order), name, enter and exit actions, minimum time
//   ├─ State<T>       a leaf with a per-frame action
//   └─ StateMachine<T> a list of states with one current state; being a state itself, it can sit among the
//                      states of another machine
//
// Each frame the machine enters its current state (first frame only), or switches to a state forced from
// outside, or, once the current state has spent its minimum time, tests that state's transitions; the state
// current at the end runs its per-frame action in the same frame.
//
// Stored form (little-endian, no framing, no counts; the states and transitions are those the owner built):
//   leaf:    per transition int32 target, float32 delay, float32 elapsed; name (int32 length + bytes);
//            float32 minimum time
//   machine: the record of every state in list order; float32 time in state; int32 current, forced, initial;
//            uint8 starting (0 or 1)
// A machine's own transitions, name and minimum time are not stored. Load reads the whole record, checks it
// (indices inside the machine's states, forced -1 or inside, finite times, names at most MaxNameBytes) and
// only then writes it, so a refused record leaves the machine as it was.
#include "core/Core_File.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace Zantra {

// The values of a stored record, read in full before any is written back. Every state appends to the lists
// in the order the record holds them; writing back walks the states in the same order.
struct StateRecordValues {
    struct TransitionValues {
        std::int32_t target = 0;
        float delay = 0.0f;
        float elapsed = 0.0f;
    };
    struct MachineValues {
        float timeInState = 0.0f;
        std::int32_t current = 0;
        std::int32_t forced = -1;
        std::int32_t initial = 0;
        bool starting = true;
    };
    struct Cursor {
        std::size_t transition = 0, leaf = 0, machine = 0;
    };

    std::vector<TransitionValues> transitions;
    std::vector<Core::String> names;  // per leaf
    std::vector<float> minimumTimes;  // per leaf
    std::vector<MachineValues> machines;
};

template <class T>
class StateBase : public Core::Object {
public:
    using Action = void (T::*)(float dt);
    using Condition = bool (T::*)(float dt);

    // Longest state name a stored record may carry; the game's names are a few characters.
    static constexpr std::int32_t MaxNameBytes = 256;

    struct Transition {
        std::int32_t target = 0;  // index in the owning machine's states
        Condition condition = nullptr;
        float delay = 0.0f;    // seconds the condition must hold in consecutive tests; 0 fires at once
        float elapsed = 0.0f;  // seconds it has held so far
    };

    // Tested in this order; the owner appends them while building the machine.
    std::vector<Transition> transitions;
    Core::String name;

    explicit StateBase(float minimumTime = 0.0f) : minimumTime(minimumTime) {}
    ~StateBase() override = default;

    virtual void SetOnEnter(Action action) { onEnter = action; }
    virtual void SetOnExit(Action action) { onExit = action; }
    // A new state (reference count 0) with this one's transitions, name, actions and times.
    [[nodiscard]] virtual StateBase* CloneState() const = 0;
    // Zeroes every transition's elapsed time.
    virtual void Reset(T* owner, float dt);
    virtual void Update(T* owner, float dt) = 0;
    virtual void Enter(T* owner, float dt) { Run(onEnter, owner, dt); }
    virtual void Exit(T* owner, float dt) { Run(onExit, owner, dt); }
    // The target of the first transition whose condition has held for its delay, or -1. Conditions after
    // the winner are not evaluated; a winner resets this state (Reset).
    virtual std::int32_t CheckTransitions(T* owner, float dt);

    [[nodiscard]] float GetMinimumTime() const { return minimumTime; }
    [[nodiscard]] Action GetOnEnter() const { return onEnter; }
    [[nodiscard]] Action GetOnExit() const { return onExit; }

    // The stored record; Load is false, with nothing changed, for a short or malformed record.
    void Save(Core::File& file) override { WriteRecord(file); }
    bool Load(Core::File& file) override;

    // The record's two halves: reading into values (false for a short or malformed record) and writing the
    // values back in the same order. targetCount bounds the transitions' targets: the state count of the
    // machine the state belongs to.
    virtual void WriteRecord(Core::File& file) const;
    [[nodiscard]] virtual bool ReadRecord(Core::File& file, std::int32_t targetCount, StateRecordValues& values) const;
    virtual void ApplyRecord(const StateRecordValues& values, StateRecordValues::Cursor& cursor);

protected:
    StateBase(const StateBase& source) = default;

    static void Run(Action action, T* owner, float dt)
    {
        if (action != nullptr && owner != nullptr)
            (owner->*action)(dt);
    }
    [[nodiscard]] static bool ReadFinite(Core::File& file, float& value)
    {
        return file.ReadFloat(value) && std::isfinite(value);
    }

private:
    Action onEnter = nullptr;
    Action onExit = nullptr;
    float minimumTime = 0.0f;  // seconds before the machine tests this state's transitions
};

template <class T>
class State : public StateBase<T> {
public:
    using typename StateBase<T>::Action;

    explicit State(float minimumTime = 0.0f) : StateBase<T>(minimumTime) {}

    virtual void SetUpdate(Action action) { onUpdate = action; }
    [[nodiscard]] Action GetUpdate() const { return onUpdate; }

    [[nodiscard]] State* CloneState() const override { return new State(*this); }
    void Update(T* owner, float dt) override { StateBase<T>::Run(onUpdate, owner, dt); }

protected:
    State(const State& source) = default;

private:
    Action onUpdate = nullptr;
};

template <class T>
class StateMachine : public StateBase<T> {
public:
    using StatePtr = Core::Ptr<StateBase<T>>;

    // Holds a reference to each state; starts in initial at its first Update.
    StateMachine(const std::vector<StatePtr>& states, std::int32_t initial, float minimumTime, T* owner)
        : StateBase<T>(minimumTime), states(states), owner(owner), current(initial), initial(initial)
    {}

    // A copy with every state cloned, the same owner and the same run state.
    [[nodiscard]] StateMachine* CloneState() const override;
    // Back to the initial state, which is entered at the next Update; every state is reset. The machine's own
    // transitions keep their elapsed times.
    void Reset(T* owner, float dt) override;
    // The machine's frame (see the top of the file).
    void Update(T* owner, float dt) override;
    // Leaving a machine restarts it; its own exit action does not run.
    void Exit(T* owner, float dt) override { Reset(owner, dt); }

    // The owner's per-frame drive: Update, or Reset, with the machine's owner; nothing without one.
    virtual void Tick(float dt)
    {
        if (owner != nullptr)
            Update(owner, dt);
    }
    virtual void Restart(float dt)
    {
        if (owner != nullptr)
            Reset(owner, dt);
    }

    // The first state of that name (exact comparison): the state the machine starts in when it has not started
    // yet, else the state it switches to at its next Update. An unknown name changes nothing.
    void SetState(std::string_view stateName);
    // A copy of the current state's name; empty when the current index names no state.
    [[nodiscard]] Core::String GetCurrentStateName() const;
    // Sets the owner of this machine and of every machine among its states.
    void SetOwner(T* newOwner);

    [[nodiscard]] T* GetOwner() const { return owner; }
    [[nodiscard]] const std::vector<StatePtr>& GetStates() const { return states; }
    [[nodiscard]] float GetTimeInState() const { return timeInState; }
    [[nodiscard]] std::int32_t GetCurrent() const { return current; }
    [[nodiscard]] std::int32_t GetForced() const { return forced; }
    [[nodiscard]] std::int32_t GetInitial() const { return initial; }
    [[nodiscard]] bool IsStarting() const { return starting; }

    void WriteRecord(Core::File& file) const override;
    [[nodiscard]] bool ReadRecord(Core::File& file, std::int32_t targetCount, StateRecordValues& values) const override;
    void ApplyRecord(const StateRecordValues& values, StateRecordValues::Cursor& cursor) override;

protected:
    StateMachine(const StateMachine& source) = default;

private:
    [[nodiscard]] bool IsStateIndex(std::int32_t index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < states.size();
    }
    [[nodiscard]] StateBase<T>* At(std::int32_t index) const { return states[static_cast<std::size_t>(index)].Get(); }
    void SwitchTo(std::int32_t next, T* runner, float dt);

    std::vector<StatePtr> states;  // the index is the state's number
    T* owner = nullptr;            // not held
    float timeInState = 0.0f;      // seconds since the current state was entered
    std::int32_t current = 0;
    std::int32_t forced = -1;  // a state asked for from outside, or -1
    std::int32_t initial = 0;
    bool starting = true;  // until the first Update has entered the current state
};

// ---- StateBase ----

template <class T>
void StateBase<T>::Reset(T*, float)
{
    for (Transition& transition : transitions)
        transition.elapsed = 0.0f;
}

template <class T>
std::int32_t StateBase<T>::CheckTransitions(T* owner, float dt)
{
    for (Transition& transition : transitions) {
        // A transition without a condition never holds.
        const bool holds = transition.condition != nullptr && owner != nullptr && (owner->*transition.condition)(dt);
        if (!holds) {
            transition.elapsed = 0.0f;
            continue;
        }
        transition.elapsed += dt;
        if (transition.delay <= transition.elapsed) {
            transition.elapsed = 0.0f;
            Reset(owner, dt);
            return transition.target;
        }
    }
    return -1;
}

template <class T>
bool StateBase<T>::Load(Core::File& file)
{
    StateRecordValues values;
    // A state loaded on its own knows no machine: any target that is not negative is accepted.
    if (!ReadRecord(file, std::numeric_limits<std::int32_t>::max(), values))
        return false;
    StateRecordValues::Cursor cursor;
    ApplyRecord(values, cursor);
    return true;
}

template <class T>
void StateBase<T>::WriteRecord(Core::File& file) const
{
    for (const Transition& transition : transitions) {
        file.WriteInt32(transition.target);
        file.WriteFloat(transition.delay);
        file.WriteFloat(transition.elapsed);
    }
    file.WriteText(name.data(), name.size());
    file.WriteFloat(minimumTime);
}

template <class T>
bool StateBase<T>::ReadRecord(Core::File& file, std::int32_t targetCount, StateRecordValues& values) const
{
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        StateRecordValues::TransitionValues read;
        if (!file.ReadInt32(read.target) || read.target < 0 || read.target >= targetCount ||
            !ReadFinite(file, read.delay) || !ReadFinite(file, read.elapsed))
            return false;
        values.transitions.push_back(read);
    }
    std::int32_t length = 0;
    if (!file.ReadInt32(length) || length < 0 || length > MaxNameBytes ||
        static_cast<std::uint64_t>(length) > file.GetBytesRemaining())
        return false;
    char bytes[MaxNameBytes] = {};
    if (!file.Read(bytes, static_cast<std::size_t>(length)))
        return false;
    float readMinimum = 0.0f;
    if (!ReadFinite(file, readMinimum))
        return false;
    // As the stream's string reader: the name ends at a zero byte, and an empty one keeps the current name.
    const auto nameLength = static_cast<std::size_t>(std::find(bytes, bytes + length, '\0') - bytes);
    values.names.push_back(nameLength == 0 ? name : Core::String(bytes, nameLength));
    values.minimumTimes.push_back(readMinimum);
    return true;
}

template <class T>
void StateBase<T>::ApplyRecord(const StateRecordValues& values, StateRecordValues::Cursor& cursor)
{
    for (Transition& transition : transitions) {
        const StateRecordValues::TransitionValues& read = values.transitions[cursor.transition++];
        transition.target = read.target;
        transition.delay = read.delay;
        transition.elapsed = read.elapsed;
    }
    name = values.names[cursor.leaf];
    minimumTime = values.minimumTimes[cursor.leaf];
    ++cursor.leaf;
}

// ---- StateMachine ----

template <class T>
StateMachine<T>* StateMachine<T>::CloneState() const
{
    auto* copy = new StateMachine(*this);
    for (StatePtr& state : copy->states)
        state = StatePtr(state->CloneState());
    return copy;
}

template <class T>
void StateMachine<T>::Reset(T* runner, float dt)
{
    timeInState = 0.0f;
    current = initial;
    starting = true;
    forced = -1;
    for (const StatePtr& state : states)
        state->Reset(runner, dt);
}

template <class T>
void StateMachine<T>::SwitchTo(std::int32_t next, T* runner, float dt)
{
    timeInState = 0.0f;
    At(current)->Exit(runner, dt);
    current = next;
    At(current)->Enter(runner, dt);
}

template <class T>
void StateMachine<T>::Update(T* runner, float dt)
{
    // Indices come from the owner's construction or a checked record; a machine without a valid current state
    // (no states at all) has nothing to run.
    if (!IsStateIndex(current))
        return;
    if (starting) {
        timeInState = 0.0f;
        starting = false;
        At(current)->Enter(runner, dt);
    } else if (forced == -1) {
        timeInState += dt;
        if (At(current)->GetMinimumTime() <= timeInState) {
            const std::int32_t next = At(current)->CheckTransitions(runner, dt);
            if (IsStateIndex(next))
                SwitchTo(next, runner, dt);
        }
    } else {
        // A forced state is taken at once, past the minimum time, even when it is the current one. The request
        // is spent only after the state's first Update, so a SetState from its actions is dropped.
        if (IsStateIndex(forced))
            SwitchTo(forced, runner, dt);
        At(current)->Update(runner, dt);
        forced = -1;
        return;
    }
    At(current)->Update(runner, dt);
}

template <class T>
void StateMachine<T>::SetState(std::string_view stateName)
{
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i]->name.View() != stateName)
            continue;
        if (starting)
            current = static_cast<std::int32_t>(i);
        else
            forced = static_cast<std::int32_t>(i);
        return;
    }
}

template <class T>
Core::String StateMachine<T>::GetCurrentStateName() const
{
    return IsStateIndex(current) ? At(current)->name : Core::String();
}

template <class T>
void StateMachine<T>::SetOwner(T* newOwner)
{
    owner = newOwner;
    for (const StatePtr& state : states) {
        if (auto* machine = dynamic_cast<StateMachine*>(state.Get()))
            machine->SetOwner(newOwner);
    }
}

template <class T>
void StateMachine<T>::WriteRecord(Core::File& file) const
{
    for (const StatePtr& state : states)
        state->WriteRecord(file);
    file.WriteFloat(timeInState);
    file.WriteInt32(current);
    file.WriteInt32(forced);
    file.WriteInt32(initial);
    file.WriteUInt8(starting ? 1 : 0);
}

template <class T>
bool StateMachine<T>::ReadRecord(Core::File& file, std::int32_t, StateRecordValues& values) const
{
    const auto count = static_cast<std::int32_t>(states.size());
    for (const StatePtr& state : states) {
        if (!state->ReadRecord(file, count, values))
            return false;
    }
    StateRecordValues::MachineValues read;
    std::uint8_t startingByte = 0;
    if (!StateBase<T>::ReadFinite(file, read.timeInState) || !file.ReadInt32(read.current) ||
        !file.ReadInt32(read.forced) || !file.ReadInt32(read.initial) || !file.ReadUInt8(startingByte))
        return false;
    if (!IsStateIndex(read.current) || !IsStateIndex(read.initial) ||
        (read.forced != -1 && !IsStateIndex(read.forced)) || startingByte > 1)
        return false;
    read.starting = startingByte == 1;
    values.machines.push_back(read);
    return true;
}

template <class T>
void StateMachine<T>::ApplyRecord(const StateRecordValues& values, StateRecordValues::Cursor& cursor)
{
    for (const StatePtr& state : states)
        state->ApplyRecord(values, cursor);
    const StateRecordValues::MachineValues& read = values.machines[cursor.machine++];
    timeInState = read.timeInState;
    current = read.current;
    forced = read.forced;
    initial = read.initial;
    starting = read.starting;
}

}  // namespace Zantra
