#include "tests/support/TestTimeLimit.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

qint64 nowMs()
{
    // The clock the test framework stamps a case's start with.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Set while the process loads, before main(): CTest's count has started by then.
const qint64 processStartMs = nowMs();

// Whether the case that runs now is the first this process has run.
bool firstCase()
{
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    int started = 0;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite &suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
            started += suite.GetTestInfo(t)->result()->start_timestamp() != 0;
    }
    return started <= 1;
}

} // namespace

namespace TestTimeLimit {

int limitS()
{
    return TOVRA_TEST_TIME_LIMIT_S;
}

qint64 msLeft()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const qint64 from = !test || firstCase() ? processStartMs : test->result()->start_timestamp();
    return from + limitS() * qint64(1000) - nowMs();
}

} // namespace TestTimeLimit
