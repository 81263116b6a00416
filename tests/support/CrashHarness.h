#pragma once
// Kill-at-any-moment tests: a child `zelto` is started on a data folder, killed with SIGKILL at a
// point drawn from a seeded generator, and the folder's store is opened afterwards the way the
// next launch opens it. A test checks its money invariant on what the store holds after every
// kill. Used by the shop's purchase loop; any loop of balance changes (spins, claims) fits.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"

namespace zelto::test {

struct KillResult {
    bool killed = false;  // still running when the signal went (else it ended by itself first)
    int exitCode = 0;     // when it ended by itself
    std::chrono::milliseconds after{0};
};

// Starts `argv` (no shell; stdout and stderr to /dev/null) in its own process group and sends
// SIGKILL to that group after `delay`.
KillResult RunAndKill(const std::vector<std::string>& argv, std::chrono::milliseconds delay);

// Starts `argv` (the probe program, zelto_commitprobe) with ZELTO_COMMIT_PROBE = `probe` (for
// example "before:coin,inventory") and kills its group with SIGKILL as soon as it reports that it
// stopped inside the commit. killed is false when it never got there within `timeout`.
KillResult KillAtCommit(const std::vector<std::string>& argv, const std::string& probe,
                        std::chrono::milliseconds timeout);

// Every entry of <dataDir>/prefs.db, opened as the game opens it (and closed again).
std::map<std::string, engine::PrefValue> ReadStore(const std::filesystem::path& dataDir);
// Writes entries into <dataDir>/prefs.db before the first run.
void SeedStore(const std::filesystem::path& dataDir, const std::map<std::string, engine::PrefValue>& values);

struct KillLoop {
    std::vector<std::string> argv;
    uint32_t seed = 1;
    int rounds = 20;
    std::chrono::milliseconds minDelay{100}, maxDelay{1500};
    // After each round: the round, how it ended and the store as the next launch finds it.
    std::function<void(int round, const KillResult&, const std::map<std::string, engine::PrefValue>&)> check;
};
// The rounds of `loop` on `dataDir`; returns how many rounds were ended by the signal.
int RunKillLoop(const KillLoop& loop, const std::filesystem::path& dataDir);

// Integer or text value of a store entry (default when absent or of another kind).
int IntOf(const std::map<std::string, engine::PrefValue>& store, const std::string& key, int dflt = 0);
std::string TextOf(const std::map<std::string, engine::PrefValue>& store, const std::string& key);

}  // namespace zelto::test
