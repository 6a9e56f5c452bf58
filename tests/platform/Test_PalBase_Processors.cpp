#include "platform/PAL_Processors.h"

#include "tests/support/ProcessorMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

// The count follows the thread's affinity mask, not the machine: pinned to fewer processors (taskset, a container's
// CPU set), fewer helpers start, one processor left for the main thread and at least one helper.
TEST(Processors, HelpersFollowTheProcessorsTheProcessMayUse)
{
    struct Case {
        int processors;
        int maxHelpers;
        int helpers;
    };
    const Case cases[] = {{1, 4, 1}, {2, 4, 1}, {3, 4, 2}, {3, 1, 1}, {6, 4, 4}};
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processors);
        const TestSupport::ProcessorMask mask(c.processors);
        if (!mask.IsNarrowed())
            continue;
        EXPECT_EQ(PAL::CountUsableProcessors(), c.processors);
        EXPECT_EQ(PAL::CountHelperThreads(c.maxHelpers), c.helpers);
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "the affinity mask cannot be narrowed here";
    EXPECT_LE(PAL::CountUsableProcessors(), std::max(int(std::thread::hardware_concurrency()), 1));
}

}  // namespace
