#pragma once
// Child processes for the end-to-end tests: the game service (node service/src/main.js) on free
// loopback ports, and command-line tools. Every child is tied to the test: it is stopped by
// closing its stdin, then by its PID if it lingers, so no test leaves a process behind.
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

using LinePred = std::function<bool(const std::string&)>;

// A program run with pipes: stdin written by the test, stdout and stderr read as lines.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    ~ChildProcess();  // Stop()
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool WriteLine(const std::string& line);
    void CloseStdin();
    void Signal(int sig);  // to this child only, by its PID

    std::vector<std::string> Out() const;
    std::vector<std::string> Err() const;
    // Waits until some line (old or new) satisfies pred.
    bool WaitOut(const LinePred& pred, double seconds) const;
    bool WaitErr(const LinePred& pred, double seconds) const;
    size_t CountOut(const LinePred& pred) const;
    size_t CountErr(const LinePred& pred) const;

    // The exit code once the process ends within `seconds` (128 + signal when killed), else -1.
    int WaitExit(double seconds);
    // Closes stdin, waits up to `graceSeconds`, then kills by PID; returns the exit code.
    int Stop(double graceSeconds = 3.0);

private:
    void ReadLoop();
    bool Wait(const std::vector<std::string>& lines, const LinePred& pred, double seconds) const;

    pid_t pid_ = -1;
    int exitCode_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::thread reader_;
    mutable std::mutex mu_;
    mutable std::condition_variable cv_;
    std::vector<std::string> outLines_, errLines_;
    bool eof_ = false;  // both pipes ended
};

// The game service with its three ports on 127.0.0.1 (0 = a free one), bench mode on, its
// database in memory, debug log on stderr, records re-simulated by this build's zelto.
class Service {
public:
    explicit Service(const std::vector<std::string>& extraArgs = {}, int roomPort = 0);

    // node on PATH and service/node_modules installed.
    static bool Available();
    static constexpr const char* kSkipMessage = "node or service/node_modules missing (run: cd service && npm ci)";
    // Stands in for the headless runner: the replay file is the script of the verdict it prints.
    static std::string FakeRunner() { return std::string(ZELTO_SOURCE_DIR) + "/service/test/fixtures/fake-zelto.js"; }

    bool ready() const { return roomPort > 0; }
    std::string SocketUrl() const { return "ws://127.0.0.1:" + std::to_string(roomPort); }
    std::string HttpBase() const { return "http://127.0.0.1:" + std::to_string(httpPort); }
    ChildProcess& process() { return proc_; }

    // Log lines of the room server: "<id> connected (...)", "<id> disconnected (<reason>); ...".
    size_t Connections() const;
    bool WaitLog(const std::string& text, double seconds) const;
    size_t CountLog(const std::string& text) const;

    int Stop() { return proc_.Stop(); }

    int roomPort = 0, httpPort = 0, telemetryPort = 0;

private:
    ChildProcess proc_;
};

// Ticks the engine (about 60 frames a second of wall time) until pred() or the time is up.
bool Pump(const std::function<bool()>& pred, double seconds);
void PumpFor(double seconds);

// A loopback port nobody listens on (bound, noted and released).
int UnusedPort();

// Listens on a free loopback port and never answers: the kernel completes the TCP handshake,
// nothing is ever read or written.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace e2e
