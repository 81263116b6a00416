/*
 * Shows a recorded run of the same map as a translucent figure beside the player. When a run
 * starts, a hook picks a recording, checks it against the loaded map and has a child process turn
 * it into a timed path. A background thread waits for that child and leaves the result in a shared
 * Load; LateUpdate collects it, builds the objects and then poses them from the HUD time. The
 * program must be configured before a run starts, or no ghost is made.
 */
#include "replay/Ghost.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "level/TimeManager.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/core/Transform.h"
#include "platform/headless/Runner.h"
#include "platform/input/Input.h"
#include "platform/net/Http.h"
#include "platform/replay/ReplayFormat.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "replay/ChildProcess.h"
#include "replay/ReplayList.h"
#include "replay/RunFacts.h"
#include "replay/RunRecording.h"
#include "shared/SessionLinks.h"

namespace zelto::replay {
using engine::GameObject;
using engine::Json;
using engine::Vector3;

namespace {
constexpr const char* kPrefKey = "GhostShown";
constexpr float kHeadHeight = 1.25f;
// The program run as the child, where empty means no ghosts, and a file or address that replaces
// the search for the best replay.
std::string g_program, g_forced;
engine::Handle<Ghost> g_current;
// Keeps a refused file from being logged again at every new run.
bool g_loggedRefusal = false;

// Gives an empty string on success, else a phrase that reads on after the file's name. Only the
// first two lines are read, so a long recording costs no more than a short one.
std::string ReadHeaderOf(const std::string& file, Json& header) {
    std::ifstream f(file, std::ios::binary);
    if (!f) return "cannot be read";
    std::string magic, line, err;
    if (!std::getline(f, magic) || !std::getline(f, line)) return "is no replay file";
    // getline strips the line ends, so they are put back for the decoder.
    if (!engine::DecodeReplayHeader(magic + "\n" + line + "\n", header, err) || !header.is_object())
        return err.empty() ? "is no replay file" : err;
    return "";
}
bool IsAddress(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }

// A name for a fetched ghost that its address always gives (FNV-1a 64).
std::string FetchedName(const std::string& url) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : url) h = (h ^ c) * 1099511628211ull;
    char buf[40];
    std::snprintf(buf, sizeof buf, "ghost-%016llx.zrp", static_cast<unsigned long long>(h));
    return buf;
}
}  // namespace

// What the loading thread hands over.
struct Ghost::Load {
    std::mutex m;
    bool done = false, ok = false;
    std::string out, err;
};

void Ghost::Configure(const std::string& program, const std::string& forced) {
    g_program = program;
    g_forced = forced;
}

// The ghost is on until the player's setting says otherwise.
bool Ghost::Shown() { return CachedPrefs::GetIntDyna(kPrefKey, 1) != 0; }
void Ghost::Shown(bool on) { CachedPrefs::SetIntDyna(kPrefKey, on ? 1 : 0); }
Ghost* Ghost::Current() { return g_current.get(); }

void Ghost::ResetForTests() {
    g_program.clear();
    g_forced.clear();
    g_current = {};
    g_loggedRefusal = false;
}

// Empty when the file can be raced on this map, else the reason. The last scene in the header
// names its map: a list of "Base" and "Map3" fits only "Map3".
std::string Ghost::Refusal(const std::string& file, const std::string& mapScene) {
    Json h;
    if (std::string why = ReadHeaderOf(file, h); !why.empty()) return why;
    if (h.value("kind", "") != "run") return "is no recording of a game run";
    const Json map = h.value("map", Json::object());
    const Json scenes = map.is_object() ? map.value("scenes", Json::array()) : Json::array();
    // A missing, empty or malformed list becomes an empty name, which the comparison below turns
    // down for any named map.
    const std::string its =
        scenes.is_array() && !scenes.empty() && scenes.back().is_string() ? scenes.back().get<std::string>() : "";
    if (its != mapScene) return "is a run of " + (its.empty() ? std::string("no map") : its) + ", not of " + mapScene;
    return CheckMap(h);
}

