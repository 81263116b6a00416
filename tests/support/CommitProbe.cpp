// Linked only into the crash tests' copy of the game (zelto_commitprobe): a stop inside the
// store's commit, so a test can kill the process at exactly that moment.
// ZELTO_COMMIT_PROBE="before:coin,inventory" (or "after:...") stops at the first transaction that
// wrote every listed key, before COMMIT (after) it ran, prints "commit-probe before" ("after") on
// stdout and waits for the signal.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"

namespace {

using engine::PreferenceStore;

PreferenceStore::CommitPoint gPoint = PreferenceStore::CommitPoint::BeforeCommit;
std::vector<std::string> gKeys;

void Stop(const PreferenceStore& store, PreferenceStore::CommitPoint point) {
    if (point != gPoint) return;
    const auto& written = store.TransactionKeys();
    for (const auto& k : gKeys)
        if (std::find(written.begin(), written.end(), k) == written.end()) return;
    const std::string line =
        point == PreferenceStore::CommitPoint::BeforeCommit ? "commit-probe before\n" : "commit-probe after\n";
    (void)!write(STDOUT_FILENO, line.data(), line.size());
    for (;;) pause();  // the test's SIGKILL ends it here
}

struct Install {
    Install() {
        const char* spec = std::getenv("ZELTO_COMMIT_PROBE");
        if (!spec) return;
        std::string s(spec);
        auto colon = s.find(':');
        if (colon == std::string::npos) return;
        const std::string when = s.substr(0, colon);
        if (when == "after") gPoint = PreferenceStore::CommitPoint::AfterCommit;
        else if (when != "before") return;
        std::stringstream keys(s.substr(colon + 1));
        for (std::string k; std::getline(keys, k, ',');)
            if (!k.empty()) gKeys.push_back(k);
        PreferenceStore::commitProbe = &Stop;
    }
} gInstall;

}  // namespace
