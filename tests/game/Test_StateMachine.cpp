// The state-machine template with a toy owner (StateMachineSupport.h): entering, transitions with delays and
// minimum times, forced states, reset, nested machines, clones and the stored record, including forged and
// truncated records that must be refused with the machine unchanged.

#include "StateMachineSupport.h"

#include "core/Core_MemoryFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using GameTest::Toy;

constexpr float Step = 0.25f;  // exact in binary, so sums of steps compare exactly

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override { machine = toy.Build(); }

    // One frame; returns what the actions logged in it.
    std::string Frame(float dt = Step)
    {
        toy.log.clear();
        machine->Tick(dt);
        return toy.log;
    }

    Toy toy;
    Core::Ptr<Toy::Machine> machine;
};

TEST_F(StateMachineTest, FirstFrameEntersTheInitialStateAndTestsNoTransition)
{
    toy.walking = true;
    EXPECT_TRUE(machine->IsStarting());
    EXPECT_EQ(Frame(), "EI UI ");
    EXPECT_EQ(toy.calls[Toy::Walking], 0);
    EXPECT_FALSE(machine->IsStarting());
    // Delay 0: the first test in which the condition holds fires, and the new state updates in the same frame.
    EXPECT_EQ(Frame(), "XI EW UW ");
    EXPECT_EQ(machine->GetCurrentStateName(), Core::String("Walk"));
    EXPECT_EQ(machine->GetTimeInState(), 0.0f);
}

TEST_F(StateMachineTest, FirstHoldingTransitionWinsAndLaterConditionsAreNotEvaluated)
{
    Frame();
    toy.walking = true;
    toy.jumping = true;
    EXPECT_EQ(Frame(), "XI EW UW ");
    EXPECT_EQ(toy.calls[Toy::Walking], 1);
    EXPECT_EQ(toy.calls[Toy::Jumping], 0);
    EXPECT_EQ(toy.calls[Toy::Diving], 0);
}

TEST_F(StateMachineTest, DelayNeedsConsecutiveHoldsAndRestartsAfterAFailure)
{
    Frame();
    toy.walking = true;
    Frame();
    toy.walking = false;  // "stopped" holds for one step, then fails once
    EXPECT_EQ(Frame(), "UW ");
    toy.walking = true;
    EXPECT_EQ(Frame(), "UW ");
    toy.walking = false;
    EXPECT_EQ(Frame(), "UW ");  // 0.25 of 0.5 held: counting began anew
    EXPECT_EQ(machine->GetStates()[Toy::Walk]->transitions[0].elapsed, Step);
    EXPECT_EQ(Frame(), "XW EI UI ");
    // The winning transition's time, and every other of its state's, starts from zero again.
    EXPECT_EQ(machine->GetStates()[Toy::Walk]->transitions[0].elapsed, 0.0f);
}

TEST_F(StateMachineTest, MinimumTimeHoldsTransitionsBackButNotAForcedState)
{
    Frame();
    toy.jumping = true;
    Frame();
    toy.jumping = false;
    toy.landed = true;
    EXPECT_EQ(Frame(), "UJ ");  // 0.25 s in "Jump": not tested yet
    EXPECT_EQ(toy.calls[Toy::Landed], 0);
    EXPECT_EQ(Frame(), "XJ EI UI ");  // 0.5 s reached: tested and taken
    EXPECT_EQ(toy.calls[Toy::Landed], 1);

    toy.landed = false;
    toy.jumping = true;
    Frame();
    toy.jumping = false;
    machine->SetState("Walk");
    EXPECT_EQ(machine->GetForced(), Toy::Walk);
    EXPECT_EQ(Frame(), "XJ EW UW ");  // at once, inside the minimum time
    EXPECT_EQ(machine->GetForced(), -1);
}

TEST_F(StateMachineTest, ForcingTheCurrentStateLeavesAndReentersIt)
{
    Frame();
    machine->SetState("Idle");
    EXPECT_EQ(Frame(), "XI EI UI ");
    // A forced frame tests no transition.
    toy.walking = true;
    machine->SetState("Idle");
    const int before = toy.calls[Toy::Walking];
    EXPECT_EQ(Frame(), "XI EI UI ");
    EXPECT_EQ(toy.calls[Toy::Walking], before);
}

TEST_F(StateMachineTest, SetStateBeforeTheFirstUpdateChoosesTheStartAndUnknownNamesChangeNothing)
{
    machine->SetState("idle");  // names compare exactly
    machine->SetState("Idle ");
    EXPECT_EQ(machine->GetCurrent(), Toy::Idle);
    machine->SetState("Jump");
    EXPECT_EQ(machine->GetCurrent(), Toy::Jump);
    EXPECT_EQ(machine->GetForced(), -1);
    EXPECT_EQ(Frame(), "EJ UJ ");
    machine->SetState("Nowhere");
    EXPECT_EQ(machine->GetForced(), -1);
}

