/*
 * Shows log lines in an on-screen panel. While the hook is subscribed, the log's sink queues lines
 * in Box() from whatever thread logs; Update takes them out on the main thread, and HandleLog puts
 * each one at the top of newtext and files it by type. SetActive changes the static DebugActive
 * and calls Restart, which switches the subscription and the panel together. SafeLog has its own
 * queue, which works without a subscription.
 */
#include "services/DebugHook.h"

#include <mutex>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "shared/TextUtils.h"

namespace zelto {
namespace {

// Lines reach the log's sink on any thread (socket threads log too), under the log's lock: they
// are only queued there and shown on the main thread.
struct Inbox {
    // Guards both queues; hold it for every access to them.
    std::mutex mu;
    std::deque<std::pair<DebugHook::LogType, std::string>> lines;
    std::deque<std::string> safe;
};
Inbox& Box() {
    // C++ makes the initialisation of a local static thread-safe, so the first use may come from
    // any thread.
    static Inbox box;
    return box;
}

template <class T>
void PushBounded(std::deque<T>& q, T v, size_t cap) {
    // Adds first and then drops from the old end: with a cap of 500, the 501st entry pushes out
    // the oldest. For the Inbox queues the caller must hold the lock.
    q.push_back(std::move(v));
    while (q.size() > cap) q.pop_front();
}

DebugHook::LogType FromLevel(engine::LogLevel l) {
    switch (l) {
        case engine::LogLevel::Warning: return DebugHook::LogType::Warning;
        case engine::LogLevel::Error: return DebugHook::LogType::Error;
        // Levels without a case of their own are shown as Log; Exception and Assert never come
        // from here.
        default: return DebugHook::LogType::Log;
    }
}

}  // namespace

const char* DebugHook::TypeName(LogType t) {
    switch (t) {
        case LogType::Log: return "Log";
        case LogType::Warning: return "Warning";
        case LogType::Error: return "Error";
        case LogType::Exception: return "Exception";
        case LogType::Assert: return "Assert";
    }
    return "Log";
}

void DebugHook::Awake() {
    if (auto* other = i.get(); other && other != this) {
        engine::GameObject::Destroy(&gameObject());
        return;
    }
    i = engine::Handle<DebugHook>(this);
    if (!gameObject().transform().parent()) engine::GameObject::DontDestroyOnLoad(&gameObject());
}

void DebugHook::OnEnable() {
    // A duplicate waiting for its destruction is not the one in i, so it neither subscribes nor
    // opens a panel.
    if (i.get() == this && DebugActive) Restart();
}

void DebugHook::OnDisable() {
    Unsubscribe();
    ShowPanel(false);
}

void DebugHook::OnDestroy() {
    Unsubscribe();
    // The panel is a separate canvas kept across scene loads, not a child of this object, so it
    // has to be destroyed explicitly.
    if (auto* p = panel_.get()) engine::GameObject::Destroy(p);
    if (i.get() == this) i.reset();
}

void DebugHook::SetActive(bool on) {
    // Set before Restart, which reads it. Without a hook the choice is kept and applied by
    // OnEnable later. The log line below comes last, so "log panel on" already passes through the
    // new sink.
    DebugActive = on;
    if (auto* h = i.get()) h->Restart();
    engine::Log::Info(on ? "log panel on" : "log panel off");
}

void DebugHook::Restart() {
    if (DebugActive) {
        Subscribe();
        ShowPanel(true);
    } else {
        Unsubscribe();
        ShowPanel(false);
    }
}

void DebugHook::Subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    // The sink captures nothing and touches only Box(), so it does not depend on this hook's
    // lifetime. It must not log, because it runs under the log's lock.
    engine::Log::SetSink([](const engine::LogEntry& e) {
        auto& box = Box();
        std::lock_guard lock(box.mu);
        PushBounded(box.lines, {FromLevel(e.level), e.text}, kQueueEntries);
    });
}

void DebugHook::Unsubscribe() {
    // A duplicate that never subscribed stops here and leaves the first hook's sink in place.
    if (!subscribed_) return;
    subscribed_ = false;
    engine::Log::SetSink({});
}

