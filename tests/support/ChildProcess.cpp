/*
 * Runs work in forked children and turns how each one ended into a single int. RunCommand reads
 * the shell's output from a pipe until end of file or the deadline, then hands the pid to
 * WaitChild with the time that is left. RunInChild forks and goes straight to WaitChild, which
 * reaps the child or kills it once its time is up.
 */
#include "support/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace zelto::test {
namespace {

using Clock = std::chrono::steady_clock;

// Exit codes stay as they are and signals turn negative, so one int holds both: exit 3 gives 3,
// SIGKILL gives -9.
int CodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return -1;
}

// Clamped at 0 because poll takes a negative timeout as "wait for ever".
int Remaining(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

int WaitChild(pid_t pid, Seconds timeout, bool group, bool* timedOut) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return CodeOf(status);
        if (r < 0 && errno != EINTR) return -1;
        if (Clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A negative pid addresses the whole process group, so this needs a child that leads its own
    // group.
    kill(group ? -pid : pid, SIGKILL);
    waitpid(pid, &status, 0);
    if (timedOut) *timedOut = true;
    return -SIGKILL;
}

CommandResult RunCommand(const std::string& command, Seconds timeout) {
    CommandResult r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return r;
    }
    if (pid == 0) {
        setpgid(0, 0);  // the group the timeout kills: the shell and what it started
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's copy of the write end has to go, or read would never report end of file.
    close(fds[1]);
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    char buf[4096];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, Remaining(end));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {  // time is up (or poll failed): the wait below ends it
            r.timedOut = true;
            break;
        }
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // every writer closed its end
        r.output.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    // A command that closed its output but keeps running still gets the time that is left.
    const Seconds left = r.timedOut ? Seconds(0) : std::max(Seconds(0), Seconds(end - Clock::now()));
    r.code = WaitChild(pid, left, true, &r.timedOut);
    return r;
}

int RunInChild(const std::function<int()>& body, Seconds timeout) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) _exit(body());
    // The child stays in the test's own process group, so only its pid may be signalled.
    return WaitChild(pid, timeout);
}

}  // namespace zelto::test
