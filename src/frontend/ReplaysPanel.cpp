/*
 * Lists the recorded runs in a popup and lets the player watch, share or delete each one. Open and
 * Remove both go through Refill, which reads the folder again into entries_ and rebuilds the rows
 * from it, so the list follows the disk. The row buttons hand the file's path to Watch, Share or
 * Delete. Deleting a map's best run parks the path in pending_ until ConfirmDelete or CancelDelete
 * empties it. BuildReplaysPopup creates the widgets and fills in the panel's handles; the methods
 * skip a handle that is unset.
 */
#include "frontend/ReplaysPanel.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "frontend/LanguageSystem.h"
#include "frontend/MainMenuStyle.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/services/Services.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UI.h"
#include "replay/RunRecording.h"

namespace zelto {
namespace fs = std::filesystem;
using engine::Log;
using engine::Settings;
using engine::UI;
using engine::Vector2;
using namespace menu;

namespace {
constexpr Vector2 kPopupSize{1300, 760};
// The width follows from the popup: 1300, less 40 around the view and 10 of padding on either side
// of the column, leaves 1240. The columns and buttons in Refill are placed by hand within it.
constexpr Vector2 kRowSize{1240, 60};

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}
}  // namespace

std::string ReadableMapName(const std::string& room, const std::string& scene) {
    const size_t dash = room.find('-');
    // A dash at the very end leaves no name after it, so such a room falls through to the scene
    // name.
    if (dash != std::string::npos && dash + 1 < room.size()) {
        std::string rest = room.substr(dash + 1);
        ReplaceAll(rest, "-", " ");
        return rest;
    }
    // Only "game" followed by a capital counts as the prefix: "gameHighline" gives "Highline",
    // while "gameplay" and plain "game" stay whole. The cast is needed because isupper is
    // undefined for negative char values.
    if (scene.size() > 4 && scene.compare(0, 4, "game") == 0 && std::isupper(static_cast<unsigned char>(scene[4])))
        return scene.substr(4);
    return scene;
}

ReplayRowText DescribeReplay(const replay::ReplayEntry& e) {
    ReplayRowText r;
    r.map = ReadableMapName(e.room, e.map);
    // Sixteen characters reach as far as the minutes: "2024-01-02 10:00:30" becomes "2024-01-02
    // 10:00". A shorter date is shown as it is.
    r.date = e.date.size() >= 16 ? e.date.substr(0, 16) : e.date;
    // An unreadable entry leaves here with only map, date and result set; its time is not used and
    // stays "".
    if (!e.readable) {
        r.result = Tr("txtReplayUnreadable", "UNREADABLE");
        return r;
    }
    // Whole minutes, then the remaining seconds padded to two digits before the point: 98.5 gives
    // 1 and 38.5, shown as "1:38.50", and 65.25 gives "1:05.25".
    const int whole = static_cast<int>(e.time / 60);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%05.2f", whole, e.time - whole * 60.0);
    r.time = buf;
    r.result = e.finished ? Tr("txtReplayFinished", "FINISHED") : Tr("txtReplayFell", "FELL");
    return r;
}

// Returns a reference to one shared function object, so assigning to the result replaces the
// starter for every panel.
ReplaysPanel::Spawner& ReplaysPanel::spawner() {
    // Headless runs and tests turn system.openExternal off: nothing is started then.
    static Spawner s = [](const std::string& program, const std::vector<std::string>& args, std::string& error) {
        if (!Settings::GetBool("system.openExternal", true)) {
            Log::Info("replays: not started (system.openExternal is off)");
            // Reports success, so that Watch does not log an error for a start that was switched
            // off on purpose.
            return true;
        }
        return engine::SpawnDetached(program, args, error);
    };
    return s;
}

std::string ReplaysPanel::Folder() const {
    if (!folder.empty()) return folder;
    return (fs::path(replay::RunRecording::Folder()) / "replays").string();
}

void ReplaysPanel::Open() {
    Refill();
    if (auto* p = popup.get()) p->SetActive(true);
}

