#pragma once
// Engine log: three levels, a console switch, and capture for tests and the headless summary.
// Safe to call from any thread (socket I/O threads log too).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

const char* LogLevelName(LogLevel level);  // "info" | "warning" | "error"

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // The game turns log output off while a map is running. The switch silences the console and
    // the sinks; capture still records, so tests and the headless summary see every line.
    static bool Enabled();
    static void Enabled(bool on);

    // Console output on stderr (on by default; the headless runner and tests may turn it off).
    static void Console(bool on);

    // Capture keeps every line (up to a bound) until taken.
    static void StartCapture();
    static void StopCapture();
    static std::vector<LogEntry> Captured();  // copy, capture continues
    static void ClearCaptured();
    static bool Contains(std::string_view text);  // any captured line containing text

    // Extra sink (e.g. the remote log handler); called under the log's lock, keep it short.
    static void SetSink(std::function<void(const LogEntry&)> sink);
};

}  // namespace engine
