/*
 * Snapshots the live count as a test starts and fails that test if the count differs when it ends.
 */
#include "tests/support/LiveObjectCheck.h"

#include "core/Core_Object.h"

void ZanTest::LiveObjectCheck::OnTestStart(const ::testing::TestInfo&)
{
    liveAtStart = Core::Object::GetLiveCount();
}

void ZanTest::LiveObjectCheck::OnTestEnd(const ::testing::TestInfo&)
{
    const int32_t liveAtEnd = Core::Object::GetLiveCount();
    // Starting at 5, an end count of 7 reads as leaked and 4 as destroyed.
    if (liveAtEnd != liveAtStart)
        ADD_FAILURE() << "live Core::Object count went from " << liveAtStart << " to " << liveAtEnd
                      << " during the test: " << (liveAtEnd > liveAtStart ? "objects leaked" : "objects destroyed")
                      << " (a cycle of references, a missing Release or a plain new)";
}
