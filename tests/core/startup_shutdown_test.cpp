// Start-up order, shutdown order and the eject rule at exit, on the simulated machine.
#include <gtest/gtest.h>

#include "sim/sim_machine.h"

namespace orv {
namespace {

TEST(StartupShutdown, StartAddsTheIconAndRunsTimer6) {
    sim::SimMachine sm;
    sm.startApp();
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer6));
    EXPECT_EQ(sm.loop.timerInterval(TimerId::Timer6), 60u);
    ASSERT_FALSE(sm.shell.calls.empty());
    EXPECT_EQ(sm.shell.calls.front().message, TrayMessage::Add);
}

}  // namespace
}  // namespace orv