TEST_F(StateMachineTest, RestartReturnsToTheInitialStateAndClearsDelays)
{
    Frame();
    toy.walking = true;
    Frame();
    toy.walking = false;
    Frame();  // "stopped" has held 0.25 s
    machine->SetState("Jump");
    machine->Restart(Step);
    EXPECT_TRUE(machine->IsStarting());
    EXPECT_EQ(machine->GetCurrent(), Toy::Idle);
    EXPECT_EQ(machine->GetForced(), -1);
    EXPECT_EQ(machine->GetStates()[Toy::Walk]->transitions[0].elapsed, 0.0f);
    EXPECT_EQ(Frame(), "EI UI ");

    // Without an owner Tick and Restart do nothing.
    machine->SetOwner(nullptr);
    EXPECT_EQ(Frame(), "");
    machine->Restart(Step);
    EXPECT_FALSE(machine->IsStarting());
}

TEST_F(StateMachineTest, NestedMachineRunsItsStatesAndRestartsWhenLeft)
{
    Frame();
    toy.diving = true;
    EXPECT_EQ(Frame(), "XI ED Ed Ud ");  // the inner machine's own enter, then its first frame
    toy.diving = false;
    toy.deep = true;
    EXPECT_EQ(Frame(), "Xd Ep Up ");
    auto* dive = dynamic_cast<Toy::Machine*>(machine->GetStates()[Toy::Dive].Get());
    ASSERT_NE(dive, nullptr);
    EXPECT_EQ(dive->GetCurrentStateName(), Core::String("Deep"));
    toy.surfacing = true;
    // Leaving the inner machine restarts it; its exit action and its current state's exit do not run.
    EXPECT_EQ(Frame(), "EI UI ");
    EXPECT_TRUE(dive->IsStarting());
    EXPECT_EQ(dive->GetCurrentStateName(), Core::String("Down"));
    toy.surfacing = false;
    toy.deep = false;
    toy.diving = true;
    EXPECT_EQ(Frame(), "XI ED Ed Ud ");
}

TEST_F(StateMachineTest, SetOwnerReachesNestedMachines)
{
    Toy other;
    machine->SetOwner(&other);
    auto* dive = dynamic_cast<Toy::Machine*>(machine->GetStates()[Toy::Dive].Get());
    ASSERT_NE(dive, nullptr);
    EXPECT_EQ(machine->GetOwner(), &other);
    EXPECT_EQ(dive->GetOwner(), &other);
    machine->Tick(Step);
    EXPECT_EQ(other.log, "EI UI ");
    EXPECT_EQ(toy.log, "");
}

TEST_F(StateMachineTest, CloneIsADeepCopyWithTheSameRunState)
{
    Frame();
    toy.walking = true;
    Frame();
    toy.walking = false;
    Frame();  // in "Walk", "stopped" held 0.25 s
    machine->SetState("Jump");
    Core::Ptr<Toy::Machine> copy(machine->CloneState());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Toy::Record(*copy), Toy::Record(*machine));
    EXPECT_EQ(copy->GetOwner(), &toy);
    for (std::size_t i = 0; i < machine->GetStates().size(); ++i)
        EXPECT_NE(copy->GetStates()[i].Get(), machine->GetStates()[i].Get());
    auto* copiedDive = dynamic_cast<Toy::Machine*>(copy->GetStates()[Toy::Dive].Get());
    ASSERT_NE(copiedDive, nullptr);
    EXPECT_NE(copiedDive->GetStates()[0].Get(),
              dynamic_cast<Toy::Machine*>(machine->GetStates()[Toy::Dive].Get())->GetStates()[0].Get());

    // The copy runs on its own owner with the same callbacks; the original is untouched.
    Toy other;
    copy->SetOwner(&other);
    copy->Tick(Step);
    EXPECT_EQ(other.log, "XW EJ UJ ");
    EXPECT_EQ(machine->GetForced(), Toy::Jump);
    EXPECT_EQ(Frame(), "XW EJ UJ ");
}

TEST_F(StateMachineTest, RecordRoundTripRestoresTheRunState)
{
    Frame();
    toy.walking = true;
    Frame();
    toy.walking = false;
    Frame();
    machine->SetState("Dive");
    const std::vector<std::uint8_t> bytes = Toy::Record(*machine);

    Toy other;
    Core::Ptr<Toy::Machine> loaded = other.Build();
    ASSERT_TRUE(Toy::LoadRecord(*loaded, bytes));
    EXPECT_EQ(Toy::Record(*loaded), bytes);
    EXPECT_EQ(loaded->GetCurrent(), Toy::Walk);
    EXPECT_EQ(loaded->GetForced(), Toy::Dive);
    EXPECT_EQ(loaded->GetTimeInState(), machine->GetTimeInState());
    EXPECT_FALSE(loaded->IsStarting());
    EXPECT_EQ(loaded->GetStates()[Toy::Walk]->transitions[0].elapsed, Step);
    // The loaded machine goes on where the saved one stood.
    loaded->Tick(Step);
    EXPECT_EQ(other.log, "XW ED Ed Ud ");
}

