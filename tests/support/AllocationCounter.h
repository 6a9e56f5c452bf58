#pragma once

// Counts the heap allocations the current process makes while a counter is running, through the AddressSanitizer
// runtime's allocation hooks. Without AddressSanitizer there are no hooks: Available() is false and a test that
// needs the count skips.
//
//   ZanTest::AllocationCounter counter;   // starts counting
//   RunOneFrame();
//   EXPECT_EQ(counter.Stop(), 0);
//
// AllocationCounter(AllocationCounter::ThisThread) counts only the constructing thread's allocations, for code whose
// own threads (the sound engine's) allocate as they please. Bytes() adds up what those allocations asked for, freed
// blocks included: the storage a piece of work takes, for tests that bound it by what its input holds.

#include <cstddef>

namespace ZanTest {

class AllocationCounter {
public:
    enum Threads { EveryThread, ThisThread };

    static bool Available();

    explicit AllocationCounter(Threads threads = EveryThread);
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Stops counting and gives the number of allocations since construction (every thread counts).
    int Stop();
    // The bytes the counted allocations asked for so far.
    [[nodiscard]] std::size_t Bytes() const;
    // The most bytes the counted threads held at once since construction, beyond what they held then; freed
    // memory counts from the moment it is freed. Only while counting, and only with the hooks (Available()).
    [[nodiscard]] long long PeakBytes() const;

private:
    bool running = true;
};

}  // namespace ZanTest
