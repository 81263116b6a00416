/*
 * Records headless scenario runs as replay files and plays such files back, on request judging
 * whether the re-simulated result matches the header's claim. PlayReplayFile reads the file,
 * checks the map and takes one of two paths: a game run goes to PlayRun, which waits for the scene
 * to start its run before feeding frames, while a scenario recording is fed from the start. Both
 * end in Judge and Verdict when verifying. Playback leans on process-wide state in
 * replay::RunRecording, so that state must be set before the runner starts and read before
 * playback is ended.
 */
#include "headless/ReplayCommand.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "level/TimeManager.h"
#include "replay/RunFacts.h"
#include "replay/RunRecording.h"

namespace zelto {
using engine::Json;

namespace {
constexpr float kFixedStep = 0.02f;

// PlayReplayFile hands this object back to ParseScenario, so its keys must be ones the parser
// reads. Scene and trace are left out when the scenario has none.
Json ScenarioRecord(const engine::Scenario& sc) {
    Json o = {{"prefs", sc.prefs}, {"state", sc.state}, {"settings", sc.settings},
              {"fps", sc.fps},     {"seed", sc.seed},   {"seconds", sc.seconds}};
    if (sc.scene) o["scene"] = *sc.scene;
    if (sc.trace) o["trace"] = {{"every", sc.traceEvery}, {"fields", sc.traceFields}};
    return o;
}

// Refusals use this too, when the header may be unread and not even an object; hence the type
// checks and the default for each field. The outcome must be an object, though an empty one will
// do.
Json Verdict(const Json& header, bool verified, const std::string& reason, const Json& outcome) {
    const Json claim = header.is_object() ? header.value("claim", Json::object()) : Json::object();
    const Json map = header.is_object() ? header.value("map", Json::object()) : Json::object();
    const auto scenes = map.is_object() ? map.value("scenes", Json::array()) : Json::array();
    return {{"verified", verified},
            {"reason", reason},
            {"scene", scenes.is_array() && !scenes.empty() ? scenes.back() : Json("")},
            {"mapHash", map.is_object() ? map.value("hash", "") : ""},
            {"finished", outcome.value("finished", false)},
            {"time", outcome.value("time", 0.0)},
            {"score", outcome.value("score", 0)},
            {"claimedTime", claim.is_object() ? claim.value("time", 0.0) : 0.0},
            {"claimedScore", claim.is_object() ? claim.value("score", 0) : 0},
            {"room", header.is_object() ? header.value("room", "") : ""}};
}

}  // namespace

bool RunScenario(const Json& header, engine::Scenario& sc, std::string& err) {
    const Json run = header.value("run", Json::object());
    if (!run.is_object() || !run.contains("scene") || !run["scene"].is_string()) {
        err = "the run record names no scene";
        return false;
    }
    // Just these four entries are carried over from the run record; anything else in it is
    // dropped.
    Json doc = {{"scene", run["scene"]},
                {"state", run.value("state", Json::object())},
                {"prefs", run.value("prefs", Json::object())},
                {"seed", run.value("seed", 0u)}};
    return engine::ParseScenario(doc, engine::Runner::Vocabulary(), sc, err);
}

namespace {
// "" when the re-simulated run matches the claim.
std::string Judge(const Json& header, const Json& outcome, const Json& tuning) {
    const Json claim = header.value("claim", Json::object());
    // The checks stop at the first mismatch, which becomes the reason in the verdict.
    if (!outcome.value("finished", false)) return "the re-simulated run does not reach the level end";
    if (!claim.value("finished", false)) return "the file does not claim a finished run";
    // The defaults differ on purpose of the comparison: an absent outcome time reads as 0 and an
    // absent claim as -1, so two missing values do not agree. The score below works the same way.
    const double t = outcome.value("time", 0.0), claimed = claim.value("time", -1.0);
    // Less than half a fixed step of difference is let through: against 12.34 s a claim of 12.345
    // passes, while 12.36, a whole step away, fails.
    if (std::fabs(t - claimed) >= kFixedStep / 2)
        return "the re-simulated time " + std::to_string(t) + " s differs from the claimed " + std::to_string(claimed) +
               " s";
    if (outcome.value("score", 0) != claim.value("score", -1))
        return "the re-simulated score " + std::to_string(outcome.value("score", 0)) + " differs from the claimed " +
               std::to_string(claim.value("score", -1));
    if (header.contains("tuning") && header["tuning"].value("movement", Json()) != tuning)
        return "the movement tuning in force differs from the file's";
    return "";
}
}  // namespace

int RecordScenario(const engine::Scenario& sc, engine::Runner::Options opt, const std::string& path,
                   const std::string& gameVersion) {
    engine::ReplayRecorder rec;
    // The hook refers to rec on this stack frame, which holds because RunParsed returns before rec
    // goes out of scope.
    opt.beforeFrames = [&rec] { rec.Start(); };
    const int rc = engine::Runner::RunParsed(sc, opt);
    engine::Replay r;
    r.frames = rec.Stop();
    // Asked after the run, so the header lists the map scenes loaded at its end, and the hash
    // covers that same list.
    const auto scenes = replay::LoadedMapScenes();
    r.header = {{"kind", "scenario"},
                {"game", {{"version", gameVersion}}},
                {"scenario", ScenarioRecord(sc)},
                {"map", {{"scenes", scenes}, {"hash", replay::MapHash(scenes)}}},
                {"tuning", {{"movement", replay::MovementTuning()}}},
                {"claim", replay::Outcome()}};
    std::string err;
    // A failed write gives 2, whatever the run itself returned.
    if (!engine::WriteReplayFile(path, r, err)) {
        std::cerr << "zelto: --record: " << err << "\n";
        return 2;
    }
    return rc;
}

// Builds the frame clock of a game run. It gives 0 while the scene has not started its run, then
// the recorded frame times, and nullopt once the run has an outcome. The wait is bounded: calls 1
// to 600 give 0 and the 601st gives nullopt.
std::function<std::optional<float>()> GameRunFrames(std::shared_ptr<engine::ReplayPlayer> player,
                                                    std::shared_ptr<bool> installed) {
    // A std::function can be copied, so the counter is shared to keep one count among the copies.
    auto waited = std::make_shared<int>(0);
    return [player = std::move(player), installed = std::move(installed), waited]() -> std::optional<float> {
        if (replay::RunRecording::playbackOutcome()) return std::nullopt;
        if (!replay::RunRecording::playbackStarted()) {
            if (++*waited > 600) return std::nullopt;  // the scene never starts a run
            return 0.0f;
        }
        // Installing waits until the run has started, so that the recorded frames line up with the
        // run's first frame. PlayRun shares the flag to learn whether there is a player to
        // uninstall.
        if (!*installed) {
            player->Install();
            *installed = true;
        }
        return player->NextDt();
    };
}

namespace {
template <class Refuse>
int PlayRun(engine::Replay& r, bool verify, engine::Runner::Options opt, std::ostream& verdictOut, Refuse refuse,
            bool ghostPath) {
    engine::Scenario sc;
    std::string err;
    if (!RunScenario(r.header, sc, err)) return refuse("run: " + err);
    // Frames before the scene starts the run are empty ones; the recorded frames follow it.
    auto player = std::make_shared<engine::ReplayPlayer>(std::move(r.frames));
    // Must come before RunParsed, as the frame clock asks about the playback from its first call.
    // The header is still whole here, since just the frames were moved out.
    replay::RunRecording::BeginPlayback(r.header);
    auto installed = std::make_shared<bool>(false);
    opt.frameDt = GameRunFrames(player, installed);
    std::ostringstream sink;
    // The trace goes into a buffer that is dropped, so it does not mix with the verdict or the
    // ghost lines.
    if (verify || ghostPath) opt.trace = &sink;
    if (ghostPath) {
        // Only the run's own frames: from its start to its end.
        opt.onFrame = [&verdictOut](int, double) {
            if (!replay::RunRecording::playbackStarted()) return;
            const auto pos = engine::Runner::ReadField("player.pos"), yaw = engine::Runner::ReadField("player.yaw");
            // Without a player the position field holds a JSON null rather than nothing, so it is
            // the array test that skips such a frame.
            if (!pos || !yaw || !pos->is_array()) return;
            verdictOut << Json{{"t", TimeManager::hudTimeFloat}, {"pos", *pos}, {"yaw", *yaw}}.dump() << "\n";
        };
    }
    const int rc = engine::Runner::RunParsed(sc, opt);
    // The playback's own outcome is preferred; replay::Outcome() fills in when the frames ran out
    // or the wait was given up before there was one.
    const Json outcome = replay::RunRecording::playbackOutcome().value_or(replay::Outcome());
    const Json tuning = replay::MovementTuning();
    // Has to be read before EndPlayback, as both refusals below depend on it.
    const bool started = replay::RunRecording::playbackStarted();
    if (*installed) player->Uninstall();
    replay::RunRecording::EndPlayback();
    if (ghostPath && !started) return refuse("the recorded run cannot be set up here");
    if (!verify) return rc;
    if (rc == 2 || !started) return refuse("the recorded run cannot be set up here");
    const std::string why = Judge(r.header, outcome, tuning);
    verdictOut << Verdict(r.header, why.empty(), why, outcome).dump() << "\n";
    return why.empty() ? kReplayVerified : kReplayTampered;
}
}  // namespace

int PlayReplayFile(const std::string& path, bool verify, engine::Runner::Options opt, std::ostream& verdictOut,
                   bool ghostPath) {
    engine::Replay r;
    std::string err;
    // Captures the header by reference, so a refusal reports as much of it as had been read by
    // then.
    auto refuse = [&](const std::string& why) {
        if (verify) verdictOut << Verdict(r.header, false, why, Json::object()).dump() << "\n";
        else std::cerr << "zelto: replay " << path << ": " << why << "\n";
        return kReplayRefused;
    };
    if (!engine::ReadReplayFile(path, r, err)) return refuse(err);
    const bool gameRun = r.header.value("kind", "") == "run";
    if (!gameRun && (r.header.value("kind", "") != "scenario" || !r.header.contains("scenario")))
        return refuse("not a replay of a run (no run or scenario in the header)");
    // Checked before anything is simulated, because the same input on a changed map would lead to
    // a different run.
    if (std::string why = replay::CheckMap(r.header); !why.empty()) return refuse(why);
    // A playback writes no replays of its own.
    replay::RunRecording::SetFolder("");
    if (gameRun) return PlayRun(r, verify, opt, verdictOut, refuse, ghostPath);
    if (ghostPath) return refuse("a ghost races a game run, not a scenario's recording");
    Json doc = r.header["scenario"];
    // The recorded length is not passed on; the recorded frames pace the playback through frameDt.
    doc.erase("seconds");
    engine::Scenario sc;
    if (!engine::ParseScenario(doc, engine::Runner::Vocabulary(), sc, err)) return refuse("scenario: " + err);
    // The game's runs inside it draw from seeds of the scenario's seed, as when it was recorded.
    replay::RunRecording::SetSeedBase(sc.seed);

    auto player = std::make_shared<engine::ReplayPlayer>(std::move(r.frames));
    // Installed before the run, unlike in PlayRun, because a scenario's recording does not wait
    // for the game to start a run.
    player->Install();
    opt.input = player;
    opt.frameDt = [player] { return player->NextDt(); };
    std::ostringstream sink;
    if (verify) opt.trace = &sink;
    int rc = engine::Runner::RunParsed(sc, opt);
    const Json outcome = replay::Outcome(), tuning = replay::MovementTuning();
    player->Uninstall();
    // Without verifying, the runner's own exit code is passed on; otherwise the code tells
    // verified, tampered or refused.
    if (!verify) return rc;
    if (rc == 2) return refuse("the recorded run cannot be set up here");
    const std::string why = Judge(r.header, outcome, tuning);
    verdictOut << Verdict(r.header, why.empty(), why, outcome).dump() << "\n";
    return why.empty() ? kReplayVerified : kReplayTampered;
}

}  // namespace zelto
