/*
 * Records each run as a replay and, in playback, puts a recorded run's starting conditions back.
 * The session's hooks drive both: placing seeds the random generator, starting captures or
 * restores the setup, ending closes the run. While recording, room events are noted against frame
 * numbers, and Finish packs frames, header and events into one replay, kept in memory and written
 * to the folder if one is set. In playback the same start hook applies the header instead, and
 * PreUpdate feeds the room events back at their frames. All of it shares the single Rec returned
 * by R(), whose playback flag selects the path.
 */
#include "replay/RunRecording.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/headless/Runner.h"
#include "platform/media/Animator.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/replay/ReplayRecorder.h"
#include "replay/RunFacts.h"
#include "level/objects/TrapManager.h"
#include "session/GameManager.h"
#include "shared/GameState.h"
#include "shared/IGameManager.h"
#include "shared/SessionLinks.h"

namespace zelto::replay {
using engine::Json;
namespace fs = std::filesystem;

namespace {
// Prefs the simulation reads during a run (look, control scheme, hints that hold the player).
constexpr const char* kIntPrefs[] = {"ControlType",      "btn180Enabled",       "HideGuiEnabled",
                                     "controls160Reset", "InGameHintsDisabled", "IsMinimapDisabled"};
constexpr const char* kFloatPrefs[] = {"opt_sens", "opt_Fov"};
constexpr const char* kStringPrefs[] = {"ControlTypeStr"};
// State a run start sets itself, or that is no input to it.
constexpr const char* kSkippedState[] = {"gameStarted", "b_levelTamamlandi", "Paused",       "ServerURL",
                                         "ServerName",  "ServerNick",        "installerName"};

// The shared state of recording and playback, also registered as an engine system so that it sees
// frame starts, pre-updates and scene unloads. The recording fields are refilled at each run
// start; the playback fields are set by BeginPlayback and OnStarted.
struct Rec : engine::EngineSystem {
    uint32_t seedBase = 0;
    uint64_t seedCount = 0;
    std::string folder, version = "dev", last;
    engine::ReplayRecorder recorder;
    Json header;  // of the run being recorded
    std::function<engine::Vector2()> lookScaleOf;
    engine::Vector2 lookScale;        // of the run being recorded
    Json roomEvents = Json::array();  // [frame, event] of the run being recorded
    // Playback.
    bool playback = false, started = false;
    Json playHeader;
    std::optional<Json> outcome;
    // Starts at -1, so the first BeginFrame after the run starts makes it 0.
    int64_t playFrame = -1;  // the recorded frame being played
    size_t nextRoomEvent = 0;

