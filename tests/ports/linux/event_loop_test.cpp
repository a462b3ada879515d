// The end of the process: work that the shutdown started and the system finishes later
// (the last eject waiting for its unmount) runs before the process ends, and the process
// still ends with status 0.
#include "ports/linux/event_loop.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "qt_test_app.h"

namespace orv::lnx {
namespace {

TEST(QtEventLoopEnd, TheLastWorkRunsBeforeTheProcessEnds) {
    // A fresh process for each case: the end cannot be undone in this one. A statement
    // that returns instead of ending the process fails the check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::QtApp();
            QtEventLoop loop;
            loop.setBeforeEnd([] { std::fputs("the last unmount is awaited\n", stderr); });
            loop.endProcess();
        },
        ::testing::ExitedWithCode(0), "the last unmount is awaited");
    EXPECT_EXIT(
        {
            test::QtApp();
            QtEventLoop loop;
            loop.endProcess();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orv::lnx