// Works in three steps: read the folder, retire the old rows, build one row per entry. entries_ is
// refreshed even when there is no content widget, so Delete can still look paths up.
void ReplaysPanel::Refill() {
    entries_ = replay::ListReplays(Folder());
    engine::GameObject* c = content.get();
    if (!c) return;
    // Destroying waits for the frame's end: the old rows lose their names at once.
    const std::vector<engine::Transform*> old = c->transform().children();
    for (engine::Transform* t : old) {
        t->gameObject().name.clear();
        t->gameObject().SetActive(false);
        engine::GameObject::Destroy(&t->gameObject());
    }
    if (auto* e = empty.get()) e->SetActive(entries_.empty());
    for (const replay::ReplayEntry& e : entries_) {
        const ReplayRowText txt = DescribeReplay(e);
        auto* row = UI::CreateAnchored("replay " + e.file, &c->transform(), {0.5f, 1}, {0, 0}, kRowSize);
        // The map's best run gets a darker gold background instead of the usual colour. The image
        // takes no pointer hits, as it is only decoration.
        UI::AddImage(row, e.best ? engine::Color{0.2f, 0.17f, 0.08f, 1} : kNav)->raycastTarget(false);
        auto* rt = &row->transform();
        auto label = [&](const char* name, float x, float w, const std::string& s, engine::Color col) {
            UI::CreateLabel(name, rt, {0, 0.5f}, {x, 0}, {w, 56}, s, 24, engine::TextAnchor::MiddleLeft, col);
        };
        label("txtReplayRowMap", 20, 250, "<b>" + txt.map + "</b>", {1, 1, 1, 1});
        label("txtReplayRowDate", 280, 220, txt.date, kMuted);
        label("txtReplayRowTime", 510, 120, txt.time, {1, 1, 1, 1});
        label("txtReplayRowResult", 640, 160, txt.result,
              !e.readable ? engine::Color{0.9f, 0.35f, 0.35f, 1} : e.finished ? kGreen : kMuted);
        if (e.best) label("txtReplayRowBest", 810, 80, Tr("txtReplayBest", "BEST"), kGold);
        // The button callbacks outlive this loop, and the next Refill replaces entries_. They
        // therefore hold their own copy of the path and a handle that yields null once the panel
        // is gone, not references to `e` or `this`.
        engine::Handle<ReplaysPanel> self(this);
        const std::string path = e.path;
        auto button = [&](const char* key, const std::string& caption, float x, engine::Color col,
                          const char* handler, void (ReplaysPanel::*fn)(const std::string&)) {
            Button(rt, std::string("btnReplay") + key + " " + e.file, std::string("txtReplay") + key, caption,
                   {0, 0.5f}, {x, 0}, {110, 48}, col, handler, [self, path, fn] {
                       if (auto* p = self.get()) (p->*fn)(path);
                   }, 20);
        };
        // An unreadable file can only be deleted. The buttons are 110 wide and step by 115, which
        // leaves 5 between them; 1130 + 110 = 1240 is the full row width, so another button means
        // moving these.
        if (e.readable) {
            button("Watch", Tr("txtReplayWatch", "WATCH"), 900, kAccent, "OnReplayWatch", &ReplaysPanel::Watch);
            button("Share", Tr("txtReplayShare", "SHARE"), 1015, kGreen, "OnReplayShare", &ReplaysPanel::Share);
        }
        button("Delete", Tr("txtReplayDelete", "DELETE"), 1130, {0.55f, 0.18f, 0.2f, 1}, "OnReplayDelete",
               &ReplaysPanel::Delete);
    }
    // The rows were all created at {0, 0}; the layout group gives them their places in the column
    // now.
    if (auto* lg = c->GetComponent<engine::LayoutGroup>()) lg->Apply();
}

// The viewer is this same executable, started again with "--replay" and the path. /proc/self/exe
// is Linux's link to the running binary; if it cannot be resolved, the link itself is used as the
// program.
void ReplaysPanel::Watch(const std::string& path) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const std::string program = ec ? std::string("/proc/self/exe") : self.string();
    Log::Info("replays: watch " + path);
    std::string error;
    if (!spawner()(program, {"--replay", path}, error)) Log::Error("replays: the viewer did not start: " + error);
}

void ReplaysPanel::Share(const std::string& path) {
    engine::ShareRequest r;
    r.filePath = path;
    r.subject = "Zelto replay";
    r.mimeType = "application/octet-stream";
    engine::Services::Share().Share(r);
}

// Acts only on a path that is in the current list; an unknown one is ignored. `found` points into
// entries_ and is valid only until the next Refill, so the best-run branch builds its question
// without calling Remove.
void ReplaysPanel::Delete(const std::string& path) {
    const replay::ReplayEntry* found = nullptr;
    for (const auto& e : entries_)
        if (e.path == path) found = &e;
    if (!found) return;
    if (!found->best) {
        Remove(path);
        return;
    }
    // Remembered for ConfirmDelete, as the answer arrives in a later callback. Nothing is deleted
    // yet.
    pending_ = path;
    std::string q = Tr("txtReplayDeleteBest", "This is your best run on {map}. Delete it?");
    ReplaceAll(q, "{map}", ReadableMapName(found->room, found->map));
    if (auto* t = confirmText.get()) t->text(q);
    if (auto* g = confirm.get()) g->SetActive(true);
}

void ReplaysPanel::ConfirmDelete() {
    if (auto* g = confirm.get()) g->SetActive(false);
    // Remove receives a reference to pending_ itself, so pending_ may be cleared only after it
    // returns. With nothing pending, confirming just closes the question.
    if (!pending_.empty()) Remove(pending_);
    pending_.clear();
}

