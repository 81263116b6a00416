/*
 * Runs child processes with their standard streams on pipes and lets tests wait for what they
 * print. A reader thread splits stdout and stderr into two lists of lines under one mutex, and the
 * waiting calls sleep on a condition variable that it signals. The service wrapper builds on this:
 * it starts the node program, takes the ports from its first stdout line and searches its stderr
 * as a log. The remaining helpers tick the engine until a condition holds and bind loopback
 * sockets.
 */
#include "support/ServiceProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"

extern char** environ;

namespace e2e {

// If a pipe or the spawn fails, pid_ is -1, started() is false and no reader thread runs.
ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    signal(SIGPIPE, SIG_IGN);  // writing to a child that has gone is an error, not the test's end
    int inPipe[2], outPipe[2], errPipe[2];
    // Close-on-exec drops the original descriptors in the child while the copies on 0, 1 and 2
    // stay open. Without it the child would keep a write end of its own stdin and never see it
    // end.
    if (pipe2(inPipe, O_CLOEXEC) != 0) return;
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        close(inPipe[0]);
        close(inPipe[1]);
        return;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]}) close(fd);
        return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    // The pointers refer to the strings inside argv, so they are taken only once argv has stopped
    // growing.
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // posix_spawnp searches PATH and returns an error number; pid_ is reset because its value is
    // unspecified after a failure.
    if (posix_spawnp(&pid_, program.c_str(), &fa, nullptr, cargv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // The parent gives up the child's ends. If it kept the write ends of stdout and stderr,
    // ReadLoop() would never reach end of file.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
    err_ = errPipe[0];
    if (pid_ > 0) reader_ = std::thread([this] { ReadLoop(); });
}

ChildProcess::~ChildProcess() { Stop(); }

// Repeats until the whole line is written, as a pipe may take only part of it. False means stdin
// is closed or the write failed, perhaps after some bytes went out.
bool ChildProcess::WriteLine(const std::string& line) {
    if (in_ < 0) return false;
    std::string text = line + "\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(in_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

void ChildProcess::CloseStdin() {
    if (in_ >= 0) {
        close(in_);
        in_ = -1;
    }
}

void ChildProcess::Signal(int sig) {
    // The guard is essential: kill with -1 would signal every process the user is allowed to
    // signal. pid_ returns to -1 once the child is reaped, so a reused PID is not hit.
    if (pid_ > 0) kill(pid_, sig);
}

// Polls every 5 ms without blocking in waitpid. Once the child is reaped, later calls return the
// stored code at once; -1 also comes back if it never started.
int ChildProcess::WaitExit(double seconds) {
    if (pid_ <= 0) return exitCode_;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // A child ended by SIGKILL, signal 9, gives 137.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid_ = -1;
            // Its last words may still be in the pipes.
            std::unique_lock lock(mu_);
            // The wait is bounded because a grandchild that inherited the pipes can hold them open
            // after the child has gone.
            cv_.wait_for(lock, std::chrono::seconds(1), [&] { return eof_; });
            return exitCode_;
        }
        if (std::chrono::steady_clock::now() > until) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Can be called again: the descriptors and pid_ are reset to -1, so a second call just returns the
// stored code.
int ChildProcess::Stop(double graceSeconds) {
    CloseStdin();
    if (pid_ > 0 && WaitExit(graceSeconds) < 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        exitCode_ = 128 + SIGKILL;
        pid_ = -1;
    }
    // Joined before the pipes are closed, since the thread still polls and reads them.
    if (reader_.joinable()) reader_.join();
    for (int* fd : {&out_, &err_})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    return exitCode_;
}

void ChildProcess::ReadLoop() {
    // Holds the unfinished line of each stream between reads: "ab\ncd" yields the line "ab" and
    // keeps "cd" for the next chunk.
    std::string buf[2];
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    int open = 2;
    char chunk[65536];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP can arrive with data still queued, so a hung-up pipe is read until read
            // returns 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
            if (n <= 0) {
                fds[i].fd = -1;  // poll skips negative descriptors
                --open;
                continue;
            }
            buf[i].append(chunk, static_cast<size_t>(n));
            size_t start = 0, nl;
            // Taken after the read, so that waiters are not held up by it.
            std::lock_guard lock(mu_);
            auto& lines = i == 0 ? outLines_ : errLines_;
            while ((nl = buf[i].find('\n', start)) != std::string::npos) {
                lines.push_back(buf[i].substr(start, nl - start));
                start = nl + 1;
            }
            buf[i].erase(0, start);
            cv_.notify_all();
        }
    }
    // Text without a final newline becomes a last line. eof_ is set under the same lock, so
    // whoever sees it also sees every line.
    std::lock_guard lock(mu_);
    for (int i = 0; i < 2; ++i)
        if (!buf[i].empty()) (i == 0 ? outLines_ : errLines_).push_back(buf[i]);
    eof_ = true;
    cv_.notify_all();
}

std::vector<std::string> ChildProcess::Out() const {
    std::lock_guard lock(mu_);
    return outLines_;
}