void Ghost::Install() {
    auto& hooks = SessionHooks();
    auto previous = hooks.runStarted;
    // Whatever hook was installed before is kept and runs first.
    hooks.runStarted = [previous] {
        if (previous) previous();
        if (g_current || g_program.empty()) return;  // one ghost per visit
        const auto scenes = LoadedMapScenes();
        if (scenes.empty()) return;
        std::string file = g_forced;
        if (IsAddress(file)) {
            GameObject* go = GameObject::Create("Ghost");
            Ghost* g = go->AddComponent<Ghost>();
            // Set before the answer arrives, so another run start in the meantime does not fetch a
            // second time.
            g_current = g;
            g->Fetch(file, scenes.back());
            return;
        }
        if (file.empty()) {
            if (RunRecording::Folder().empty()) return;
            file = BestReplay((std::filesystem::path(RunRecording::Folder()) / "replays").string(), scenes.back());
            if (file.empty()) return;  // no finished run of this map yet
        }
        if (std::string why = Refusal(file, scenes.back()); !why.empty()) {
            if (!g_loggedRefusal) engine::Log::Error("ghost: " + file + " " + why + "; no ghost in this run");
            g_loggedRefusal = true;
            return;
        }
        GameObject* go = GameObject::Create("Ghost");
        Ghost* g = go->AddComponent<Ghost>();
        g_current = g;
        g->Begin(file);
    };
    // Rounded to two decimals, so 1.236 is traced as 1.24; an explicit null stands for no ghost on
    // show.
    engine::Runner::AddTraceField("ghost.pos", []() -> std::optional<Json> {
        Ghost* g = Current();
        if (!g || !g->shown()) return Json(nullptr);
        const Vector3 p = g->shown()->pos;
        auto r = [](float v) { return std::round(static_cast<double>(v) * 100) / 100; };
        return Json::array({r(p.x), r(p.y), r(p.z)});
    });
    engine::Runner::AddTraceField("ghost.yaw", []() -> std::optional<Json> {
        Ghost* g = Current();
        if (!g || !g->shown()) return Json(nullptr);
        return Json(std::round(static_cast<double>(g->shown()->yaw) * 100) / 100);
    });
}

void Ghost::Fetch(const std::string& url, const std::string& mapScene) {
    engine::Log::Info("ghost: fetching " + url);
    // The ghost may be gone by the time the answer comes, so the callback holds a handle and
    // checks it.
    engine::Handle<Ghost> self(this);
    engine::Http::Get(url, {}, 20)->Then([self, url, mapScene](const engine::HttpRequest& req) {
        Ghost* me = self.get();
        if (!me) return;
        auto fail = [&](const std::string& why) {
            engine::Log::Error("ghost: " + url + " " + why + "; no ghost in this run");
            // OnDestroy then clears the current ghost, which lets a later run start try again.
            GameObject::Destroy(&me->gameObject());
        };
        if (req.IsError())
            return fail(req.error().empty() ? "answered HTTP " + std::to_string(req.status()) : req.error());
        namespace fs = std::filesystem;
        const fs::path dir = RunRecording::Folder().empty() ? fs::temp_directory_path() / "zelto-ghosts"
                                                            : fs::path(RunRecording::Folder()) / "ghosts";
        std::error_code ec;
        fs::create_directories(dir, ec);
        // Written under a temporary name and renamed when complete, so a partly written file never
        // bears the final name.
        const fs::path file = dir / FetchedName(url), part = file.string() + ".part";
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out << req.body();
            if (!out.flush()) return fail("could not be kept in " + dir.string());
        }
        fs::rename(part, file, ec);
        if (ec) return fail("could not be kept in " + dir.string() + ": " + ec.message());
        // Only the fetched file can tell which map it belongs to, so this check waits until now.
        if (std::string why = Refusal(file.string(), mapScene); !why.empty()) return fail(why);
        me->Begin(file.string());
    });
}

// The thread gets its own copies of the arguments and a share of the Load and never touches the
// ghost, which may therefore be destroyed while the child is still running.
void Ghost::Begin(const std::string& file) {
    load_ = std::make_shared<Load>();
    // Off the main thread: the map goes on loading and the run starts while the path is made.
    std::thread([load = load_,
                 argv = std::vector<std::string>{g_program, "--headless", "--replay", file, "--ghost-path"}] {
        std::string out, err;
        // Runs outside the lock, so LateUpdate never has to wait for the child.
        const bool ok = RunChild(argv, ChildLimits{}, out, err);
        std::lock_guard<std::mutex> lock(load->m);
        load->done = true;
        load->ok = ok;
        load->out = std::move(out);
        load->err = std::move(err);
    }).detach();
    engine::Log::Info("ghost: racing " + file);
}

