// Socket.IO client benchmark: our SocketIO component and the official JS client, side by side,
// against one local service started in bench mode. Prints one JSON line per client, then the
// ratios ours/JS on the last lines.
//   bench_socketio [--warmup 2000] [--rounds 2000] [--flood-n 100000] [--flood-size 200] [--floods 5] [--no-js]
//
// Round trips tick the engine in a tight loop (a handler runs on the first frame after the
// pong arrives). The flood ticks at about 1 kHz, so CPU per event is the client's work and not
// a spinning main thread. Allocations are counted by the global operator new of this program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/SocketIO.h"

extern char** environ;

// The counting operator new / delete below pair with malloc / free; GCC cannot see that once
// they are inlined into library code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Atomic because operator new can be called on any thread. The count is never reset; each
// measurement subtracts an earlier reading from a later one.
std::atomic<uint64_t> g_allocs{0};
}

// Counts each request once: the array form forwards here rather than calling malloc itself. A size
// of zero asks malloc for one byte, since malloc(0) may return null and that would be taken for
// exhausted memory.
void* operator new(size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// main raises rounds, floodN and floods to at least 1, because RunOurs indexes the sorted samples
// and divides by floodN.
struct Options {
    int warmup = 2000, rounds = 2000, floodN = 100000, floodSize = 200, floods = 5;
    bool js = true;
};

// User plus system time of all threads in this process. RUSAGE_SELF leaves out child processes, so
// the node service does not count towards our client.
double CpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The same sum for the calling thread only; what CpuSeconds shows beyond it was spent on other
// threads.
double ThreadCpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Linux reports ru_maxrss in kilobytes. It is a high-water mark, so it covers everything the
// process has done so far.
double PeakRssMb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The service in bench mode on free ports; stops when its stdin closes.
struct Service {
    pid_t pid = -1;
    int in = -1;
    int port = 0;

    bool Start() {
        int inP[2], outP[2];
        // Close-on-exec leaves the child only the two descriptors duplicated below. If it
        // inherited the write end of its own stdin, closing ours would never give it an end of
        // file.
        if (pipe2(inP, O_CLOEXEC) || pipe2(outP, O_CLOEXEC)) return false;
        std::string main = std::string(ZELTO_SOURCE_DIR) + "/service/src/main.js";
        std::vector<std::string> args{"node", main, "--bench", "--room-port", "0", "--http-port", "0", "--telemetry-port",
                                      "0", "--db", ":memory:", "--exit-on-stdin-close", "--log-level", "warn"};
        std::vector<char*> argv;
        // The pointers refer to the strings in args, so args must stay unchanged until the spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, inP[0], 0);
        posix_spawn_file_actions_adddup2(&fa, outP[1], 1);
        int rc = posix_spawnp(&pid, "node", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        // The parent gives up the child's ends. While it held outP[1] itself, the read loop below
        // could not see an end of file if the child died before printing its line.
        close(inP[0]);
        close(outP[1]);
        in = inP[1];
        if (rc != 0) return false;
        std::string line;
        char c;
        while (read(outP[0], &c, 1) == 1 && c != '\n') line += c;
        close(outP[0]);
        // The first output line must be a JSON object with the port chosen for "--room-port 0".
        // Parsing without exceptions turns an early exit or other text into a false return.
        auto j = Json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.contains("roomPort")) return false;
        port = j["roomPort"];
        return true;
    }
    // Stdin must close before the wait: the service exits on that close, so waiting first would
    // block forever.
    ~Service() {
        if (in >= 0) close(in);
        if (pid > 0) waitpid(pid, nullptr, 0);
    }
};

// Runs connect, round trips and floods in turn on one connection. The handlers only set locals,
// and each phase ticks the engine until its flag turns true; there is no time-out, so a reply that
// never comes keeps the loop going.
Json RunOurs(const Options& o, int port) {
    auto* go = GameObject::Create("bench");
    auto* s = go->AddComponent<SocketIO>();
    s->autoConnect(false);
    s->address("http://127.0.0.1:" + std::to_string(port));
    bool connected = false, pong = false, floodDone = false;
    int64_t blobs = 0;
    s->On("connect", [&](const OrderedJson&) { connected = true; });
    s->On("pongg", [&](const OrderedJson&) { pong = true; });
    s->On("blob", [&](const OrderedJson&) { ++blobs; });
    s->On("flood_done", [&](const OrderedJson&) { floodDone = true; });
    Engine::Tick(0.0f);

    auto t0 = Clock::now();
    s->Connect();
    while (!connected) Engine::Tick(0.0f);
    const double connectMs = Since(t0) * 1e3;

    std::vector<double> rtts;
    rtts.reserve(o.rounds);
    for (int i = 0; i < o.warmup + o.rounds; ++i) {
        // Cleared before the emit, or the flag left by the previous round would end the wait at
        // once.
        pong = false;
        auto t = Clock::now();
        s->Emit("pingg");
        while (!pong) Engine::Tick(0.0f);
        // Warm-up rounds run the same path but are not recorded. With the defaults the loop makes
        // 4000 trips and keeps the last 2000, in microseconds.
        if (i >= o.warmup) rtts.push_back(Since(t) * 1e6);
    }
    std::sort(rtts.begin(), rtts.end());
    // Takes the sample at index q * n, so 2000 samples give index 1000 for p50. The clamp keeps q
    // = 1 inside the vector; an empty vector would wrap size() - 1, hence the minimum of one
    // round.
    auto pct = [&](double q) { return rtts[std::min(rtts.size() - 1, static_cast<size_t>(q * rtts.size()))]; };

    // Several floods; the medians are reported (this machine is shared, single runs are noisy).
    std::vector<double> rates, cpus, mains, allocs;
    for (int k = 0; k < o.floods; ++k) {
        blobs = 0;
        floodDone = false;
        // The starting readings come before the emit, so the cost of sending the request is part
        // of the flood.
        const double cpu0 = CpuSeconds();
        const double main0 = ThreadCpuSeconds();
        const uint64_t allocs0 = g_allocs.load();
        auto f0 = Clock::now();
        s->Emit("flood", OrderedJson{{"n", o.floodN}, {"size", o.floodSize}});
        while (!floodDone) {
            Engine::Tick(0.001f);
            std::this_thread::sleep_for(std::chrono::microseconds(1000));
        }
        // The end is noticed only after the current sleep, so the elapsed time can run about a
        // millisecond long.
        rates.push_back(o.floodN / Since(f0));
        cpus.push_back(CpuSeconds() - cpu0);
        mains.push_back(ThreadCpuSeconds() - main0);
        allocs.push_back(static_cast<double>(g_allocs.load() - allocs0) / o.floodN);
        // A wrong count is reported on stderr, which keeps stdout to result lines. The figures
        // still divide by the number requested.
        if (blobs != o.floodN) std::fprintf(stderr, "flood delivered %lld of %d events\n", static_cast<long long>(blobs), o.floodN);
    }
    // Takes a copy, so sorting leaves the caller's order alone. Five values give index 2, the
    // middle one; an even count gives the upper of the two middle values.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double floodCpu = median(cpus), mainCpu = median(mains), allocsPerEvent = median(allocs);

    // What the payload's own JSON costs: making one blob object and letting it go.
    OrderedJson blob = {{"d", std::string(std::max(0, o.floodSize - 19), 'x')}};
    // Read after the blob is built, so only the copy is counted. The default size of 200 makes a
    // string of 181 characters, and sizes below 19 make an empty one instead of a negative length.
    const uint64_t p0 = g_allocs.load();
    { OrderedJson copy = blob; }
    const double payloadAllocs = static_cast<double>(g_allocs.load() - p0);

    // Torn down before the return because the handlers hold references to locals of this function.
    s->Close();
    GameObject::Destroy(go);
    Engine::Tick(0.0f);
    auto r = Json::object();
    r["client"] = "zelto SocketIO";
    r["connect_ms"] = std::round(connectMs * 1000) / 1000;
    r["rtt_p50_us"] = std::round(pct(0.5) * 10) / 10;
    r["rtt_p99_us"] = std::round(pct(0.99) * 10) / 10;
    r["flood_events_per_s"] = std::llround(median(rates));
    r["flood_cpu_s"] = std::round(floodCpu * 1000) / 1000;
    // Seconds per flood become microseconds per event, kept to three decimals: 0.15 s over 100000
    // events is 1.5.
    r["cpu_us_per_event"] = std::round(floodCpu / o.floodN * 1e6 * 1000) / 1000;
    r["main_thread_us_per_event"] = std::round(mainCpu / o.floodN * 1e6 * 1000) / 1000;
    r["allocs_per_event"] = std::round(allocsPerEvent * 100) / 100;
    r["payload_allocs"] = payloadAllocs;
    // Unlike flood_cpu_s, this covers the process from its start, with warm-up and all floods.
    r["cpu_s"] = std::round(CpuSeconds() * 1000) / 1000;
    r["peak_rss_mb"] = std::round(PeakRssMb() * 10) / 10;
    return r;
}

// Passes the same options to the JS client and reads its stdout to the end, which must be one JSON
// document. A null result means that the command could not be started or its output did not parse.
Json RunJs(const Options& o, int port) {
    std::string cmd = "node " + std::string(ZELTO_SOURCE_DIR) + "/bench/socketio_js_client.js --port " + std::to_string(port) +
                      " --warmup " + std::to_string(o.warmup) + " --rounds " + std::to_string(o.rounds) + " --flood-n " +
                      std::to_string(o.floodN) + " --flood-size " + std::to_string(o.floodSize) + " --floods " +
                      std::to_string(o.floods);
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return nullptr;
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    pclose(f);
    auto j = Json::parse(out, nullptr, false);
    return j.is_discarded() ? Json() : j;
}

}  // namespace

