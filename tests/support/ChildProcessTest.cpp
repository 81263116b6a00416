// The child-process helper: what a command printed and how it ended, and the time limit that
// ends a command with everything it started.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "support/ChildProcess.h"

namespace zelto::test {
namespace {

TEST(ChildProcess, CommandOutputOfBothStreamsAndItsExitCode) {
    const CommandResult r = RunCommand("echo out; echo err >&2; exit 3");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.output, "out\nerr\n");
    EXPECT_FALSE(r.timedOut);
}

TEST(ChildProcess, ASignalIsANegativeCode) {
    EXPECT_EQ(RunCommand("kill -TERM $$").code, -SIGTERM);
    EXPECT_EQ(RunInChild([] { return 7; }), 7);
    EXPECT_EQ(RunInChild([] {
                  raise(SIGKILL);
                  return 0;
              }),
              -SIGKILL);
}

TEST(ChildProcess, PastTheLimitTheCommandAndWhatItStartedAreKilled) {
    const CommandResult r = RunCommand("sleep 30 & echo $!; wait", Seconds(0.3));
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.code, -SIGKILL);
    const pid_t background = static_cast<pid_t>(std::stol(r.output));
    // Killed with its group and reaped by init: a moment until it is gone.
    bool gone = false;
    for (int k = 0; k < 200 && !gone; ++k) {
        gone = kill(background, 0) != 0;
        if (!gone) usleep(10000);
    }
    EXPECT_TRUE(gone) << "the command's background sleep outlived the limit";
}

}  // namespace
}  // namespace zelto::test
