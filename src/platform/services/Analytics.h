#pragma once
// The engine's analytics service: custom events with named parameters.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace engine {

class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;
    // `params` is an object (or null for none); values are texts, numbers or bools.
    virtual void CustomEvent(const std::string& name, const Json& params) = 0;
};

// Appends one JSON line {"event","params","t"} per event to a file (the data folder's
// analytics.jsonl); t is Unix time in seconds. Each line is flushed when written. Texts that are
// not valid UTF-8 are written with replacement characters rather than dropping the event.
class FileAnalyticsSink : public IAnalyticsSink {
public:
    explicit FileAnalyticsSink(std::string path, std::function<double()> clock = {});
    void CustomEvent(const std::string& name, const Json& params) override;
    const std::string& path() const { return path_; }
    static std::string Line(const std::string& name, const Json& params, double t);

private:
    std::string path_;
    std::function<double()> clock_;
    bool failed_ = false;
};

class MemoryAnalyticsSink : public IAnalyticsSink {
public:
    struct Record {
        std::string event;
        Json params;
    };
    std::vector<Record> events;
    void CustomEvent(const std::string& name, const Json& params) override;
    // The records of that event name, in order.
    std::vector<Record> Named(const std::string& name) const;
};

}  // namespace engine
