#pragma once

// Fails every test after which the number of live Core::Object instances differs from what it was before the
// test: an engine object leaked by the test or by the code it runs, or one destroyed that the test did not own.
// LeakSanitizer cannot see such a leak when the object's memory is still reachable (a pool chunk, a cache).

#include <gtest/gtest.h>

#include <cstdint>

namespace ZanTest {

class LiveObjectCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override;
    // Runs before the result is printed, so a failure added here counts for the test.
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    int32_t liveAtStart = 0;
};

}  // namespace ZanTest