// The record's fixed tail: float time in state, int32 current, forced, initial, uint8 starting.
constexpr std::size_t TailBytes = 17;
constexpr std::size_t CurrentFromEnd = 13, ForcedFromEnd = 9, InitialFromEnd = 5, StartingFromEnd = 1;

void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void PutFloat(std::vector<std::uint8_t>& bytes, std::size_t offset, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutInt32(bytes, offset, static_cast<std::int32_t>(bits));
}

struct Forgery {
    const char* name;
    std::size_t offset;  // from the start of the record
    bool fromEnd;        // offset counts back from the end instead
    std::int32_t value;
    bool isFloat = false;
    float floatValue = 0.0f;
};

TEST_F(StateMachineTest, ForgedOrTruncatedRecordsAreRefusedAndChangeNothing)
{
    Frame();
    toy.walking = true;
    Frame();
    toy.walking = false;
    Frame();
    const std::vector<std::uint8_t> good = Toy::Record(*machine);
    ASSERT_GT(good.size(), TailBytes);
    const std::int32_t states = 4;
    // "Idle" holds three transitions (12 bytes each); its name length follows them.
    const std::size_t idleNameLength = 3 * 12;
    const Forgery forgeries[] = {
        {"current past the last state", CurrentFromEnd, true, states},
        {"current negative", CurrentFromEnd, true, -1},
        {"initial past the last state", InitialFromEnd, true, states},
        {"forced below -1", ForcedFromEnd, true, -2},
        {"forced past the last state", ForcedFromEnd, true, states},
        {"transition target past the last state", 0, false, states},
        {"transition target negative", 0, false, -1},
        {"name length negative", idleNameLength, false, -1},
        {"name length past the cap", idleNameLength, false, Toy::Base::MaxNameBytes + 1},
        {"name length past the record", idleNameLength, false, 200},
        {"delay not a number", 4, false, 0, true, std::numeric_limits<float>::quiet_NaN()},
        {"time in state infinite", TailBytes, true, 0, true, std::numeric_limits<float>::infinity()},
    };
    for (const Forgery& forgery : forgeries) {
        SCOPED_TRACE(forgery.name);
        std::vector<std::uint8_t> bytes = good;
        const std::size_t offset = forgery.fromEnd ? bytes.size() - forgery.offset : forgery.offset;
        if (forgery.isFloat)
            PutFloat(bytes, offset, forgery.floatValue);
        else
            PutInt32(bytes, offset, forgery.value);
        EXPECT_FALSE(Toy::LoadRecord(*machine, bytes));
        EXPECT_EQ(Toy::Record(*machine), good);
    }
    {
        SCOPED_TRACE("starting byte neither 0 nor 1");
        std::vector<std::uint8_t> bytes = good;
        bytes[bytes.size() - StartingFromEnd] = 2;
        EXPECT_FALSE(Toy::LoadRecord(*machine, bytes));
        EXPECT_EQ(Toy::Record(*machine), good);
    }
    // Every truncation fails; a record of another run state loaded short changes nothing either.
    machine->SetState("Jump");
    Frame();
    const std::vector<std::uint8_t> running = Toy::Record(*machine);
    for (std::size_t length = 0; length < good.size(); ++length) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_FALSE(Toy::LoadRecord(*machine, cut)) << length << " bytes";
        ASSERT_EQ(Toy::Record(*machine), running) << length << " bytes";
    }
    EXPECT_EQ(machine->GetCurrentStateName(), Core::String("Jump"));
    EXPECT_TRUE(Toy::LoadRecord(*machine, good));
    EXPECT_EQ(machine->GetCurrentStateName(), Core::String("Walk"));
}

TEST_F(StateMachineTest, EmptyStoredNameKeepsTheStateName)
{
    Toy other;
    Core::Ptr<Toy::Machine> blank = other.Build();
    for (const auto& state : blank->GetStates())
        state->name.clear();
    const std::vector<std::uint8_t> bytes = Toy::Record(*blank);
    ASSERT_TRUE(Toy::LoadRecord(*machine, bytes));
    EXPECT_EQ(machine->GetStates()[Toy::Jump]->name, Core::String("Jump"));
}

}  // namespace