    // Each call uses up a number. A run that is both placed and started takes two, and the one
    // drawn at the start is the one stored in its header.
    uint32_t NextSeed() { return RunRecording::DeriveSeed(seedBase, seedCount++); }
    void OnSceneUnloading(engine::Scene&) override;
    void BeginFrame() override {
        if (playback && started) ++playFrame;
    }
    // Where the room client's socket events arrive in a frame.
    void PreUpdate() override;
};
Rec& R() {
    static Rec r;
    return r;
}

Json Vec(const engine::Vector3& v) { return {v.x, v.y, v.z}; }
Json Quat(const engine::Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
// Anything but a three-element array gives a default vector; ToQuat likewise falls back to
// identity.
engine::Vector3 ToVec(const Json& j) {
    if (!j.is_array() || j.size() != 3) return {};
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
engine::Quaternion ToQuat(const Json& j) {
    if (!j.is_array() || j.size() != 4) return engine::Quaternion::identity();
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

// The room's avatars are not part of the run: a playback has none.
bool UnderRemotePlayer(engine::GameObject& go) {
    // Walks from the object up through its parents, so parts nested inside an avatar count as
    // well. Without the hook nothing is treated as remote.
    const auto& nickOf = SessionHooks().remotePlayerNick;
    if (!nickOf) return false;
    std::string nick;
    for (engine::Transform* t = &go.transform(); t; t = t->parent())
        if (nickOf(t->gameObject(), nick)) return true;
    return false;
}

// Every animator's state and phase, re-applied as read, so the live run and its playback start
// from the very same clocks.
Json PinAnimators(const Json* from) {
    // With `from` null the current states are read, otherwise the recorded ones are used. Entries
    // are matched by position, not by name, so both sides must find the animators in the same
    // order; avatars are skipped before counting to keep them from shifting it. Animators beyond
    // the recorded list are left as they are.
    Json out = Json::array();
    size_t i = 0;
    for (auto* a : engine::GameObject::FindObjectsOfType<engine::Animator>()) {
        if (UnderRemotePlayer(a->gameObject())) continue;
        std::string name;
        float t = 0;
        if (from) {
            if (i >= from->size()) break;
            name = (*from)[i][0].get<std::string>();
            t = (*from)[i][1].get<float>();
        } else {
            const engine::AnimatorStateInfo s = a->GetCurrentStateInfo(0);
            name = s.name;
            t = s.normalizedTime;
        }
        ++i;
        // An unnamed state is not played but still takes its place in the list, which keeps later
        // indexes aligned.
        if (!name.empty()) a->Play(name, 0, t);
        out.push_back({name, t});
    }
    return out;
}

// Closes the run being recorded. It does nothing when no recording is active, so the end hook, a
// restart and a scene unload may all call it for the same run. The claim and tuning are read here,
// at the end, while the rest of the header dates from the start.
void Finish() {
    Rec& r = R();
    if (!r.recorder.recording()) return;
    engine::Replay rp;
    rp.frames = r.recorder.Stop();
    rp.header = std::move(r.header);
    // Stored under run.room, where PreUpdate looks for it in playback.
    if (!r.roomEvents.empty()) rp.header["run"]["room"] = std::move(r.roomEvents);
    r.roomEvents = Json::array();
    if (r.lookScale.x > 0 && r.lookScale.y > 0) {
        rp.lookScale = r.lookScale;
        rp.mouseScale = 1;  // a free pointer moves in whole window pixels
    }
    rp.header["claim"] = Outcome();
    rp.header["tuning"] = {{"movement", MovementTuning()}};
    r.header = Json();
    // Set before the folder check, so the encoded run is available through LastFile and the
    // runReplay hook even when nothing goes to disk.
    r.last = engine::EncodeReplay(rp);
    if (r.folder.empty()) return;
    std::string err;
    const fs::path dir = fs::path(r.folder) / "replays";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    // The last map scene names the file, the same one ListReplays takes as the map.
    const auto scenes = rp.header["map"].value("scenes", Json::array());
    std::string map = scenes.empty() ? "run" : scenes.back().get<std::string>();
    fs::path path = dir / (map + "-" + stamp + ".zrp");
    // Runs saved within the same second get "-2", "-3" and so on, a suffix that FromName skips
    // over.
    for (int n = 2; fs::exists(path); ++n) path = dir / (map + "-" + stamp + "-" + std::to_string(n) + ".zrp");
    // Rotation comes only after a successful write, so a failed one removes no older replay.
    if (!engine::WriteReplayFile(path.string(), rp, err)) {
        engine::Log::Error("replay: " + path.string() + " not written: " + err);
        return;
    }
    std::string why;
    const int keep = ReplaysKeep(why);
    if (!why.empty()) engine::Log::Error("replay: " + why);
    RotateReplays(dir.string(), keep);
}
}  // namespace

// Leaving a scene in the middle of a run still yields a replay, with whatever outcome holds at
// that moment.
void Rec::OnSceneUnloading(engine::Scene&) { Finish(); }

// Plays one noted event. The first matching key wins, in the order trap, servertime, fall; an
// object with none of them is ignored.
void ApplyRoomEvent(const Json& e) {
    if (e.contains("trap") && e["trap"].is_number_integer()) {
        TrapManager* tm = TrapManager::i.get();
        const int idx = e["trap"].get<int>();
        if (!tm || !tm->OnNetworkTrap(idx)) engine::Log::Warning("replay: trap " + std::to_string(idx) + " is gone");
    } else if (e.contains("servertime") && e["servertime"].is_number()) {
        GameState::ServerTime = e["servertime"].get<double>();
        // Restarts the clock's age from zero, and both values are in place before the animations
        // are synced to them.
        GameState::ServerTimeChecked = engine::Time::time();
        if (auto& f = SessionHooks().syncAnims) f();
    } else if (e.value("fall", false)) {
        if (auto* gm = GameState::GameManager.get()) gm->Olay_OyuncuDustu(nullptr, {});
    }
}

void Rec::PreUpdate() {
    // The run may start partway through a frame; until BeginFrame has counted one, no event is
    // due.
    if (!playback || !started || playFrame < 0) return;
    const Json& list = playHeader.value("run", Json::object()).value("room", Json::array());
    // Applies each event whose frame has been reached and stops at the first later one: at frame
    // 5, with events at 3, 5 and 7, it plays the first two. This relies on the list being in frame
    // order, as NoteRoomEvent appends it. Malformed entries are stepped over so that they cannot
    // block the rest.
    while (nextRoomEvent < list.size()) {
        const Json& item = list[nextRoomEvent];
        if (!item.is_array() || item.size() != 2 || !item[0].is_number_integer()) {
            ++nextRoomEvent;
            continue;
        }
        const int64_t at = item[0].get<int64_t>();
        if (at > playFrame) break;
        ++nextRoomEvent;
        ApplyRoomEvent(item[1]);
    }
}

// A pure function of base and count, so the same pair gives the same seed again. The base is
// widened before the shift because shifting a 32-bit value by 32 is undefined.
uint32_t RunRecording::DeriveSeed(uint32_t base, uint64_t n) {
    // splitmix64: runs of one base differ even for neighbouring counts.
    uint64_t z = (static_cast<uint64_t>(base) << 32 | 0x9e3779b9u) + (n + 1) * 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<uint32_t>(z ^ (z >> 31));
}

// Restarting the count makes the seeds that follow depend on the base alone, not on runs played
// earlier.
void RunRecording::SetSeedBase(uint32_t base) {
    R().seedBase = base;
    R().seedCount = 0;
}
void RunRecording::SetFolder(const std::string& dir) { R().folder = dir; }
const std::string& RunRecording::Folder() { return R().folder; }
void RunRecording::NoteRoomEvent(const Json& event) {
    Rec& r = R();
    if (r.playback || !r.recorder.recording()) return;
    // Socket events arrive inside a frame (after its input was recorded): that frame plays them.
    const size_t n = r.recorder.frameCount();
    // With 10 frames recorded, an event inside a tick belongs to frame 9, the one in progress;
    // outside a tick it goes to frame 10, the next. Before any frame is recorded it goes to frame
    // 0.
    const int64_t frame = n == 0 ? 0 : static_cast<int64_t>(n - 1) + (engine::Engine::inTick() ? 0 : 1);
    r.roomEvents.push_back(Json::array({frame, event}));
}
bool RunRecording::recording() { return R().recorder.recording(); }

void RunRecording::SetLookScale(std::function<engine::Vector2()> f) { R().lookScaleOf = std::move(f); }
void RunRecording::SetGameVersion(const std::string& v) { R().version = v; }
const std::string& RunRecording::LastFile() { return R().last; }

// Collects what the start of a run depends on. OnStarted adds the seed and the animators to the
// result, and Finish the room events.
Json CaptureRunSetup() {
    Json run = Json::object();
    // The session's scene (it loads the map's own): a playback loads it as the visit did.
    engine::Scene* own = nullptr;
    // The game manager's scene is preferred because the active scene may be a map it loaded.
    if (auto* gm = GameState::gameManagerSingle.get()) own = gm->gameObject().scene();
    if (!own) own = engine::SceneManager::GetActiveScene();
    run["scene"] = own ? own->name() : "";
    Json state = Json::object();
    if (auto& f = engine::Runner::Hooks().summaryState) state = f();
    for (const char* k : kSkippedState) state.erase(k);
    run["state"] = state;
    Json prefs = Json::object();
    auto& store = engine::Preferences::Store();
    // Only keys the store holds are written, so the fallback values passed below never pass for a
    // player's setting.
    for (const char* k : kIntPrefs)
        if (store.HasKey(k)) prefs[k] = CachedPrefs::GetIntDyna(k, 0);
    for (const char* k : kFloatPrefs)
        if (store.HasKey(k)) prefs[k] = CachedPrefs::GetFloatDyna(k, 0.0f);
    for (const char* k : kStringPrefs)
        if (store.HasKey(k)) prefs[k] = CachedPrefs::GetStringDyna(k, "");
    run["prefs"] = prefs;
    // Without a player the setup carries no "start" entry, and without a camera no "camera" inside
    // it.
    if (auto* pc = GameState::playerRigidBody.get(); engine::GameObject* p = pc ? &pc->gameObject() : nullptr) {
        run["start"] = {{"position", Vec(p->transform().position())}, {"rotation", Quat(p->transform().rotation())}};
        if (auto* c = GameState::playerRigidBody.get())
            if (auto* cam = c->cam.get()) run["start"]["camera"] = Quat(cam->gameObject().transform().localRotation());
    }
    // The room's clock as the level's synced animations read it (seconds since it came).
    run["clock"] =
        Json{{"serverTime", GameState::ServerTime}, {"age", engine::Time::time() - GameState::ServerTimeChecked}};
    return run;
}

// Puts recorded movement values onto the live player. A key that is missing or has the wrong type
// leaves the present value, so a partial record changes just what it names.
void ApplyMovementTuning(const Json& m) {
    auto* c = GameState::playerRigidBody.get();
    if (!c || !m.is_object()) return;
    auto f = [&](const char* k, float& v) {
        if (m.contains(k) && m[k].is_number()) v = m[k].get<float>();
    };
    f("DonmeHizi", c->DonmeHizi);
    f("DonmeHizKatlayici", c->DonmeHizKatlayici);
    f("BunnyArtisHizi", c->BunnyArtisHizi);
    f("BunnysizYavaslamaHizi", c->BunnysizYavaslamaHizi);
    f("YerdeMaxHiz", c->YerdeMaxHiz);
    f("BunnyMaxHiz", c->BunnyMaxHiz);
    f("BunnyMaxHizTap", c->BunnyMaxHizTap);
    f("MaxHizY", c->MaxHizY);
    f("SurfMaxHiz", c->SurfMaxHiz);
    f("SurfMaxHizDikey", c->SurfMaxHizDikey);
    f("Don180MaxHiz", c->Don180MaxHiz);
    f("SurfSlideMaxSpeed", c->SurfSlideMaxSpeed);
    f("YerdeHizlanma", c->YerdeHizlanma);
    f("YerdeYavaslama", c->YerdeYavaslama);
    f("HavadaGazKesme", c->HavadaGazKesme);
    f("sensMultiplier", c->sensMultiplier);
    if (m.contains("dururkenHizliDon") && m["dururkenHizliDon"].is_boolean())
        c->dururkenHizliDon = m["dururkenHizliDon"].get<bool>();
}

// Restores the start pose, the camera and the room clock only. The scene, state and prefs that
// CaptureRunSetup also stores are not applied here.
void ApplyRunSetup(const Json& run) {
    if (const Json& s = run.value("start", Json::object()); s.is_object()) {
        if (auto* pc = GameState::playerRigidBody.get(); engine::GameObject* p = pc ? &pc->gameObject() : nullptr)
            p->transform().SetPositionAndRotation(ToVec(s.value("position", Json())),
                                                  ToQuat(s.value("rotation", Json())));
        if (auto* c = GameState::playerRigidBody.get())
            if (auto* cam = c->cam.get())
                if (s.contains("camera")) cam->gameObject().transform().localRotation(ToQuat(s["camera"]));
    }
    const Json clock = run.value("clock", Json::object());
    GameState::ServerTime = clock.value("serverTime", 0.0);
    // Stores the moment the age implies: with an age of 12 at time 3 this is -9, so the clock
    // reads 12 seconds old at once, as it did when recorded.
    GameState::ServerTimeChecked = engine::Time::time() - clock.value("age", 0.0f);
}

namespace {
// Seeds the random draws made while the run is being placed, ahead of the separate seed OnStarted
// sets. A playback returns first and so uses up no number.
void OnPlacing() {
    Rec& r = R();
    if (r.playback) return;
    engine::Random::Seed(r.NextSeed());
}

// Either restores the recorded start or begins a new recording. Both paths seed, align the fixed
// clock and then pin the animators, in that order; a step changed in one needs the same change in
// the other, or playback starts from different conditions.
void OnStarted() {
    Rec& r = R();
    if (r.playback) {
        // Only the first start counts in a playback; a later one would rewind the frame count and
        // replay the room events.
        if (r.started) return;
        r.started = true;
        r.playFrame = -1;
        r.nextRoomEvent = 0;
        const Json run = r.playHeader.value("run", Json::object());
        ApplyRunSetup(run);
        ApplyMovementTuning(r.playHeader.value("tuning", Json::object()).value("movement", Json()));
        // Seeded after the setup and tuning are applied, so random draws made by those steps could
        // not shift the run's sequence.
        engine::Random::Seed(run.value("seed", 0u));
        engine::Engine::AlignFixedClock();
        Json anims = run.value("animators", Json::array());
        PinAnimators(&anims);
        return;
    }
    Finish();  // a run restarted without an end
    // Kept in a variable because the header must carry the very seed the generator was given.
    const uint32_t seed = r.NextSeed();
    engine::Random::Seed(seed);
    engine::Engine::AlignFixedClock();
    Json run = CaptureRunSetup();
    run["seed"] = seed;
    run["animators"] = PinAnimators(nullptr);
    const auto scenes = LoadedMapScenes();
    // Built after Finish above, which moves the previous run's header out. The claim and tuning
    // are still absent and are added when the run ends.
    r.header = {{"kind", "run"},
                {"game", {{"version", r.version}}},
                {"room", GameState::ServerMapIsim()},
                {"map", {{"scenes", scenes}, {"hash", MapHash(scenes)}}},
                {"run", run}};
    // Read once at the start; Finish writes it into the replay only if both axes are positive.
    r.lookScale = r.lookScaleOf ? r.lookScaleOf() : engine::Vector2{};
    r.roomEvents = Json::array();
    // Comes last, so frames are collected only once the header is complete and the room events are
    // empty.
    r.recorder.Start();
}

void OnEnded() {
    Rec& r = R();
    if (r.playback) {
        // The first end after the start settles the outcome; later ones do not overwrite it.
        if (r.started && !r.outcome) r.outcome = Outcome();
        return;
    }
    Finish();
}
}  // namespace

// Connects the recorder to the session hooks, the scenario seeds and the engine loop. Being
// registered as a system is what makes BeginFrame, PreUpdate and OnSceneUnloading run. R() is a
// static object, so the pointer handed over stays valid until the program exits.
void RunRecording::Install() {
    auto& links = SessionHooks();
    links.runPlacing = OnPlacing;
    links.runStarted = OnStarted;
    links.runEnded = OnEnded;
    links.runReplay = [] { return R().last; };
    // A scenario's runs take their seeds from its seed and their number within that scenario.
    engine::Runner::Hooks().seeded = [](uint32_t seed) { SetSeedBase(seed); };
    engine::Engine::AddSystem(&R());
}

// Arms playback; nothing is applied until the start hook fires. A recording in progress is stopped
// without Finish, so it is dropped and no file is written for it.
void RunRecording::BeginPlayback(const Json& header) {
    Rec& r = R();
    if (r.recorder.recording()) r.recorder.Stop();
    r.playback = true;
    r.started = false;
    r.playHeader = header;
    r.outcome.reset();
    r.last.clear();
}
// The header and outcome stay, so playbackOutcome can still be read afterwards, until the next
// BeginPlayback or reset.
void RunRecording::EndPlayback() {
    R().playback = false;
    R().started = false;
}
bool RunRecording::playbackStarted() { return R().started; }
std::optional<Json> RunRecording::playbackOutcome() { return R().outcome; }

// Drops any running recording unsaved and clears the seeds, folder and playback state. The
// installed hooks, the game version and the playback header are kept; the look scale function is
// cleared and has to be set again.
void RunRecording::ResetForTests() {
    Rec& r = R();
    if (r.recorder.recording()) r.recorder.Stop();
    r.seedBase = 0;
    r.seedCount = 0;
    r.folder.clear();
    r.last.clear();
    r.header = Json();
    r.roomEvents = Json::array();
    r.playFrame = -1;
    r.nextRoomEvent = 0;
    r.lookScaleOf = nullptr;
    r.lookScale = {};
    r.playback = r.started = false;
    r.outcome.reset();
}

}  // namespace zelto::replay
