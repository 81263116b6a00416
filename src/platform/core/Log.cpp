/*
 * Keeps one process-wide log state behind a mutex and passes each line to capture, stderr and an
 * optional sink. Every public call that touches the state takes the same lock, so lines from
 * different threads do not interleave.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {
struct LogState {
    std::mutex mu;
    bool enabled = true;
    bool console = true;
    bool capturing = true;  // always on: the bound keeps memory flat
    std::deque<LogEntry> captured;
    std::function<void(const LogEntry&)> sink;
};
LogState& S() {
    // Built on first use, so logging also works from static initialisers in other files.
    static LogState s;
    return s;
}
constexpr size_t kCaptureLimit = 20000;
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Info(std::string_view t) { Write(LogLevel::Info, t); }
void Log::Warning(std::string_view t) { Write(LogLevel::Warning, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = S();
    // Held through the sink call as well. The mutex is not recursive, so a sink must not call back
    // into Log.
    std::lock_guard lock(s.mu);
    LogEntry e{level, std::string(text)};
    if (s.capturing) {
        // At 20000 stored lines the oldest is dropped before the new one is added, so the size
        // never passes the limit.
        if (s.captured.size() >= kCaptureLimit) s.captured.pop_front();
        s.captured.push_back(e);
    }
    // Has to stay below the capture step, which records lines even while output is off.
    if (!s.enabled) return;
    // Prints the owned copy, because a string_view need not end in a null character.
    if (s.console) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), e.text.c_str());
    if (s.sink) s.sink(e);
}

bool Log::Enabled() {
    std::lock_guard lock(S().mu);
    return S().enabled;
}
void Log::Enabled(bool on) {
    std::lock_guard lock(S().mu);
    S().enabled = on;
}
void Log::Console(bool on) {
    std::lock_guard lock(S().mu);
    S().console = on;
}
void Log::StartCapture() {
    std::lock_guard lock(S().mu);
    S().capturing = true;
}
// Lines captured so far remain until ClearCaptured.
void Log::StopCapture() {
    std::lock_guard lock(S().mu);
    S().capturing = false;
}
std::vector<LogEntry> Log::Captured() {
    std::lock_guard lock(S().mu);
    // The copy is complete before the lock is released.
    return {S().captured.begin(), S().captured.end()};
}
void Log::ClearCaptured() {
    std::lock_guard lock(S().mu);
    S().captured.clear();
}
// Case-sensitive, and blind to lines already dropped by the limit. An empty text matches as soon
// as one line is stored.
bool Log::Contains(std::string_view text) {
    std::lock_guard lock(S().mu);
    for (auto& e : S().captured)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}
// Replaces the previous sink; an empty function turns it off, since Write tests it first.
void Log::SetSink(std::function<void(const LogEntry&)> sink) {
    std::lock_guard lock(S().mu);
    S().sink = std::move(sink);
}

}  // namespace engine