// Returns 2 for an unknown argument, 1 when the service or the JS run fails, and 0 otherwise. The
// targets are only printed and do not affect the exit code.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i past the value it consumes. A missing or non-numeric value reads as 0, so a
        // trailing "--rounds" ends up as 1 after the clamp.
        auto next = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
        if (a == "--warmup") o.warmup = next();
        else if (a == "--rounds") o.rounds = std::max(1, next());
        else if (a == "--flood-n") o.floodN = std::max(1, next());
        else if (a == "--flood-size") o.floodSize = next();
        else if (a == "--floods") o.floods = std::max(1, next());
        else if (a == "--no-js") o.js = false;
        else {
            std::fprintf(stderr, "usage: bench_socketio [--warmup N] [--rounds N] [--flood-n N] [--flood-size B] [--floods K] [--no-js]\n");
            return 2;
        }
    }
    // Its destructor stops the service on every return below.
    Service svc;
    if (!svc.Start()) {
        std::fprintf(stderr, "bench_socketio: cannot start the service (node service/src/main.js --bench)\n");
        return 1;
    }
    Engine::Reset();
    Json ours = RunOurs(o, svc.port);
    std::printf("%s\n", ours.dump().c_str());
    if (!o.js) return 0;
    Json js = RunJs(o, svc.port);
    if (js.is_null()) {
        std::fprintf(stderr, "bench_socketio: the JS client run failed\n");
        return 1;
    }
    std::printf("%s\n", js.dump().c_str());
    // A missing key reads as 0, and the ratios are floating-point divisions, so a missing JS
    // figure prints as inf or nan.
    auto num = [](const Json& j, const char* k) { return j.value(k, 0.0); };
    std::printf("throughput ours/js: %.2fx (target >= 2)\n", num(ours, "flood_events_per_s") / num(js, "flood_events_per_s"));
    std::printf("cpu per event ours/js: %.2f (ours %.3f us, target <= 1.5 us)\n",
                num(ours, "cpu_us_per_event") / num(js, "cpu_us_per_event"), num(ours, "cpu_us_per_event"));
    std::printf("rtt p50 ours/js: %.2f (target <= 1)\n", num(ours, "rtt_p50_us") / num(js, "rtt_p50_us"));
    return 0;
}
