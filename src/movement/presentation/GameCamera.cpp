/*
 * Turns one blur component on and off as panels open and close. Changes arrive by two routes,
 * events subscribed in OnEnable and a per-frame check of watched objects in LateUpdate, and both
 * end in OnShown or OnHidden. Open panels are not counted: the latest change decides, so hiding
 * one panel clears the blur even while another is open. A source added while the component is
 * enabled is picked up at its next OnEnable.
 */
#include "movement/presentation/GameCamera.h"

#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace zelto {

namespace {
// A function-local static is built on first use, so panels may register during static
// initialisation.
std::vector<std::pair<engine::Event<>*, engine::Event<>*>>& Sources() {
    static std::vector<std::pair<engine::Event<>*, engine::Event<>*>> s;
    return s;
}
}  // namespace

void GameCamera::AddSource(engine::Event<>& shown, engine::Event<>& hidden) {
    // A repeated pair would subscribe every camera to it twice.
    for (auto& [s, h] : Sources())
        if (s == &shown && h == &hidden) return;
    Sources().emplace_back(&shown, &hidden);
}

// Live subscriptions keep their own event pointers, so OnDisable can still remove them after this.
void GameCamera::ClearSources() { Sources().clear(); }

void GameCamera::Awake() {
    if (!blur) {
        engine::GameObject* canvas = engine::UI::CreateCanvas("GameCameraBlur", blurSortingOrder, &transform());
        if (auto* rt = canvas->GetComponent<engine::RectTransform>()) rt->Stretch();
        engine::GameObject* bg = engine::UI::CreateWidget("Blur", &canvas->transform());
        bg->GetComponent<engine::RectTransform>()->Stretch();
        auto* img = bg->AddComponent<engine::Image>();
        img->color({0.03f, 0.04f, 0.07f, 0.55f});
        img->raycastTarget(false);
        blur = img;
    }
    SetBlur(false);
}

bool GameCamera::blurOn() const {
    const engine::Component* b = blur.get();
    return b && b->enabled();
}

void GameCamera::SetBlur(bool on) {
    if (auto* b = blur.get()) b->enabled(on);
}

void GameCamera::OnShown() { SetBlur(true); }
void GameCamera::OnHidden() { SetBlur(false); }

void GameCamera::OnEnable() {
    for (auto& [shown, hidden] : Sources())
        subs_.push_back({shown, hidden, shown->Add([this] { OnShown(); }), hidden->Add([this] { OnHidden(); })});
    // Each panel restarts as hidden, so one that is already open counts as newly shown at the next
    // LateUpdate.
    watched_.clear();
    for (const auto& p : panelPaths) watched_.push_back({p, {}, false});
    nextLookup_ = 0.0f;
    SetBlur(false);
}

void GameCamera::OnDisable() {
    for (auto& s : subs_) {
        s.shown->Remove(s.shownId);
        s.hidden->Remove(s.hiddenId);
    }
    subs_.clear();
    SetBlur(false);
}

void GameCamera::LateUpdate() {
    // Panels a scene lacks (or builds later) are looked for again at most once a second.
    const float now = engine::Time::unscaledTime();
    // One timer serves all missing panels: a search at 5.0 s allows the next at 6.0 s. Unscaled
    // time keeps it running while the game is paused.
    const bool retry = now >= nextLookup_;
    if (retry) nextLookup_ = now + 1.0f;
    for (auto& w : watched_) {
        if (!w.go) {
            if (w.visible) {
                w.visible = false;  // a shown panel that went away is hidden
                OnHidden();
            }
            if (!retry) continue;
            engine::GameObject* go = engine::GameObject::Find(w.path);
            if (!go)
                for (auto* o : engine::GameObject::FindAll(true))
                    if (o->name == w.path) {
                        go = o;
                        break;
                    }
            if (!go) continue;
            w.go = go;
        }
        const bool visible = w.go->activeInHierarchy();
        // Acting on changes alone keeps a closed watched panel from clearing, every frame, a blur
        // that an event switched on.
        if (visible == w.visible) continue;
        w.visible = visible;
        if (visible) OnShown();
        else OnHidden();
    }
}

}  // namespace zelto
