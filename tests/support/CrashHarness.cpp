/*
 * Starts a program in its own process group, ends it with SIGKILL and looks at the preference
 * store it leaves behind. RunAndKill strikes after a delay, KillAtCommit when the program's stdout
 * reports a stop inside a commit. RunKillLoop draws a delay for each round, calls RunAndKill and
 * hands the store read by ReadStore to the loop's check. SeedStore fills the store beforehand, and
 * IntOf and TextOf pick single values out of the map.
 */
#include "support/CrashHarness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <thread>

#include "platform/prefs/SqlitePreferenceStore.h"

namespace zelto::test {

KillResult RunAndKill(const std::vector<std::string>& argv, std::chrono::milliseconds delay) {
    KillResult r;
    // The pointers lead into the strings of argv, which outlive the call, and execv needs the
    // closing null. argv[0] must be a path, since execv does not search PATH.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        setpgid(0, 0);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(args[0], args.data());
        _exit(127);
    }
    // Set by parent and child alike: whichever runs first, the group exists before kill(-pid)
    // below needs it.
    setpgid(pid, pid);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    // Poll so a child that ends early is seen at once instead of being signalled after its end.
    while (std::chrono::steady_clock::now() - start < delay) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            r.after = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    // The child may end by itself between the last poll and the signal. The wait status decides:
    // only a death by SIGKILL counts as killed, otherwise its own code is kept.
    r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!r.killed) r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.after = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return r;
}

KillResult KillAtCommit(const std::vector<std::string>& argv, const std::string& probe,
                        std::chrono::milliseconds timeout) {
    KillResult r;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return r;
    // Built before the fork and kept alive up to execv, because putenv stores the pointer and
    // makes no copy.
    const std::string env = "ZELTO_COMMIT_PROBE=" + probe;
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        setpgid(0, 0);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 2);
        }
        dup2(fds[1], 1);
        close(fds[0]);
        putenv(const_cast<char*>(env.c_str()));
        execv(args[0], args.data());
        _exit(127);
    }
    setpgid(pid, pid);
    // With the parent's write end closed, read returns 0 once the program and its children have
    // closed theirs.
    close(fds[1]);
    // Without O_NONBLOCK a silent program would hold read, and the loop could not check the
    // timeout.
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    const auto start = std::chrono::steady_clock::now();
    std::string out;
    bool stopped = false;
    while (!stopped && std::chrono::steady_clock::now() - start < timeout) {
        char buf[4096];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
            // Searched in the collected text, not in the last read alone, so a marker that arrives
            // as "commit-" and then "probe before" is still found.
            stopped = out.find("commit-probe ") != std::string::npos;
            // Only the tail can still hold the start of the line.
            if (!stopped && out.size() > 64) out.erase(0, out.size() - 64);
            continue;
        }
        if (n == 0) break;  // the program ended without reaching the commit
        // A negative n mostly means that no data is there yet, so the loop pauses briefly and
        // tries again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(-pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    // SIGKILL is sent after a timeout too, so the signal alone proves nothing: killed also needs
    // the marker to have been seen.
    r.killed = stopped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.after = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return r;
}

std::map<std::string, engine::PrefValue> ReadStore(const std::filesystem::path& dataDir) {
    // The store is local, so it is closed again before the caller starts the next round on the
    // same folder.
    engine::SqlitePreferenceStore store(dataDir, std::chrono::milliseconds(2000), std::chrono::milliseconds(5000));
    std::map<std::string, engine::PrefValue> out;
    for (auto& e : store.Entries()) {
        // Integers and texts of one key are separate values; the money keys are integers and
        // the inventory a text, so the last kind read wins only for keys no check looks at.
        out[e.key] = e.value;
    }
    return out;
}

void SeedStore(const std::filesystem::path& dataDir, const std::map<std::string, engine::PrefValue>& values) {
    engine::SqlitePreferenceStore store(dataDir);
    for (const auto& [k, v] : values) {
        // The kind held by the variant picks the setter. Whatever is neither int nor float must be
        // a string, or std::get throws.
        if (auto* i = std::get_if<int32_t>(&v)) store.SetInt(k, *i);
        else if (auto* f = std::get_if<float>(&v)) store.SetFloat(k, *f);
        else store.SetString(k, std::get<std::string>(v));
    }
}

int RunKillLoop(const KillLoop& loop, const std::filesystem::path& dataDir) {
    std::mt19937 rng(loop.seed);
    // Both ends are included, so the defaults give 100 to 1500 ms; minDelay must not exceed
    // maxDelay. The same seed repeats the delays, though not the exact point the program has
    // reached by then.
    std::uniform_int_distribution<int> pick(static_cast<int>(loop.minDelay.count()),
                                            static_cast<int>(loop.maxDelay.count()));
    int killed = 0;
    for (int round = 0; round < loop.rounds; ++round) {
        KillResult r = RunAndKill(loop.argv, std::chrono::milliseconds(pick(rng)));
        if (r.killed) ++killed;
        // The store is opened only when there is a check, and only after RunAndKill has waited for
        // the child.
        if (loop.check) loop.check(round, r, ReadStore(dataDir));
    }
    return killed;
}

int IntOf(const std::map<std::string, engine::PrefValue>& store, const std::string& key, int dflt) {
    auto it = store.find(key);
    if (it == store.end()) return dflt;
    // No conversion: a float or text under the key gives dflt, just like a missing key.
    if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
    return dflt;
}

std::string TextOf(const std::map<std::string, engine::PrefValue>& store, const std::string& key) {
    auto it = store.find(key);
    if (it == store.end()) return {};
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return {};
}

}  // namespace zelto::test
