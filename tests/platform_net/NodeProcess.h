#pragma once
// A Node.js helper process for the network tests: started with pipes, its stdout read as JSON
// lines, stopped by closing its stdin (then by its PID if it lingers).
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Json.h"

namespace test {

class NodeProcess {
public:
    // Runs `node script args...`; waits (up to 10 s) for the first stdout line.
    NodeProcess(const std::string& script, const std::vector<std::string>& args = {});
    ~NodeProcess();
    NodeProcess(const NodeProcess&) = delete;
    NodeProcess& operator=(const NodeProcess&) = delete;

    bool started() const { return !first_.is_null(); }
    const engine::Json& first() const { return first_; }  // the ready line
    int port() const { return first_.value("port", first_.value("roomPort", 0)); }

    // Lines after the first, as read so far.
    std::vector<engine::Json> Lines() const;
    // Waits until some line (old or new) satisfies pred.
    bool WaitFor(const std::function<bool(const engine::Json&)>& pred, double seconds) const;
    size_t Count(const std::function<bool(const engine::Json&)>& pred) const;
    void Stop();

    static bool Available();  // node on PATH and the service's node_modules installed

private:
    void ReadLoop();

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::thread reader_;
    mutable std::mutex mu_;
    mutable std::condition_variable cv_;
    std::vector<engine::Json> lines_;
    bool eof_ = false;
    engine::Json first_;
};

// Ticks the engine (about 60 frames a second of wall time) until pred() or the time is up.
bool Pump(const std::function<bool()>& pred, double seconds);
// Ticks the engine for a while.
void PumpFor(double seconds);

}  // namespace test
