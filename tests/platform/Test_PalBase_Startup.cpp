/*
 * Checks that nested Core::Startup objects share one set-up: the first installs the global memory
 * mutex and selects the high-resolution clock, an inner one leaves both alone, and the mutex goes
 * away with the outer one. A stress test then allocates from several threads while other managers,
 * mutexes and threads come and go. The mutex and clock source are process-wide, so the fixture
 * saves and restores the clock, which shutdown leaves selected.
 */
#include "core/Core_Memory.h"
#include "core/Core_Startup.h"
#include "platform/PAL_Clock.h"
#include "platform/PAL_FastMutex.h"
#include "platform/PAL_ThreadInfo.h"
#include "platform/PAL_ThreadManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Restores the clock source that start-up selects.
class CoreStartup : public ::testing::Test {
protected:
    void SetUp() override { previous = Core::GetTimeSource(); }
    void TearDown() override { Core::SetTimeSource(previous); }

private:
    Core::TimeSource previous = nullptr;
};

TEST_F(CoreStartup, NestedStartupsShareOneMemoryMutex)
{
    ASSERT_EQ(Core::MemoryMutex.load(), nullptr);
    // Cleared so that the later check proves start-up chose the clock, rather than finding one
    // left by an earlier test.
    Core::SetTimeSource(nullptr);
    {
        Core::Startup outer;
        PAL::FastMutex* const mutex = Core::MemoryMutex.load();
        ASSERT_NE(mutex, nullptr);
        EXPECT_EQ(Core::Startup::GetCount(), 1);
        EXPECT_TRUE(outer.UsesHighResolutionClock());
        EXPECT_EQ(Core::GetTimeSource(), &Core::HighResolutionTime);
        {
            Core::Startup inner;
            EXPECT_EQ(Core::MemoryMutex.load(), mutex);
            EXPECT_FALSE(inner.UsesHighResolutionClock());  // only the first instance starts the core
        }
        EXPECT_EQ(Core::MemoryMutex.load(), mutex);
        EXPECT_EQ(Core::Startup::GetCount(), 1);
    }
    EXPECT_EQ(Core::MemoryMutex.load(), nullptr);
    EXPECT_EQ(Core::Startup::GetCount(), 0);
    // The clock stays selected after shutdown.
    EXPECT_EQ(Core::GetTimeSource(), &Core::HighResolutionTime);
}

void AllocateRepeatedly(PAL::ThreadInfo* info)
{
    constexpr int Rounds = 2000;
    // Each round allocates at least eight blocks and frees them at its end, so both paths contend.
    // Testing ShouldRun lets a stop request end the loop early.
    for (int i = 0; i < Rounds && info->ShouldRun(); ++i) {
        std::vector<std::unique_ptr<int>> values;
        for (int j = 0; j < 8; ++j)
            values.push_back(std::make_unique<int>(j));
    }
}

TEST_F(CoreStartup, ThreadsAllocateUnderTheMemoryMutexWhileManagersChange)
{
    constexpr int ThreadCount = 6;
    constexpr int ManagerRounds = 50;
    // Declared before the manager, so it is destroyed after it: the manager's threads are waited
    // for while the memory mutex still exists.
    Core::Startup startup;
    ASSERT_NE(Core::MemoryMutex.load(), nullptr);
    PAL::ThreadManager manager;
    for (int i = 0; i < ThreadCount; ++i)
        ASSERT_NE(manager.CreateThread(&AllocateRepeatedly, nullptr, nullptr, 0, true), nullptr);
    // Meanwhile the main thread creates and destroys primitives and short threads: the registry lock and
    // the memory mutex are taken in one order only, so nothing deadlocks.
    for (int i = 0; i < ManagerRounds; ++i) {
        PAL::ThreadManager scratch;
        const PAL::MutexHandle mutex = scratch.CreateMutex(PAL::MutexTypeNormal);
        EXPECT_NE(mutex, nullptr);
        EXPECT_NE(scratch.CreateThread(&AllocateRepeatedly, nullptr, nullptr, 0, true), nullptr);
        EXPECT_TRUE(scratch.WaitForAllThreads());
        EXPECT_TRUE(scratch.DestroyMutex(mutex));
    }
    EXPECT_TRUE(manager.WaitForAllThreads());
}

}  // namespace
