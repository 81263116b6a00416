// A record's way from a real run to the score list: `zelto --headless` plays Highline online with
// its bot, sends "newscore" with the run's replay, and the real service plays it again with this
// build's runner before it lists it. Copies of that replay, tampered with and re-packed so that
// the file itself is sound, are sent as records too: each must be refused for its own reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/net/Http.h"
#include "platform/net/SocketIO.h"
#include "platform/replay/ReplayFormat.h"
#include "support/ServiceProcess.h"

namespace fs = std::filesystem;
using engine::Json;
using engine::OrderedJson;

namespace {

constexpr const char* kRoom = "Parkour-Highline";

std::string Base64(const std::string& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t k = 0;
    for (; k + 2 < in.size(); k += 3) {
        const uint32_t v = (uint8_t(in[k]) << 16) | (uint8_t(in[k + 1]) << 8) | uint8_t(in[k + 2]);
        for (int s = 18; s >= 0; s -= 6) out += abc[(v >> s) & 63];
    }
    if (k + 1 == in.size()) {
        const uint32_t v = uint8_t(in[k]) << 16;
        out += std::string{abc[v >> 18], abc[(v >> 12) & 63], '=', '='};
    } else if (k + 2 == in.size()) {
        const uint32_t v = (uint8_t(in[k]) << 16) | (uint8_t(in[k + 1]) << 8);
        out += std::string{abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], '='};
    }
    return out;
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the test's own room client hears, by event name.
class Heard {
public:
    void Listen(engine::SocketIO* s, std::initializer_list<const char*> names) {
        for (const char* n : names)
            s->On(n, [this, name = std::string(n)](const OrderedJson& d) {
                std::lock_guard lock(mu_);
                seen_.emplace_back(name, d);
            });
    }
    std::vector<OrderedJson> Of(const std::string& name) const {
        std::lock_guard lock(mu_);
        std::vector<OrderedJson> out;
        for (auto& [n, d] : seen_)
            if (n == name) out.push_back(d);
        return out;
    }

private:
    mutable std::mutex mu_;
    std::vector<std::pair<std::string, OrderedJson>> seen_;
};

class VerifiedRecord : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("zelto-verified-" + std::to_string(::getpid()));
    void SetUp() override {
        if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage;
        engine::Engine::Reset();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        engine::Engine::Reset();
        fs::remove_all(dir);
    }

    // A GET of the service, waited for with the engine ticking: {status, body}.
    static std::pair<long, std::string> Fetch(const std::string& url) {
        auto r = engine::Http::Get(url);
        e2e::Pump([&] { return r->done(); }, 10);
        return {r->status(), r->body()};
    }
    static std::string ServiceLog(const e2e::Service& svc) {
        std::string s;
        for (auto& l : const_cast<e2e::Service&>(svc).process().Err()) s += l + "\n";
        return s;
    }
    // The fastest finished run the game kept in its data folder.
    static fs::path FinishedReplay(const fs::path& data, engine::Replay& out) {
        fs::path best;
        double bestTime = 1e9;
        for (auto& e : fs::directory_iterator(data / "replays")) {
            engine::Replay r;
            std::string error;
            if (!engine::ReadReplayFile(e.path().string(), r, error)) continue;
            const Json claim = r.header.value("claim", Json::object());
            if (claim.value("finished", false) && claim.value("time", 1e9) < bestTime) {
                bestTime = claim.value("time", 1e9);
                best = e.path();
                out = std::move(r);
            }
        }
        return best;
    }
};

