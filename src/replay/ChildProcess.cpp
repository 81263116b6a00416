/*
 * Starts a program with its output on a pipe, reads until the output ends or a limit is passed,
 * then reaps the child before reporting. The calling thread is blocked throughout. After a failure
 * the output may still hold what had been read.
 */
#include "replay/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace zelto::replay {

bool RunChild(const std::vector<std::string>& argv, const ChildLimits& limits, std::string& out, std::string& err) {
    out.clear();
    if (argv.empty()) {
        err = "no program";
        return false;
    }
    int fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy made onto
    // descriptor 1 does not carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        err = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // While the parent held this write end, read would never report the end of output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        err = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limits.seconds);
    std::string why;
    char buf[65536];
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            why = "took longer than " + std::to_string(static_cast<int>(limits.seconds)) + " s";
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // Waits at most 200 ms before looking at the deadline again, or less when less is left.
        const int r = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 200)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) continue;
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // end of output
        // Tested before appending, so the output never exceeds the limit.
        if (out.size() + static_cast<size_t>(n) > limits.maxBytes) {
            why = "printed more than " + std::to_string(limits.maxBytes) + " bytes";
            break;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    // Without the kill, the wait below would last as long as the child chose to run.
    if (!why.empty()) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!why.empty()) {
        err = why;
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        err = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status)) : "was killed";
        return false;
    }
    return true;
}

}  // namespace zelto::replay
