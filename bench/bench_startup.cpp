// Start-up to the menu against the real game service, paced at 60 frames a second as a window
// runs: how long until the menu is interactive (its scene up and the configuration settled —
// applied, or given up after the configured time-out), until the server directory is in and
// until the menu connection is up. Two cases: the service on loopback, and the service gone (a
// host that accepts connections and never answers, the slow case a time-out exists for).
//
//   build/release/bench/bench_startup                (counters: median and p95 in milliseconds)
//
// Targets: interactive menu <= 150 ms with the service on loopback, <= configTimeout + 50 ms with
// the service gone. The menu connection waits 1 s by design before it connects.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/App.h"
#include "online/NetworkMainMenu.h"
#include "online/OnlineMenu.h"
#include "online/ServerDirectory.h"
#include "online/SocketStatsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/net/Http.h"
#include "platform/net/SocketIO.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Services.h"
#include "services/ConfigRegistration.h"
#include "services/ServiceTraffic.h"
#include "services/WebReklamId.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"
#include "support/ServiceProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kConfigTimeout = 0.5;  // seconds; the setting "configTimeout" for these runs

struct Times {
    std::optional<double> menu, directory, connected;  // milliseconds from the start
};

void ResetStatics() {
    engine::Engine::Reset();
    zelto::GameState::ResetForTests();
    zelto::ResetConfigForTests();
    zelto::ResetOnlineForTests();
    zelto::ResetAnalyticsForTests();
    zelto::SocketStatsManager::ResetForTests();
}

void Set(const std::string& key, const engine::Json& v) {
    std::string err;
    if (!engine::Settings::Set(key, v, "bench", err)) engine::Log::Error("bench: " + err);
}

Times StartOnce(const std::string& base, double limitSeconds) {
    ResetStatics();
    engine::Preferences::Use(std::make_unique<engine::MemoryPreferenceStore>());
    engine::Services::InstallFakes();
    Set("infoBase", base);
    Set("configHost", base);
    Set("online", true);
    Set("configTimeout", kConfigTimeout);
    zelto::ConfigApi::ResetForTests();
    zelto::app::RegisterAll();
    engine::Log::ClearCaptured();

    Times t;
    const auto start = Clock::now();
    auto ms = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    engine::SceneManager::LoadScene("mainmenu");
    for (int frame = 0; ms() < limitSeconds * 1000; ++frame) {
        engine::Engine::Tick(1.0f / 60);
        const bool settled = zelto::WebReklamId::zeltoConfigFetched ||
                             engine::Log::Contains("WebReklamId: configuration request failed");
        if (!t.menu && settled && engine::SceneManager::GetActiveScene()) t.menu = ms();
        if (!t.directory && zelto::ServerDirectory::Fetched()) t.directory = ms();
        auto* menu = zelto::NetworkMainMenu::i.get();
        if (!t.connected && menu && menu->socket && menu->socket->IsConnected()) t.connected = ms();
        if (t.menu && (t.connected || !t.directory) && ms() > kConfigTimeout * 1000 + 100) break;
        std::this_thread::sleep_until(start + std::chrono::microseconds((frame + 1) * 1000000 / 60));
    }
    return t;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

void Report(benchmark::State& state, const std::vector<Times>& runs) {
    auto put = [&](const char* name, std::optional<double> Times::*field) {
        std::vector<double> v;
        for (const Times& t : runs)
            if (t.*field) v.push_back(*(t.*field));
        state.counters[std::string(name) + "_p50_ms"] = Percentile(v, 0.5);
        state.counters[std::string(name) + "_p95_ms"] = Percentile(v, 0.95);
        state.counters[std::string(name) + "_reached"] =
            static_cast<double>(v.size()) / static_cast<double>(runs.size());
    };
    put("menu", &Times::menu);
    put("directory", &Times::directory);
    put("connected", &Times::connected);
}

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string err;
    zelto::app::LoadSettings("", err);
    engine::Log::Console(false);
    engine::Log::StartCapture();
}

void BM_StartupServiceOnLoopback(benchmark::State& state) {
    Prepare();
    if (!e2e::Service::Available()) {
        state.SkipWithError(e2e::Service::kSkipMessage);
        return;
    }
    e2e::Service svc;
    std::vector<Times> runs;
    for (auto _ : state) runs.push_back(StartOnce(svc.HttpBase(), 3.0));
    Report(state, runs);
    engine::Http::Shutdown();
}

void BM_StartupServiceGone(benchmark::State& state) {
    Prepare();
    e2e::SilentListener silent;
    std::vector<Times> runs;
    for (auto _ : state) runs.push_back(StartOnce("http://127.0.0.1:" + std::to_string(silent.port()), 2.0));
    Report(state, runs);
    engine::Http::Shutdown();
}

}  // namespace

BENCHMARK(BM_StartupServiceOnLoopback)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartupServiceGone)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();
