// The check every test program runs after each test (tests/support/LiveObjectCheck): an engine object left alive
// by a test fails it, also when nothing else would notice (a cycle of references, a plain new).

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "tests/support/LiveObjectCheck.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

class Linked : public Core::Object {
public:
    std::size_t GetSize() const override { return sizeof(Linked); }
    Core::Ptr<Linked> next;
};

const ::testing::TestInfo& ThisTest()
{
    return *::testing::UnitTest::GetInstance()->current_test_info();
}

TEST(LiveObjectCheck, ACycleOfReferencesLeftByATestFailsIt)
{
    ZanTest::LiveObjectCheck check;
    check.OnTestStart(ThisTest());
    Core::Ptr<Linked> first(new Linked);
    first->next = new Linked;
    first->next->next = first;
    EXPECT_NONFATAL_FAILURE(check.OnTestEnd(ThisTest()), "objects leaked");
    first->next->next = nullptr;  // break the cycle: the objects go before the program's own check runs
}

TEST(LiveObjectCheck, ObjectsReleasedByTheEndOfTheTestPass)
{
    ZanTest::LiveObjectCheck check;
    check.OnTestStart(ThisTest());
    {
        Core::Ptr<Linked> first(new Linked);
        first->next = new Linked;
    }
    check.OnTestEnd(ThisTest());
    EXPECT_FALSE(HasFailure());
}

}  // namespace
