#include "frontend/MainMenuFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frontend/MainMenuStyle.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UI.h"

namespace zelto {

using engine::KeyCode;
using engine::UI;

namespace {

struct Candidate {
    engine::GameObject* go;
    engine::Rect rect;
    engine::Rect clip;
    bool clipped;
};

// The buttons the ring may visit: those of the topmost popup while one is open (a canvas at the
// popups' layer or above), else every button the pointer could reach (not under another panel).
// With `only`, the reach is checked for that button alone (the per-frame redraw of the ring).
std::vector<Candidate> Buttons(const engine::GameObject* only = nullptr) {
    std::vector<Candidate> out;
    std::vector<int> order;
    int top = std::numeric_limits<int>::min();
    for (const auto& it : UI::DrawList()) {
        auto* b = dynamic_cast<engine::Button*>(it.widget);
        if (!b || !b->IsInteractable() || !it.interactable || it.worldSpace) continue;
        if (it.rect.width < 4 || it.rect.height < 4) continue;
        const engine::Vector2 c = it.rect.center();
        // A list entry scrolled out of its window stays reachable: the ring scrolls it in.
        const bool inView = !it.clipped || (c.y >= it.clip.y && c.y <= it.clip.yMax());
        if (inView && (!only || only == it.object) && UI::Raycast(c).target != it.object) continue;
        out.push_back({it.object, it.rect, it.clip, it.clipped});
        order.push_back(it.canvas ? it.canvas->sortingOrder() : 0);
        top = std::max(top, order.back());
    }
    if (top < menu::kPopupLayer) return out;
    std::vector<Candidate> popup;
    for (size_t k = 0; k < out.size(); ++k)
        if (order[k] == top) popup.push_back(out[k]);
    return popup;
}

const Candidate* Find(const std::vector<Candidate>& all, const engine::GameObject* go) {
    for (const auto& c : all)
        if (c.go == go) return &c;
    return nullptr;
}

// A focused button below or above its scroll view's window: scroll it in.
void ScrollIntoView(const Candidate& c) {
    if (!c.clipped) return;
    engine::ScrollRect* sr = nullptr;
    for (auto* t = c.go->transform().parent(); t && !sr; t = t->parent())
        sr = t->gameObject().GetComponent<engine::ScrollRect>();
    if (!sr) return;
    const float margin = 12;
    if (c.rect.y < c.clip.y) sr->ScrollBy({0, c.clip.y - c.rect.y + margin});
    else if (c.rect.yMax() > c.clip.yMax()) sr->ScrollBy({0, -(c.rect.yMax() - c.clip.yMax() + margin)});
}

}  // namespace

void MainMenuFocus::Awake() { i = this; }

bool MainMenuFocus::Move(engine::Vector2 dir) {
    auto all = Buttons();
    if (all.empty()) return false;
    const Candidate* cur = Find(all, focused.get());
    const Candidate* best = nullptr;
    if (!cur) {
        // First press: the top-left button of the topmost panel shown.
        float bestScore = std::numeric_limits<float>::max();
        for (const auto& c : all) {
            float score = c.rect.center().x - 2 * c.rect.center().y;
            if (c.go->name.rfind("btnMode", 0) == 0 || c.go->name.rfind("map ", 0) == 0) score -= 1e5f;
            if (score < bestScore) bestScore = score, best = &c;
        }
    } else {
        float bestScore = std::numeric_limits<float>::max();
        engine::Vector2 from = cur->rect.center();
        for (const auto& c : all) {
            if (&c == cur) continue;
            engine::Vector2 d{c.rect.center().x - from.x, c.rect.center().y - from.y};
            float along = d.x * dir.x + d.y * dir.y;
            if (along <= 1) continue;
            float across = std::fabs(d.x * dir.y - d.y * dir.x);
            float score = along + 2.5f * across;
            if (score < bestScore) bestScore = score, best = &c;
        }
    }
    if (!best) return false;
    focused = best->go;
    ScrollIntoView(*best);
    ShowRing();
    return true;
}

bool MainMenuFocus::Confirm() {
    // A hidden ring marks nothing the player can see: Enter must not click it.
    if (!RingShown()) return false;
    auto* go = focused.get();
    if (!go || !go->activeInHierarchy() || !UI::CanClick(*go)) return false;
    return UI::ClickObject(*go);
}

bool MainMenuFocus::RingShown() const {
    auto* r = ring_.get();
    return r && r->activeSelf();
}

void MainMenuFocus::ShowRing() {
    if (!ring_) {
        auto* canvas = UI::CreateCanvas("MenuFocusRing", 60);
        engine::RectOf(*canvas).Stretch();
        auto* r = UI::CreateWidget("imgFocusRing", &canvas->transform());
        engine::RectOf(*r).Stretch();  // the bars are placed from the screen's corner
        for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
            auto* bar = UI::CreateWidget(std::string("imgFocus") + side, &r->transform());
            UI::AddImage(bar, {1, 0.62f, 0.2f, 1})->raycastTarget(false);
        }
        ring_ = r;
    }
    auto* r = ring_.get();
    auto* go = focused.get();
    auto all = Buttons(go);
    const Candidate* c = Find(all, go);
    if (!r || !c) {
        if (r) r->SetActive(false);
        return;
    }
    r->SetActive(true);
    float k = 1;
    if (auto* cv = r->GetComponentInParent<engine::Canvas>()) k = cv->ScaleFactor();
    const float t = 4, x = c->rect.x / k, y = c->rect.y / k, w = c->rect.width / k, h = c->rect.height / k;
    engine::Rect bars[4] = {
        {x - t, y + h, w + 2 * t, t}, {x - t, y - t, w + 2 * t, t}, {x - t, y, t, h}, {x + w, y, t, h}};
    for (int b = 0; b < 4; ++b) {
        auto& rt = engine::RectOf(r->transform().GetChild(b)->gameObject());
        rt.SetAnchors({0, 0}, {0, 0});
        rt.pivot({0, 0});
        rt.anchoredPosition({bars[b].x, bars[b].y});
        rt.sizeDelta({bars[b].width, bars[b].height});
    }
}

void MainMenuFocus::Update() {
    using engine::Input;
    engine::Vector2 dir{0, 0};
    if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::W)) dir = {0, 1};
    else if (Input::GetKeyDown(KeyCode::DownArrow) || Input::GetKeyDown(KeyCode::S)) dir = {0, -1};
    else if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::A)) dir = {-1, 0};
    else if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::D)) dir = {1, 0};
    if (dir.x != 0 || dir.y != 0) {
        Move(dir);
        return;
    }
    auto* r = ring_.get();
    // A click or a touch belongs to the pointer: it hides the ring and drops the focus, so the
    // ringed button is never clicked with it.
    bool pointer = Input::GetKeyDown(KeyCode::Mouse0) || Input::GetKeyDown(KeyCode::Mouse1);
    for (const auto& t : Input::touches()) pointer = pointer || t.phase == engine::TouchPhase::Began;
    if (pointer) {
        focused = {};
        if (r) r->SetActive(false);
        return;
    }
    // Only Enter and the controller's A confirm (never the "Jump" button nor the mouse).
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::JoystickButton0)) {
        Confirm();
        return;
    }
    if (!r) return;
    engine::Vector2 md = Input::mouseDelta();
    if (md.x != 0 || md.y != 0) r->SetActive(false);
    else if (r->activeSelf()) ShowRing();  // follows a scrolling list, hides under a new popup
}

}  // namespace zelto
