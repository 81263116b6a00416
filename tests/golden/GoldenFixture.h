#pragma once
// Helpers of the golden-trace and determinism tests: the golden scenarios, runs of the real
// binary, and the comparison that names the first differing line.
#include <optional>
#include <string>
#include <vector>

namespace golden {

// scenarios/golden in the source tree.
std::string Dir();
// Names of the golden scenarios (<name>.json), sorted.
std::vector<std::string> Names();
// A test name for a scenario name (letters, digits, '_').
std::string TestName(const std::string& name);
std::string ScenarioPath(const std::string& name);
// The checked-in trace of a scenario (<name>.trace.jsonl).
std::string TracePath(const std::string& name);

struct RunResult {
    int code = -1;
    std::string output;  // what the program printed (stderr and stdout)
    std::vector<std::string> lines;  // the trace file's lines
};
// `zelto --headless --scenario FILE --trace <temp>`; the trace read back.
RunResult RunBinary(const std::string& scenarioPath);

std::vector<std::string> ReadLines(const std::string& path);

// The frame lines compare byte for byte; of the summary line only what a rule decides: the scene,
// the loaded scenes and the warnings and errors of the log (docs/testing.md).
// Returns nullopt when the traces agree, else a message naming the first difference.
std::optional<std::string> FirstDifference(const std::vector<std::string>& expected,
                                           const std::vector<std::string>& actual);

}  // namespace golden
