// A "game2" frame headless on Parkour:Highline with the reference bot playing and a room of
// remote players: the room client gets the roster once (and a changed roster every 10 s), and
// 10 times a second a "playersPos" with every remote player's pose, as the service relays them.
// The messages are decoded from text beforehand (the socket's thread does that), and handed to
// the room client's own handlers at the start of the frame they arrive in, so a frame's time is
// the handlers' work plus Engine::Tick: validation, avatars gliding, name plates, animators.
//
//   build/release/bench/bench_room_frame      (counters: median_us, p99_us per frame)
//
// Target: median <= 50 us with 16 remote avatars. The argument is the number of remote players
// (0: the same run without a room, for comparison).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "headless/BotFinish.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "online/Network.h"
#include "online/NetworkPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/headless/Runner.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Services.h"
#include "shared/GameState.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Json;
using engine::OrderedJson;

constexpr int kFps = 60;
constexpr int kPoseEvery = kFps / 10;    // the service's default 10 Hz room tick
constexpr int kRosterEvery = kFps * 10;  // a roster change now and then (a rank, a nick)
constexpr double kSeconds = 40;
constexpr int kWarmupFrames = 60;  // after the first roster

std::string Id(int k) { return "remote-" + std::to_string(k); }

OrderedJson Roster(int players, int generation) {
    OrderedJson res = OrderedJson::object();
    res["bench-me"] = {{"nick", "Me"}, {"rank_str", "Gold"}, {"rank_id", 3}, {"score", 0},
                       {"cape_str", "-"}, {"playereffect_str", "-"}};
    for (int k = 0; k < players; ++k)
        res[Id(k)] = {{"nick", "Player" + std::to_string(k) + (generation % 2 ? "+" : "")},
                      {"rank_str", "Gold"},
                      {"rank_id", 1 + k % 5},
                      {"score", 100 + k},
                      {"cape_str", "cape-" + std::to_string(k % 4)},
                      {"playereffect_str", "playereffect-" + std::to_string(k % 3)}};
    std::string text = OrderedJson{{"res", res}}.dump();
    return OrderedJson::parse(text);
}

// Every remote player runs its own circle around the spot the local player started from, some
// close enough for their plates to show, some beyond the fade.
OrderedJson Poses(int players, engine::Vector3 centre, double t) {
    std::ostringstream s;
    s << "{\"res\":{";
    for (int k = 0; k < players; ++k) {
        const double r = 3.0 + 4.0 * k, a = 0.6 * t + k;
        const double x = centre.x + r * std::cos(a), z = centre.z + r * std::sin(a);
        const double y = centre.y + 0.5 * std::sin(3 * t + k);
        if (k) s << ',';
        s << '"' << Id(k) << "\":{\"id\":\"" << Id(k) << "\",\"x\":" << x << ",\"y\":" << y << ",\"z\":" << z
          << ",\"lx\":" << x << ",\"ly\":" << y << ",\"lz\":" << z << ",\"ry\":" << std::sin(a / 2)
          << ",\"rw\":" << std::cos(a / 2) << ",\"pr\":\"-\"}";
    }
    s << "}}";
    return OrderedJson::parse(s.str());
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(p / 100.0 * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

void BM_Game2FrameWithRoom(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    std::vector<double> frames;  // microseconds
    size_t avatars = 0;
    for (auto _ : state) {
        engine::Engine::Reset();
        zelto::GameState::ResetForTests();
        engine::Log::Console(false);
        engine::Preferences::Use(std::make_unique<engine::MemoryPreferenceStore>());
        engine::Services::InstallFakes();
        zelto::app::RegisterAll();
        const Json scenario = {{"prefs", {{"opt_sens", 1.0}}},
                               {"state", {{"OyunMode", "Parkour"}, {"ParkourMap", "Highline"}}},
                               {"scene", "game2"},
                               {"fps", kFps},
                               {"seconds", kSeconds},
                               {"actions", Json::array({{{"t", 0.2}, {"bot", "finish"}}})}};
        int frame = 0, started = -1;
        engine::Vector3 centre{};
        std::ostringstream out;
        engine::Runner::Options opt;
        opt.trace = &out;
        opt.tick = [&](float dt) {
            ++frame;
            zelto::Network* net = zelto::Network::i.get();
            OrderedJson info, pos;
            bool hasInfo = false, hasPos = false;
            if (net && players > 0) {
                if (started < 0) {
                    started = frame;
                    net->thisPlayerIds = {"bench-me"};
                    if (auto* rb = zelto::GameState::playerRigidBody.get()) centre = rb->transform().position();
                }
                const int since = frame - started;
                if (since % kRosterEvery == 0) {
                    info = Roster(players, since / kRosterEvery);
                    hasInfo = true;
                }
                if (since % kPoseEvery == 0) {
                    pos = Poses(players, centre, since / static_cast<double>(kFps));
                    hasPos = true;
                }
            } else if (started < 0 && net) {
                started = frame;
            }
            const auto t0 = Clock::now();
            if (hasInfo) net->OnPlayersInfo(info);
            if (hasPos) net->OnPlayersPos(pos);
            engine::Engine::Tick(dt);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            if (started >= 0 && frame - started >= kWarmupFrames) frames.push_back(us);
            return true;
        };
        engine::Runner::Run(scenario, opt);
        if (auto* net = zelto::Network::i.get()) avatars = net->players.size();
        state.counters["finished"] = zelto::BotFinish::Last().finished ? 1 : 0;
        engine::Engine::Reset();
    }
    state.counters["avatars"] = static_cast<double>(avatars);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_us"] = Percentile(frames, 50);
    state.counters["p99_us"] = Percentile(frames, 99);
}
BENCHMARK(BM_Game2FrameWithRoom)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