TEST_F(VerifiedRecord, ARealRunIsReplayedListedVerifiedAndServedAndTamperedCopiesAreRefused) {
    e2e::Service svc;
    ASSERT_TRUE(svc.ready());
    // The test's own client sits in the room first, so it hears the score list the record makes.
    auto* sock = engine::GameObject::Create("net")->AddComponent<engine::SocketIO>();
    sock->address(svc.SocketUrl());
    Heard heard;
    heard.Listen(sock, {"register", "connectToRoom", "scores", "ranking", "error_reply"});
    ASSERT_TRUE(e2e::Pump([&] { return !heard.Of("register").empty(); }, 10));
    sock->Emit("joinroom", OrderedJson{{"room", kRoom}, {"v", "e2e"}});
    ASSERT_TRUE(e2e::Pump([&] { return !heard.Of("connectToRoom").empty(); }, 5));

    const Json scenario{
        {"prefs", {{"ControlType", 4}, {"privacy2", "True"}, {"opt_sens", 1.0}, {"ServerNick", "Alpha"}}},
        {"state",
         {{"OyunMode", "Parkour"},
          {"ParkourMap", "Highline"},
          {"ServerURL", svc.SocketUrl() + "/socket.io/?EIO=4&transport=websocket"}}},
        {"scene", "game2"},
        {"realtime", true},
        {"seconds", 50},
        {"seed", 7},
        {"settings", {{"online", true}, {"infoBase", svc.HttpBase()}, {"configHost", svc.HttpBase()}}},
        {"actions", Json::array({Json{{"t", 3.0}, {"bot", "finish"}}})}};
    std::ofstream(dir / "a.json") << scenario.dump();
    e2e::ChildProcess a(ZELTO_BIN,
                        {"--headless", "--data-dir", (dir / "a").string(), "--scenario", (dir / "a.json").string()});
    // The runner's verdict comes a few seconds after the level end (scene load, re-simulation).
    // (The join is answered with the room's list too, empty then.)
    auto listed = [&] {
        for (const OrderedJson& s : heard.Of("scores"))
            if (!s["scores"].empty()) return true;
        return false;
    };
    ASSERT_TRUE(e2e::Pump([&] { return listed() || a.WaitExit(0) >= 0; }, 120)) << ServiceLog(svc);
    ASSERT_EQ(a.WaitExit(60), 0);
    e2e::Pump(listed, 20);
    const std::string log = ServiceLog(svc);
    ASSERT_TRUE(listed()) << "the run's record was never listed:\n" << log;
    ASSERT_NE(log.find(std::string("in ") + kRoom + ": "), std::string::npos) << log;
    EXPECT_NE(log.find("verified by replay (created)"), std::string::npos) << log;

    const OrderedJson scores = heard.Of("scores").back()["scores"];
    ASSERT_EQ(scores.size(), 1u) << scores.dump();
    EXPECT_EQ(scores[0].value("nick", ""), "Alpha");
    EXPECT_EQ(scores[0].value("verified", false), true) << scores.dump();

    // The record is the run the game kept: its replay is served as the game wrote it.
    engine::Replay run;
    const fs::path runFile = FinishedReplay(dir / "a", run);
    ASSERT_FALSE(runFile.empty()) << "the game kept no finished run";
    const std::string runBytes = ReadBytes(runFile);
    const Json claim = run.header["claim"];
    const std::string base = svc.HttpBase() + "/replay/" + kRoom;
    auto served = Fetch(base + "/1");
    ASSERT_EQ(served.first, 200);
    EXPECT_TRUE(served.second == runBytes) << "the served replay is not the run's file";
    EXPECT_EQ(Fetch(base + "/2").first, 404);
    const size_t lists = heard.Of("scores").size();

    // Tampered copies, each from a new player so that each would be a first best.
    auto repack = [&](auto edit) {
        engine::Replay r = run;
        edit(r);
        return engine::EncodeReplay(r);
    };
    const double time = claim.value("time", 0.0);
    const int score = claim.value("score", 0);
    // One touch in the middle of the run moved far: the view jerks and the route is lost.
    const std::string editedInput = repack([](engine::Replay& r) {
        for (size_t k = r.frames.size() / 2; k < r.frames.size(); ++k) {
            if (r.frames[k].input.touches.empty()) continue;
            for (auto& t : r.frames[k].input.touches) {
                t.position.x += 300;
                t.deltaPosition.x += 300;
            }
            return;
        }
        ADD_FAILURE() << "no touch in the second half of the run";
    });
    const std::string otherHash = repack([](engine::Replay& r) { r.header["map"]["hash"] = "0123456789abcdef"; });
    const std::string otherRoom = repack([](engine::Replay& r) { r.header["room"] = "Parkour-Skyway"; });
    const std::string lowerInFile = repack([&](engine::Replay& r) { r.header["claim"]["time"] = time - 1.0; });
    struct Case {
        const char* what;
        std::string replay;
        double time;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"a touch of the input moved", editedInput, time, "replay-mismatch"},
        {"a time claimed lower than the run plays", runBytes, time - 1.0, "time-claimed-lower"},
        {"the file's own claim lowered as well", lowerInFile, time - 1.0, "replay-mismatch"},
        {"another map content hash", otherHash, time, "replay-refused"},
        {"a run played in another room", otherRoom, time, "wrong-room"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const size_t refusedBefore = heard.Of("error_reply").size();
        const size_t logBefore = svc.process().Err().size();
        const std::string guid = "g-tamper-" + std::to_string(++n);
        sock->Emit("newscore", OrderedJson{{"nick", "Cheat"},
                                           {"score", score},
                                           {"time", c.time},
                                           {"str_time", "00:01.000"},
                                           {"str_nick", "Cheat"},
                                           {"guid", guid},
                                           {"replay", Base64(c.replay)}});
        ASSERT_TRUE(e2e::Pump([&] { return heard.Of("error_reply").size() > refusedBefore; }, 30))
            << c.what << ": no refusal\n"
            << ServiceLog(svc);
        EXPECT_EQ(heard.Of("error_reply").back().value("reason", ""), c.reason) << c.what;
        const auto lines = svc.process().Err();
        bool logged = false;
        for (size_t k = logBefore; k < lines.size(); ++k)
            logged |= lines[k].find("\"newscore\"") != std::string::npos &&
                      lines[k].find(std::string("refused (") + c.reason + ")") != std::string::npos;
        EXPECT_TRUE(logged) << c.what << ": no log line names " << c.reason << "\n" << ServiceLog(svc);
    }

    // The list is as the honest run left it: nothing was announced, nothing more is kept.
    e2e::PumpFor(0.5);
    EXPECT_EQ(heard.Of("scores").size(), lists) << "a refused record changed the score list";
    EXPECT_EQ(Fetch(base + "/2").first, 404) << "a tampered copy was kept";
    for (int k = 1; k <= n; ++k)
        EXPECT_EQ(Fetch(base + "/player/g-tamper-" + std::to_string(k)).first, 404) << "copy " << k << " was kept";
    served = Fetch(base + "/1");
    EXPECT_TRUE(served.second == runBytes) << "the listed record changed";
}

}  // namespace
