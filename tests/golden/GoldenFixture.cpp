/*
 * Turns a scenario name into its files, plays the scenario in the real program and compares two
 * traces. RunBinary has the program write its trace to a temporary file, which ReadLines loads and
 * which is then deleted. FirstDifference walks the expected and actual lines side by side,
 * comparing frame lines as text and summary lines through a reduced digest. A file that can't be
 * opened gives an empty list and not an error, so callers must check for that themselves.
 */
#include "GoldenFixture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace golden {

std::string Dir() { return std::string(ZELTO_SOURCE_DIR) + "/scenarios/golden"; }

std::vector<std::string> Names() {
    std::vector<std::string> names;
    std::error_code ec;
    // The error code makes a missing directory yield no names instead of an exception. Traces are
    // passed over because the extension of "x.trace.jsonl" is ".jsonl", not ".json".
    for (const auto& e : fs::directory_iterator(Dir(), ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting keeps the order of the generated tests stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string TestName(const std::string& name) {
    std::string n = name;
    // "highline-finish" becomes "highline_finish". The cast matters because isalnum is undefined
    // for negative char values.
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

std::string ScenarioPath(const std::string& name) { return Dir() + "/" + name + ".json"; }
std::string TracePath(const std::string& name) { return Dir() + "/" + name + ".trace.jsonl"; }

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

RunResult RunBinary(const std::string& scenarioPath) {
    // The process id separates test programs running at the same time, the counter separates runs
    // within one of them.
    static std::atomic<int> counter{0};
    const fs::path trace = fs::temp_directory_path() /
                           ("zelto-golden-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".jsonl");
    const zelto::test::CommandResult c = zelto::test::RunCommand(
        std::string(ZELTO_BIN) + " --headless --scenario '" + scenarioPath + "' --trace '" + trace.string() + "'");
    RunResult r;
    r.code = c.code;
    r.output = c.output;
    r.lines = ReadLines(trace.string());
    // With an error code, removing a trace that was never written doesn't throw, and the caller
    // still gets the exit code and output.
    std::error_code ec;
    fs::remove(trace, ec);
    return r;
}

namespace {

bool IsSummary(const std::string& line) { return line.rfind("{\"summary\"", 0) == 0; }

json SummaryDigest(const std::string& line) {
    json doc = json::parse(line, nullptr, false);
    if (!doc.is_object() || !doc.contains("summary")) return nullptr;
    const json& s = doc["summary"];
    json problems = json::array();
    // An entry without a level counts as a problem too, since "" is not "info".
    for (const json& e : s.value("log", json::array()))
        if (e.value("level", "") != "info") problems.push_back(e);
    return {{"scene", s.value("scene", json())}, {"scenes", s.value("scenes", json())}, {"problems", problems}};
}

// The first field whose value differs, to say more than "line 12 differs".
std::string FirstField(const std::string& a, const std::string& b) {
    // Parsing without exceptions gives a non-object for bad text, and then no field is named. Keys
    // are visited in sorted order, so the field reported is the first by name, not by position in
    // the line.
    json ja = json::parse(a, nullptr, false), jb = json::parse(b, nullptr, false);
    if (!ja.is_object() || !jb.is_object()) return "";
    for (auto it = ja.begin(); it != ja.end(); ++it)
        if (!jb.contains(it.key()) || jb[it.key()] != it.value())
            return it.key() + ": expected " + it.value().dump() + ", got " +
                   (jb.contains(it.key()) ? jb[it.key()].dump() : std::string("nothing"));
    for (auto it = jb.begin(); it != jb.end(); ++it)
        if (!ja.contains(it.key())) return it.key() + ": not expected";
    // Reached when the lines differ only as text, for example in spacing or key order.
    return "";
}

}  // namespace

std::optional<std::string> FirstDifference(const std::vector<std::string>& expected,
                                           const std::vector<std::string>& actual) {
    // Going to the longer length makes a missing tail a difference, reported as "(end of trace)".
    const size_t n = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string* e = i < expected.size() ? &expected[i] : nullptr;
        const std::string* a = i < actual.size() ? &actual[i] : nullptr;
        if (e && a && IsSummary(*e) && IsSummary(*a)) {
            json de = SummaryDigest(*e), da = SummaryDigest(*a);
            if (de != da) return "summary differs:\n  expected " + de.dump() + "\n  got      " + da.dump();
            continue;
        }
        if (e && a && *e == *a) continue;
        std::string msg = "line " + std::to_string(i + 1) + " differs";
        if (e && a) {
            const std::string field = FirstField(*e, *a);
            if (!field.empty()) msg += " (" + field + ")";
        }
        msg += ":\n  expected " + (e ? *e : std::string("(end of trace)")) + "\n  got      " +
               (a ? *a : std::string("(end of trace)"));
        return msg;
    }
    return std::nullopt;
}

}  // namespace golden