void ReplaysPanel::CancelDelete() {
    // Forgetting the path makes a later ConfirmDelete harmless to the file that was kept.
    pending_.clear();
    if (auto* g = confirm.get()) g->SetActive(false);
}

void ReplaysPanel::Remove(const std::string& path) {
    std::error_code ec;
    // fs::remove returns false both on an error and when the file was already gone. Only the first
    // sets `ec`, so the second is logged without a reason.
    if (fs::remove(path, ec))
        Log::Info("replays: deleted " + path);
    else
        Log::Error("replays: could not delete " + path + (ec ? ": " + ec.message() : std::string()));
    // Done after a failure too, so the rows show what the folder really holds.
    Refill();
}

engine::GameObject* BuildReplaysPopup(engine::Transform* root) {
    auto* pop = Popup(root, "pnlReplays", "REPLAYS", kPopupSize, "OnReplaysClose", {});
    pop->tag = "menupop";
    auto* panel = pop->AddComponent<ReplaysPanel>();
    panel->popup = pop;
    ReplaysPanel::i = panel;  // the popup starts hidden, so its Awake waits for the first open
    engine::Handle<engine::GameObject> popH(pop);
    // The bar and the close button are found by the names derived from "pnlReplays", so these
    // strings must change together with the name given to Popup. The listener is added afterwards
    // because it needs the popup that Popup returns.
    pop->transform().Find("pnlReplaysBar")->Find("btnpnlReplaysClose")->gameObject().GetComponent<engine::Button>()->AddListener(
        [popH] {
            if (auto* g = popH.get()) g->SetActive(false);
        });
    // The list: a scrolling column under the title bar.
    auto* view = UI::CreateWidget("pnlReplaysView", &pop->transform());
    auto& vr = engine::RectOf(*view);
    // With stretched anchors the size is relative to the popup: 1300 - 40 = 1260 wide and 760 -
    // 112 = 648 high. The shift of -36 is half of the 72 left for the title bar.
    vr.SetAnchors({0, 0}, {1, 1});
    vr.sizeDelta({-40, -72 - 40});
    vr.anchoredPosition({0, -36});
    UI::AddImage(view, {0, 0, 0, 0.25f});
    view->AddComponent<engine::RectMask2D>();
    auto* content = UI::CreateWidget("pnlReplaysContent", &view->transform());
    auto& cr = engine::RectOf(*content);
    // Pinned to the view's top edge with the pivot there too, so the column grows downwards as the
    // layout group resizes it to its rows.
    cr.SetAnchors({0, 1}, {1, 1});
    cr.pivot({0.5f, 1});
    cr.sizeDelta({0, 0});
    auto* lg = content->AddComponent<engine::LayoutGroup>();
    lg->kind(engine::LayoutGroup::Kind::Vertical);
    lg->spacing(8);
    lg->padding({10, 10, 10, 10});
    lg->childAlignment(engine::TextAnchor::UpperCenter);
    lg->resizeToContent(true);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content(&cr);
    scroll->viewport(&vr);
    scroll->horizontal(false);
    scroll->scrollSensitivity(60);
    panel->content = content;
    auto* empty = UI::CreateLabel("txtReplaysEmpty", &pop->transform(), {0.5f, 0.5f}, {0, 0}, {900, 60},
                                  "No replays yet — play a map", 30, engine::TextAnchor::MiddleCenter, kMuted);
    panel->empty = &empty->gameObject();

    // Deleting a map's best asks first.
    auto* confirm = Popup(root, "pnlReplayDelete", "DELETE REPLAY?", {700, 320}, "OnReplayDeleteCancel", {});
    panel->confirm = confirm;
    engine::Handle<ReplaysPanel> ph(panel);
    // Closing the question by its title bar counts as KEEP: it goes through CancelDelete, so the
    // pending path is dropped as well.
    confirm->transform().Find("pnlReplayDeleteBar")->Find("btnpnlReplayDeleteClose")->gameObject().GetComponent<engine::Button>()->AddListener(
        [ph] {
            if (auto* p = ph.get()) p->CancelDelete();
        });
    panel->confirmText = UI::CreateLabel("txtReplayDeleteQuestion", &confirm->transform(), {0.5f, 0.5f}, {0, 30},
                                         {640, 100}, "", 26);
    Button(&confirm->transform(), "btnReplayDeleteYes", "txtReplayDeleteYes", "DELETE", {0.5f, 0.5f}, {-130, -80},
           {220, 64}, {0.6f, 0.18f, 0.2f, 1}, "OnReplayDeleteConfirm", [ph] {
               if (auto* p = ph.get()) p->ConfirmDelete();
           });
    Button(&confirm->transform(), "btnReplayDeleteNo", "txtReplayDeleteNo", "KEEP", {0.5f, 0.5f}, {130, -80},
           {220, 64}, kGreen, "OnReplayDeleteCancel", [ph] {
               if (auto* p = ph.get()) p->CancelDelete();
           });
    return pop;
}

}  // namespace zelto