// Body and canvas are children of the ghost, so moving its transform carries the body along and
// destroying it takes both.
void Ghost::Build() {
    GameObject* body = GameObject::Create("GhostBody", &transform());
    auto* mr = body->AddComponent<engine::MeshRenderer>();
    mr->shape = engine::PrimitiveShape::Capsule;
    mr->size = {0.8f, 2.0f, 0.8f};
    mr->color = {0.55f, 0.85f, 1.0f, 0.35f};
    mr->castShadows = false;
    body_ = body;
    // Screen-space plate, as the remote players' (the renderer draws no world-space panels).
    GameObject* canvasGo = GameObject::Create("GhostCanvas", &transform());
    canvasGo->AddComponent<engine::RectTransform>();
    // Below canvases of order 0, so the plate does not cover the ordinary interface.
    canvasGo->AddComponent<engine::Canvas>()->sortingOrder(-10);
    GameObject* plate = GameObject::Create("GhostPlate", &canvasGo->transform());
    auto* rt = plate->AddComponent<engine::RectTransform>();
    // Anchored to the bottom left corner, so the anchored position is simply a point on the
    // canvas. The pivot sets the plate's bottom centre on that point.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->pivot({0.5f, 0.0f});
    rt->anchoredPosition({-10000, -10000});
    rt->sizeDelta({90, 24});
    auto* bg = plate->AddComponent<engine::Image>();
    bg->color({0.1f, 0.3f, 0.45f, 0.55f});
    // Keeps the plate from taking presses meant for what lies behind it.
    bg->raycastTarget(false);
    GameObject* label = GameObject::Create("txtGhost", &plate->transform());
    auto* lr = label->AddComponent<engine::RectTransform>();
    lr->Stretch();
    auto* t = label->AddComponent<engine::Text>();
    t->text("GHOST");
    t->fontSize(15);
    t->alignment(engine::TextAnchor::MiddleCenter);
    t->color({0.85f, 0.95f, 1, 1});
    t->raycastTarget(false);
    plate_ = plate;
}

// Collects the thread's result once it is done, then poses the ghost anew each frame.
void Ghost::LateUpdate() {
    if (load_ && !failed_ && !loaded()) {
        std::lock_guard<std::mutex> lock(load_->m);
        if (load_->done) {
            std::string err = load_->err;
            // Output that does not parse counts as a failed run, with the parser's reason in the
            // log.
            if (load_->ok && !path_.Parse(load_->out, err)) load_->ok = false;
            if (!load_->ok) {
                failed_ = true;
                engine::Log::Error("ghost: its run could not be re-simulated (" + err + "); no ghost in this run");
            } else {
                Build();
            }
            // The text can run to megabytes and is not needed once parsed.
            load_->out.clear();
        }
    }
    // Cleared every frame, so switching the setting off hides the ghost at the next update.
    shown_.reset();
    if (loaded() && Shown()) shown_ = path_.At(TimeManager::hudTimeFloat);
    if (GameObject* b = body_.get()) b->SetActive(shown_.has_value());
    if (shown_) {
        transform().position(shown_->pos);
        transform().rotation(engine::Quaternion::Euler(0, shown_->yaw, 0));
    }
    // Comes after the move above, as it reads the ghost's new position.
    PlacePlate();
}

// Projects a point above the ghost's centre onto the screen, and hides the plate when there is no
// ghost, no camera or no screen area.
void Ghost::PlacePlate() {
    GameObject* plate = plate_.get();
    if (!plate) return;
    engine::Camera* cam = engine::Camera::main();
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    bool visible = shown_ && cam && w > 0 && h > 0;
    if (visible) {
        const engine::Transform& ct = cam->transform();
        const engine::Quaternion cr = ct.rotation();
        // For a unit quaternion the conjugate is the inverse, so this turns world directions into
        // camera space, with z pointing forward.
        const engine::Quaternion inv{-cr.x, -cr.y, -cr.z, cr.w};
        const Vector3 v = inv * (transform().position() + Vector3{0, kHeadHeight, 0} - ct.position());
        // Drops points behind or almost at the camera, where the division by z below would fail or
        // blow up, and those 80 units or more away.
        visible = v.z > 0.1f && v.magnitude() < 80;
        if (visible) {
            // With a 60 degree view f is about 1.732. A point 1 up and 10 ahead gives ny of 0.173,
            // which on a screen 1080 high is about 633 pixels from the bottom, or 317 canvas units
            // at a scale of 2.
            const float f = 1.0f / std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f);
            const float nx = v.x * f / (v.z * (w / h)), ny = v.y * f / v.z;
            auto* c = plate->transform().parent()
                          ? plate->transform().parent()->gameObject().GetComponent<engine::Canvas>()
                          : nullptr;
            const float k = c ? c->ScaleFactor() : 1.0f;
            if (auto* rt = plate->GetComponent<engine::RectTransform>())
                rt->anchoredPosition({(nx + 1.0f) * 0.5f * w / k, (ny + 1.0f) * 0.5f * h / k});
        }
    }
    plate->SetActive(visible);
}

void Ghost::OnDestroy() {
    // Only the current ghost clears the handle, so the end of an older one cannot drop its
    // successor.
    if (g_current.get() == this) g_current = {};
}

}  // namespace zelto::replay
