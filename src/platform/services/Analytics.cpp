/*
 * Checks custom events and delivers them to a file or to memory. Both sinks pass through
 * CheckParams, which logs and drops malformed events, and both turn null parameters into an empty
 * object. The file sink then stamps the event with its clock, formats it in Line and appends it.
 */
#include "platform/services/Analytics.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace engine {
namespace {
double WallSeconds() {
    using namespace std::chrono;
    // Keeps milliseconds as a fraction: 1500 ms gives 1.5.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 1000.0;
}

bool CheckParams(const std::string& name, const Json& params) {
    if (name.empty()) {
        Log::Error("analytics: event without a name dropped");
        return false;
    }
    if (!params.is_null() && !params.is_object()) {
        Log::Error("analytics: parameters of '" + name + "' must be an object; event dropped");
        return false;
    }
    return true;
}
}  // namespace

FileAnalyticsSink::FileAnalyticsSink(std::string path, std::function<double()> clock)
    : path_(std::move(path)), clock_(clock ? std::move(clock) : WallSeconds) {}

std::string FileAnalyticsSink::Line(const std::string& name, const Json& params, double t) {
    Json rec = {{"event", name}, {"params", params.is_null() ? Json::object() : params}, {"t", t}};
    // An indent of -1 keeps the record on one line, and line breaks inside texts are escaped, so a
    // line is one event. The replace handler avoids the exception dump throws by default on
    // invalid UTF-8.
    return rec.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void FileAnalyticsSink::CustomEvent(const std::string& name, const Json& params) {
    if (!CheckParams(name, params)) return;
    std::string line = Line(name, params, clock_());
    std::error_code ec;
    // Empty for a bare file name, which needs no folder. A failure to create one is not checked
    // here, since opening the file then fails and is reported below.
    auto dir = std::filesystem::path(path_).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    out << line << '\n';
    // Pushes the buffered line out so that a write error shows in the check that follows.
    out.flush();
    if (!out) {
        // Logs the first of a run of failures; a successful write re-arms it.
        if (!failed_) Log::Error("analytics: cannot append to " + path_);
        failed_ = true;
        return;
    }
    failed_ = false;
}

void MemoryAnalyticsSink::CustomEvent(const std::string& name, const Json& params) {
    if (!CheckParams(name, params)) return;
    events.push_back({name, params.is_null() ? Json::object() : params});
}

std::vector<MemoryAnalyticsSink::Record> MemoryAnalyticsSink::Named(const std::string& name) const {
    std::vector<Record> out;
    for (auto& r : events)
        if (r.event == name) out.push_back(r);
    return out;
}

}  // namespace engine
