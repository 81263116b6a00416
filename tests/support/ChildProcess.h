#pragma once
// Child processes of the tests: a shell command run to its end with its output and exit code, a
// function run in a forked copy of the test process, and the wait with a time limit both share.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace zelto::test {

using Seconds = std::chrono::duration<double>;

struct CommandResult {
    // The exit status; -N when signal N ended it; -1 when it could not be started.
    int code = -1;
    std::string output;  // stdout and stderr, interleaved as written
    bool timedOut = false;
};

// `command` through /bin/sh, in its own process group; past `timeout` the whole group is killed
// (code -9, timedOut set).
CommandResult RunCommand(const std::string& command, Seconds timeout = Seconds(120));

// `body` in a forked child; its return value is the exit code (as in CommandResult::code). The
// child leaves by _exit: no destructors, no atexit handlers, nothing flushed or closed.
int RunInChild(const std::function<int()>& body, Seconds timeout = Seconds(120));

// Waits for `pid` to end and returns its code; past `timeout` kills it (and its group when
// `group`) and returns -9.
int WaitChild(pid_t pid, Seconds timeout, bool group = false, bool* timedOut = nullptr);

}  // namespace zelto::test
