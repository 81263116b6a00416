/*
 * Keeps one notice text under a mutex, where empty means that none shows. That state decides
 * whether a new text is also logged and printed or just replaces the old one. Logging and printing
 * happen after the lock is released.
 */
#include "platform/prefs/SaveNotice.h"

#include <cstdio>
#include <mutex>

#include "platform/core/Log.h"

namespace engine {
namespace {
struct State {
    std::mutex mu;
    std::string text;
};
// Never destroyed: the store reports from its destructor at process exit.
State& S() {
    static State* s = new State;
    return *s;
}
}  // namespace

void SaveNotice::Report(std::string_view text, bool loud) {
    bool print;
    {
        std::lock_guard lock(S().mu);
        print = loud || S().text.empty();
        S().text = std::string(text);
    }
    Log::Error(text);
    if (!print) return;
    std::fprintf(stderr, "zelto: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

void SaveNotice::Update(std::string_view text) {
    {
        std::lock_guard lock(S().mu);
        if (!S().text.empty()) {
            S().text = std::string(text);
            return;
        }
    }
    // The lock has to be released by now: Report takes the same mutex, which is not recursive.
    Report(text);
}

void SaveNotice::Clear() {
    std::lock_guard lock(S().mu);
    S().text.clear();
}

std::string SaveNotice::Text() {
    std::lock_guard lock(S().mu);
    return S().text;
}

}  // namespace engine
