// The seeds of fuzz_statemachine: records of the toy machine (StateMachineSupport.h) fresh, walking with a
// delay under way, and inside its nested machine with a state forced. This test writes them when
// ZAN_WRITE_FUZZ_SEEDS is set in the environment and otherwise checks that the seeds in the repository still
// are what the machine writes.

#include "StateMachineSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using GameTest::Toy;

constexpr float Step = 0.25f;

void CheckSeed(const char* name, const std::vector<std::uint8_t>& bytes)
{
    SCOPED_TRACE(name);
    const std::string path = std::string(ZAN_SOURCE_DIR) + "/tests/fuzz/corpus/statemachine/" + name;
    if (std::getenv("ZAN_WRITE_FUZZ_SEEDS") != nullptr) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "run test_game with ZAN_WRITE_FUZZ_SEEDS=1 to write " << path;
    const std::vector<std::uint8_t> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(stored, bytes);
}

TEST(StateMachineFuzzSeeds, SeedsAreWhatTheMachineWrites)
{
    Toy toy;
    toy.logging = false;
    Core::Ptr<Toy::Machine> machine = toy.Build();
    CheckSeed("fresh", Toy::Record(*machine));

    machine->Tick(Step);
    toy.walking = true;
    machine->Tick(Step);
    toy.walking = false;
    machine->Tick(Step);
    CheckSeed("walking", Toy::Record(*machine));

    toy.walking = true;
    machine->Tick(Step);
    machine->Tick(Step);
    toy.walking = false;
    toy.diving = true;
    machine->SetState("Dive");
    machine->Tick(Step);
    toy.deep = true;
    machine->Tick(Step);
    machine->SetState("Jump");
    CheckSeed("nested_forced", Toy::Record(*machine));
}

}  // namespace