std::vector<std::string> ChildProcess::Err() const {
    std::lock_guard lock(mu_);
    return errLines_;
}

// `lines` must be outLines_ or errLines_, which mu_ guards. The lists only grow, so `checked` lets
// each wake-up test just the new lines. pred runs with mu_ held: calling Out(), CountErr() or the
// like from it would deadlock.
bool ChildProcess::Wait(const std::vector<std::string>& lines, const LinePred& pred, double seconds) const {
    std::unique_lock lock(mu_);
    size_t checked = 0;
    return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        for (; checked < lines.size(); ++checked)
            if (pred(lines[checked])) return true;
        return false;
    });
}

bool ChildProcess::WaitOut(const LinePred& pred, double seconds) const { return Wait(outLines_, pred, seconds); }
bool ChildProcess::WaitErr(const LinePred& pred, double seconds) const { return Wait(errLines_, pred, seconds); }

size_t ChildProcess::CountOut(const LinePred& pred) const {
    std::lock_guard lock(mu_);
    size_t n = 0;
    for (auto& l : outLines_) n += pred(l) ? 1 : 0;
    return n;
}

size_t ChildProcess::CountErr(const LinePred& pred) const {
    std::lock_guard lock(mu_);
    size_t n = 0;
    for (auto& l : errLines_) n += pred(l) ? 1 : 0;
    return n;
}

namespace {

std::vector<std::string> ServiceArgs(const std::vector<std::string>& extra, int roomPort) {
    std::vector<std::string> args{std::string(ZELTO_SOURCE_DIR) + "/service/src/main.js",
                                  "--host", "127.0.0.1",
                                  "--room-port", std::to_string(roomPort),
                                  "--http-port", "0",
                                  "--telemetry-port", "0",
                                  "--server-name", "e2e",
                                  "--db", ":memory:",
                                  "--bench",
                                  "--exit-on-stdin-close",
                                  "--log-level", "debug"};
#ifdef ZELTO_SERVICE_RUNNER
    // A test may name another runner in `extra`: the last flag wins.
    args.insert(args.end(), {"--zelto-bin", ZELTO_SERVICE_RUNNER});
#endif
    // Appended after the defaults so that a test can override them.
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

}  // namespace

Service::Service(const std::vector<std::string>& extraArgs, int port) : proc_("node", ServiceArgs(extraArgs, port)) {
    if (!proc_.started()) return;
    // The first stdout line says which ports were taken; a start-up failure exits instead.
    proc_.WaitOut([](const std::string&) { return true; }, 10);
    auto out = proc_.Out();
    if (out.empty()) return;
    auto ready = engine::Json::parse(out.front(), nullptr, false);
    // If the line is not an object with a true "ready", the ports stay 0 and ready() is false.
    if (!ready.is_object() || !ready.value("ready", false)) return;
    httpPort = ready.value("httpPort", 0);
    telemetryPort = ready.value("telemetryPort", 0);
    roomPort = ready.value("roomPort", 0);
}

bool Service::Available() {
    // Runs through the shell, with the output discarded; only the exit status counts.
    if (std::system("node --version >/dev/null 2>&1") != 0) return false;
    const std::string modules = std::string(ZELTO_SOURCE_DIR) + "/service/node_modules/";
    return std::filesystem::exists(modules + "socket.io") && std::filesystem::exists(modules + "better-sqlite3");
}

// The leading space keeps "disconnected (" lines out of the count.
size_t Service::Connections() const { return CountLog(" connected ("); }

bool Service::WaitLog(const std::string& text, double seconds) const {
    return proc_.WaitErr([&](const std::string& l) { return l.find(text) != std::string::npos; }, seconds);
}

size_t Service::CountLog(const std::string& text) const {
    return proc_.CountErr([&](const std::string& l) { return l.find(text) != std::string::npos; });
}

bool Pump(const std::function<bool()>& pred, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Ticks before testing pred, so at least one frame runs and pred is tried once even with
        // zero seconds.
        engine::Engine::Tick(1.0f / 60.0f);
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void PumpFor(double seconds) {
    Pump([] { return false; }, seconds);
}

namespace {

// Leaves the socket bound but not listening. sin_port is 0 from the initialiser, so the kernel
// picks the port and getsockname reads it back. On failure it returns 0 with fd at -1.
int BindLoopback(int& fd) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        fd = -1;
        return 0;
    }
    return ntohs(a.sin_port);
}

}  // namespace

// The port is free only at the moment of release; the kernel may hand it out again later.
int UnusedPort() {
    int fd = -1;
    const int port = BindLoopback(fd);
    if (fd >= 0) close(fd);
    return port;
}

SilentListener::SilentListener() {
    port_ = BindLoopback(fd_);
    // Nothing accepts, so finished handshakes wait in the kernel's queue; the backlog of 16 limits
    // how many.
    if (fd_ >= 0 && listen(fd_, 16) != 0) {
        close(fd_);
        fd_ = -1;
        port_ = 0;
    }
}

SilentListener::~SilentListener() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace e2e
