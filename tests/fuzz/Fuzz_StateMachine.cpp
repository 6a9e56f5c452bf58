// Feeds arbitrary bytes to the toy state machine (tests/game/StateMachineSupport.h) as its stored record. A
// refused record must leave the machine exactly as it was; an accepted one must run safely for a few frames
// and write back the record it read. Nothing read may outlive the run.

#include "tests/game/StateMachineSupport.h"

#include "core/Core_MemoryFile.h"
#include "core/Core_Object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int SteppedFrames = 4;
constexpr float FrameSeconds = 1.0f / 60.0f;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::int32_t liveBefore = Core::Object::GetLiveCount();
    {
        GameTest::Toy toy;
        toy.logging = false;
        Core::Ptr<GameTest::Toy::Machine> machine = toy.Build();
        // A machine that has run a little, so a refused load has a state to keep.
        toy.walking = true;
        machine->Tick(FrameSeconds);
        machine->Tick(FrameSeconds);
        const std::vector<std::uint8_t> before = GameTest::Toy::Record(*machine);

        Core::MemoryFile file(data, size);
        if (!machine->Load(file)) {
            Check(GameTest::Toy::Record(*machine) == before);
        } else {
            // What was read is written back byte for byte (names end at a zero byte and an empty one keeps the
            // current name, so compare with a second read of the written record instead).
            const std::vector<std::uint8_t> written = GameTest::Toy::Record(*machine);
            Check(GameTest::Toy::LoadRecord(*machine, written));
            Check(GameTest::Toy::Record(*machine) == written);
            toy.walking = (size & 1) != 0;
            toy.jumping = (size & 2) != 0;
            toy.diving = (size & 4) != 0;
            toy.landed = toy.deep = toy.surfacing = (size & 8) != 0;
            for (int frame = 0; frame < SteppedFrames; ++frame)
                machine->Tick(FrameSeconds);
            Check(machine->GetCurrent() >= 0 && machine->GetCurrent() < 4);
        }
    }
    Check(Core::Object::GetLiveCount() == liveBefore);
    return 0;
}