void DebugHook::SafeLog(const std::string& text) {
    auto& box = Box();
    std::lock_guard lock(box.mu);
    PushBounded(box.safe, text, kQueueEntries);
}

void DebugHook::Update() {
    std::deque<std::pair<LogType, std::string>> lines;
    std::string safe;
    bool haveSafe = false;
    {
        auto& box = Box();
        std::lock_guard lock(box.mu);
        // Swapping keeps the lock short. The lines are handled after it is released, because a log
        // line written meanwhile would come back through the sink and lock box.mu again on the
        // same thread.
        lines.swap(box.lines);
        if (!box.safe.empty()) {
            safe = std::move(box.safe.front());
            box.safe.pop_front();
            haveSafe = true;
        }
    }
    for (auto& [type, text] : lines) HandleLog(type, text);
    if (haveSafe) HandleLog(LogType::Log, safe);
}

void DebugHook::HandleLog(LogType type, const std::string& message) {
    // Newest first; cutting the old end keeps the panel's text bounded.
    std::string added = std::string(TypeName(type)) + " " + message + " \n";
    // With "Log hi \n" already shown, a warning "low" gives "Warning low \nLog hi \n".
    newtext = CutToCharacters(added + newtext, kPanelCharacters);
    if (auto* t = txtDebug.get()) t->text(newtext);
    // The enum value is the index into lists, so a new type needs a larger array. Lines still
    // queued when the panel is switched off reach newtext but not the lists.
    if (DebugActive) PushBounded(lists[static_cast<int>(type)], message, kListEntries);
}

std::string DebugHook::txtInfoText() const {
    auto* t = txtInfo.get();
    return t ? t->text() : std::string();
}

void DebugHook::txtInfoText(const std::string& text) {
    if (auto* t = txtInfo.get()) t->text(text);
}

void DebugHook::ShowPanel(bool on) {
    // The canvas is built at the first showing and afterwards only hidden, so the label handles
    // stay usable.
    auto* panel = panel_.get();
    if (!on) {
        if (panel) panel->SetActive(false);
        return;
    }
    if (!panel) {
        panel = engine::UI::CreateCanvas("DebugHookCanvas", 900);
        engine::GameObject::DontDestroyOnLoad(panel);
        engine::RectOf(*panel).Stretch();
        panel->GetComponent<engine::Canvas>()->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
        auto* box = engine::UI::CreateAnchored("DebugPanel", &panel->transform(), {0, 1}, {24, -24}, {1150, 760});
        auto* bg = box->AddComponent<engine::Image>();
        bg->color({0, 0, 0, 0.72f});
        bg->raycastTarget(false);  // the menu under it stays clickable
        box->AddComponent<engine::RectMask2D>();
        auto* info = engine::UI::CreateLabel("txtInfo", &box->transform(), {0, 1}, {14, -10}, {1120, 34}, "", 24,
                                             engine::TextAnchor::UpperLeft, {1, 0.85f, 0.4f, 1});
        info->raycastTarget(false);
        auto* text = engine::UI::CreateLabel("txtDebug", &box->transform(), {0, 1}, {14, -50}, {1120, 700}, newtext, 20,
                                             engine::TextAnchor::UpperLeft);
        // Log text is shown literally, so markup inside a message does not change the panel.
        text->richText(false);
        text->raycastTarget(false);
        txtDebug = engine::Handle<engine::Text>(text);
        txtInfo = engine::Handle<engine::Text>(info);
        panel_ = engine::Handle<engine::GameObject>(panel);
    }
    panel->SetActive(true);
    if (auto* t = txtDebug.get()) t->text(newtext);
}

void DebugHook::ResetForTests() {
    // The sink is removed before the queues are emptied, so no later log line refills them.
    if (auto* h = i.get()) h->Unsubscribe();
    i.reset();
    DebugActive = false;
    auto& box = Box();
    std::lock_guard lock(box.mu);
    box.lines.clear();
    box.safe.clear();
}

}  // namespace zelto
