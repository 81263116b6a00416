// The replay viewer's kept frames: a recorded bot run on Highline played once with every frame's
// look kept; seeking to a frame (forward, back, to the start, twice to the same one) must show
// exactly what playing straight through showed at that frame: player, camera, HUD timer.
#include <filesystem>

#include "MapsFixture.h"
#include "headless/ReplayCommand.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/headless/Runner.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/StateTape.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "shared/GameState.h"

namespace mapstest {
using namespace engine;

namespace {
struct Seen {
    Vector3 player, camera;
    Quaternion playerTurn, cameraTurn;
    double time = 0;
};
Seen Look() {
    Seen s;
    auto& p = zelto::GameState::playerRigidBody->gameObject().transform();
    s.player = p.position();
    s.playerTurn = p.rotation();
    Camera* cam = Camera::main();
    s.camera = cam->transform().position();
    s.cameraTurn = cam->transform().rotation();
    return s;
}
}  // namespace

class ViewerSeek : public MapsFixture {};

TEST_F(ViewerSeek, SeekShowsWhatPlayingThroughShowed) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zelto-viewer-" + std::to_string(::getpid()) + ".zrp")).string();
    const Json doc = {{"prefs", {{"opt_sens", 1.0}, {"ControlType", 4}}},
                      {"state", {{"OyunMode", "Parkour"}, {"ParkourMap", "Highline"}}},
                      {"scene", "game2"},
                      {"seconds", 14},
                      {"actions", Json::array({{{"t", 0.2}, {"bot", "finish"}}})}};
    Scenario sc;
    std::string err;
    ASSERT_TRUE(ParseScenario(doc, Runner::Vocabulary(), sc, err)) << err;
    ASSERT_EQ(zelto::RecordScenario(sc, {}, path, "test"), 0);
    Engine::Reset();

    Replay r;
    ASSERT_TRUE(ReadReplayFile(path, r, err)) << err;
    std::filesystem::remove(path);
    const size_t n = r.frames.size();
    ASSERT_GT(n, 600u);
    // Frame k of the tape is the look after k played frames (0: the start, before the map scene
    // has loaded its player).
    const std::vector<size_t> targets = {1, 2, 90, 311, 312, 600, n / 2, n - 1, n};
    std::map<size_t, Seen> truth;
    auto player = std::make_shared<ReplayPlayer>(std::move(r.frames));
    player->Install();
    StateTape tape;
    double t = 0;
    Runner::Options ro;
    std::ostringstream sink;
    ro.trace = &sink;
    ro.input = player;
    ro.frameDt = [player] { return player->NextDt(); };
    auto note = [&] {
        const size_t k = tape.frames();
        ASSERT_TRUE(tape.Capture(t));
        if (std::find(targets.begin(), targets.end(), k) != targets.end()) truth[k] = Look(), truth[k].time = t;
    };
    ro.beforeFrames = note;
    ro.tick = [&](float dt) {
        Engine::Tick(dt);
        t += dt;
        note();
        return true;
    };
    Scenario replaySc = sc;
    replaySc.actions.clear();
    Runner::RunParsed(replaySc, ro);
    player->Uninstall();
    ASSERT_EQ(tape.frames(), n + 1);
    ASSERT_EQ(truth.size(), targets.size());
    // The run must have moved between the targets, or the comparison says nothing.
    EXPECT_FALSE(truth[90].player == truth[600].player);
    EXPECT_FALSE(truth[90].cameraTurn == truth[n / 2].cameraTurn);

    // Back and forth, to the same frame twice, to the neighbour of the last one.
    for (size_t k :
         {n / 2, size_t(90), n, size_t(2), size_t(312), size_t(311), size_t(600), size_t(600), n - 1, size_t(1)}) {
        tape.Show(k);
        const Seen now = Look(), want = truth[k];
        EXPECT_EQ(now.player, want.player) << "frame " << k;
        EXPECT_EQ(now.playerTurn, want.playerTurn) << "frame " << k;
        EXPECT_EQ(now.camera, want.camera) << "frame " << k;
        EXPECT_EQ(now.cameraTurn, want.cameraTurn) << "frame " << k;
        EXPECT_EQ(tape.timeAt(k), want.time) << "frame " << k;
        EXPECT_EQ(tape.FrameAt(want.time), k) << "frame " << k;
    }
}

}  // namespace mapstest
