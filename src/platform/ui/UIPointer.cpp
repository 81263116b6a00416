// Draw order, hit testing and pointer dispatch.
#include <algorithm>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIInternal.h"

namespace engine {

// How far, in pointer position units, a press must travel from its start before an object other
// than the pressed one may take it over as a drag. A distance of exactly this value counts.
float UI::dragThreshold = 10.0f;

namespace {

// What a branch of the tree inherits from above. It is passed by value, so a group or mask affects
// its own subtree and never its siblings. The clip rectangle has meaning only while clipped is
// true.
struct Walk {
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
};

// One canvas walked and sorted as a unit. The start state keeps the alpha, flags and clip that
// applied where an override-sorting canvas was cut out of its parent's walk.
struct Layer {
    const Canvas* canvas;
    GameObject* root;
    Walk start;
};

Walk ApplyGroups(const GameObject& go, Walk w) {
    for (auto* g : go.GetComponents<CanvasGroup>()) {
        if (!g->isActiveAndEnabled()) continue;
        if (g->ignoreParentGroups()) {
            w.alpha = 1;
            w.interactable = w.blocks = true;
        }
        w.alpha *= g->alpha();
        w.interactable = w.interactable && g->interactable();
        w.blocks = w.blocks && g->blocksRaycasts();
    }
    return w;
}

struct Context {
    std::set<const GameObject*> viewports;  // scroll viewports and masks: their rectangles clip their children
    std::vector<Layer> layers;
    // Must point at the list of the layer being walked before WalkTree is called.
    std::vector<UI::DrawItem>* out = nullptr;
};

// Depth first, an object's own items before its children's, so that later items lie on top. Hit
// testing relies on this by reading the list backwards.
void WalkTree(GameObject& go, const Canvas* layerCanvas, Walk w, bool isLayerRoot, Context& cx) {
    if (!go.activeInHierarchy() || go.destroyed()) return;
    if (!isLayerRoot) {
        if (auto* c = go.GetComponent<Canvas>()) {
            if (!c->enabled()) return;
            if (c->overrideSorting()) {
                // Queued with the state from before this object's own groups, because the later
                // walk from here as a layer root applies them itself; doing it here too would
                // count their alpha twice. The root flag then keeps the object from being queued
                // again.
                cx.layers.push_back({c, &go, w});
                return;
            }
        }
    }
    w = ApplyGroups(go, w);
    bool worldSpace = layerCanvas->rootCanvas()->renderMode() == Canvas::RenderMode::WorldSpace;
    for (auto& comp : go.components()) {
        Component* c = comp.get();
        if (c->destroyed() || !c->enabled()) continue;
        // Each matching component gives its own item, so an object with both a graphic and a
        // selectable appears twice with the same rectangle.
        if (!dynamic_cast<Graphic*>(c) && !dynamic_cast<Selectable*>(c)) continue;
        auto* rt = go.GetComponent<RectTransform>();
        if (!rt) continue;
        UI::DrawItem d;
        d.widget = c;
        d.object = &go;
        d.canvas = layerCanvas;
        d.rect = worldSpace ? rt->GetCanvasRect() : rt->GetWorldRect();
        d.clip = w.clip;
        d.clipped = w.clipped;
        d.alpha = w.alpha;
        d.interactable = w.interactable;
        d.blocksRaycasts = w.blocks;
        d.worldSpace = worldSpace;
        cx.out->push_back(d);
    }
    // Narrowed only after the object's own items are pushed: a mask cuts its children, not its own
    // graphic. Nested masks leave the overlap of their rectangles.
    if (cx.viewports.count(&go))
        if (auto* rt = go.GetComponent<RectTransform>()) {
            Rect r = worldSpace ? rt->GetCanvasRect() : rt->GetWorldRect();
            w.clip = w.clipped ? w.clip.Intersect(r) : r;
            w.clipped = true;
        }
    for (Transform* ch : go.transform().children()) WalkTree(ch->gameObject(), layerCanvas, w, false, cx);
}

// The viewports must be gathered before the first walk, since WalkTree looks them up as it
// descends.
std::vector<UI::DrawItem> BuildDrawList() {
    Context cx;
    for (ScrollRect* sr : GameObject::FindObjectsOfType<ScrollRect>(false))
        if (RectTransform* v = sr->viewport()) cx.viewports.insert(&v->gameObject());
    for (RectMask2D* m : GameObject::FindObjectsOfType<RectMask2D>(false))
        if (m->enabled()) cx.viewports.insert(&m->gameObject());
    for (Canvas* c : GameObject::FindObjectsOfType<Canvas>(false))
        if (c->isRootCanvas() && c->IsVisible()) cx.layers.push_back({c, &c->gameObject(), {}});
    // Layers found while walking (override-sorting canvases) are walked too.
    std::vector<std::pair<Layer, std::vector<UI::DrawItem>>> walked;
    // Goes by index and copies the layer, because WalkTree may append to this vector and move its
    // elements.
    for (size_t i = 0; i < cx.layers.size(); ++i) {
        Layer l = cx.layers[i];
        std::vector<UI::DrawItem> items;
        cx.out = &items;
        WalkTree(*l.root, l.canvas, l.start, true, cx);
        walked.emplace_back(l, std::move(items));
    }
    // Lower sorting orders come first and so lie underneath: 5, 0 and -10 become -10, 0, 5. Equal
    // orders fall back to creation order.
    std::stable_sort(walked.begin(), walked.end(), [](auto& a, auto& b) {
        const Canvas* x = a.first.canvas;
        const Canvas* y = b.first.canvas;
        if (x->sortingOrder() != y->sortingOrder()) return x->sortingOrder() < y->sortingOrder();
        return x->creationOrder() < y->creationOrder();
    });
    std::vector<UI::DrawItem> out;
    for (auto& [l, items] : walked) out.insert(out.end(), items.begin(), items.end());
    return out;
}

// Takes only graphics that are raycast targets on canvases outside world space. The point must be
// inside the rectangle and, if clipped, inside the clip too, so the scrolled-out part of a list
// cell is not hit. Alpha is not considered.
bool Hits(const UI::DrawItem& d, Vector2 p) {
    auto* g = dynamic_cast<Graphic*>(d.widget);
    if (!g || !g->raycastTarget() || d.worldSpace || !d.blocksRaycasts) return false;
    if (!d.rect.Contains(p)) return false;
    return !d.clipped || d.clip.Contains(p);
}

// Climbs from the object itself towards the root and stops at the first one with a live, enabled
// handler that the predicate accepts. A null start gives null.
template <class Pred>
GameObject* Nearest(GameObject* go, Pred takes) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (!c->destroyed() && c->enabled())
                if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && takes(*h)) return &t->gameObject();
    return nullptr;
}

}  // namespace

namespace uidetail {

GameObject* PressTarget(GameObject* go) {
    return Nearest(go, [](const PointerHandler& h) { return h.HandlesPress(); });
}
GameObject* DragTarget(GameObject* go) {
    return Nearest(go, [](const PointerHandler& h) { return h.HandlesDrag(); });
}

void Send(GameObject* go, PointerCall what, const PointerEventData& e) {
    if (!go || !go->activeInHierarchy()) return;
    // Components may change the object's components while handling; walk a snapshot.
    std::vector<Handle<Component>> comps;
    for (auto& c : go->components()) comps.emplace_back(c.get());
    for (auto& hc : comps) {
        // Checked again for each component, since a handler called earlier in this loop may have
        // destroyed or disabled it.
        Component* c = hc.get();
        if (!c || c->destroyed() || !c->isActiveAndEnabled()) continue;
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (!h) continue;
        bool drag = what == PointerCall::BeginDrag || what == PointerCall::Drag || what == PointerCall::EndDrag;
        // Drag calls go only to handlers that take drags, and down, up and click only to those
        // that take presses. Enter and exit reach every handler on the object.
        if (drag ? !h->HandlesDrag() : (what != PointerCall::Enter && what != PointerCall::Exit && !h->HandlesPress()))
            continue;
        switch (what) {
            case PointerCall::Enter: h->OnPointerEnter(e); break;
            case PointerCall::Exit: h->OnPointerExit(e); break;
            case PointerCall::Down: h->OnPointerDown(e); break;
            case PointerCall::Up: h->OnPointerUp(e); break;
            case PointerCall::Click: h->OnPointerClick(e); break;
            case PointerCall::BeginDrag: h->OnBeginDrag(e); break;
            case PointerCall::Drag: h->OnDrag(e); break;
            case PointerCall::EndDrag: h->OnEndDrag(e); break;
        }
    }
}

// Turns this frame's input into pointer calls. A finger's id serves as its pointer id, and the
// mouse has a negative one, which Release uses to tell them apart.
void PumpInput() {
    auto& s = S();
    if (s.readTouches)
        for (const Touch& t : Input::touches()) {
            switch (t.phase) {
                case TouchPhase::Began: UI::Press(t.position, t.fingerId); break;
                case TouchPhase::Moved: UI::Move(t.position, t.fingerId); break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled: UI::Release(t.position, t.fingerId); break;
                case TouchPhase::Stationary: break;
            }
        }
    if (s.readMouse && !Input::cursorLocked()) {
        constexpr int kMouse = -1;
        Vector2 p = Input::mousePosition();
        if (Input::GetKeyDown(KeyCode::Mouse0)) UI::Press(p, kMouse);
        else if (Input::GetKeyUp(KeyCode::Mouse0)) UI::Release(p, kMouse);
        else if (UI::IsPressed(kMouse) && !(Input::mouseDelta() == Vector2{})) UI::Move(p, kMouse);
    }
}

}  // namespace uidetail

using uidetail::PointerCall;
using uidetail::S;

// Built afresh on each call, back to front. The items hold raw pointers, so the list must not
// outlive the objects.
std::vector<UI::DrawItem> UI::DrawList() { return BuildDrawList(); }

// Reads the draw list from the top down. The first graphic hit ends the search even when nothing
// above it in the tree takes presses, so a plain panel shields the buttons behind it; target is
// then null.
UI::RaycastHit UI::Raycast(Vector2 p) {
    RaycastHit hit;
    auto items = BuildDrawList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!Hits(*it, p)) continue;
        hit.graphic = it->object;
        hit.target = uidetail::PressTarget(it->object);
        if (hit.target) {
            std::string why;
            hit.interactable = CanClick(*hit.target, &why);
        }
        break;
    }
    return hit;
}

// Topmost first, with an object listed once even if several of its graphics are hit.
std::vector<GameObject*> UI::RaycastAll(Vector2 p) {
    std::vector<GameObject*> out;
    auto items = BuildDrawList();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (Hits(*it, p) && std::find(out.begin(), out.end(), it->object) == out.end()) out.push_back(it->object);
    return out;
}

namespace {
// Copies the pointer's present state, so an event built before a reset still names the old press
// target.
PointerEventData Data(int id, const uidetail::PointerState& ps, Vector2 delta) {
    PointerEventData e;
    e.pointerId = id;
    e.position = ps.position;
    e.pressPosition = ps.pressPosition;
    e.delta = delta;
    e.dragging = ps.dragging;
    e.pressTarget = ps.press.get();
    return e;
}

// Exit goes to the old object before enter goes to the new one. Nothing is sent while the target
// stays the same, and a null target only leaves.
void Hover(int id, uidetail::PointerState& ps, GameObject* now, Vector2 delta) {
    GameObject* was = ps.hover.get();
    if (was == now) return;
    auto e = Data(id, ps, delta);
    if (was) uidetail::Send(was, PointerCall::Exit, e);
    ps.hover = Handle<GameObject>(now);
    if (now) uidetail::Send(now, PointerCall::Enter, e);
}
}  // namespace

void UI::Press(Vector2 p, int id) {
    auto& s = S();
    // An unfinished press with this id is ended first. That may erase the map entry, so the
    // reference below is taken only afterwards.
    if (s.pointers.count(id) && s.pointers[id].pressed) Release(p, id);
    auto& ps = s.pointers[id];
    ps.position = ps.pressPosition = p;
    ps.pressed = true;
    ps.dragging = false;
    RaycastHit hit = Raycast(p);
    GameObject* press = hit.target;
    // Searched from the graphic hit, not from the press target, so a button can take the press
    // while the scroll view around it takes the drag.
    GameObject* drag = uidetail::DragTarget(hit.graphic);
    Hover(id, ps, press, {});
    ps.press = Handle<GameObject>(press);
    ps.drag = Handle<GameObject>(drag);
    ps.eligibleForClick = press != nullptr;
    // Pressing elsewhere takes the focus from the input field before the new target hears of the
    // press.
    if (InputField* f = InputField::Focused(); f && &f->gameObject() != press) f->DeactivateInputField();
    if (press) uidetail::Send(press, PointerCall::Down, Data(id, ps, {}));
}

// Without a press this only updates the hover. With one, the hover stays as it was and the move
// can start or continue a drag.
void UI::Move(Vector2 p, int id) {
    auto& s = S();
    auto& ps = s.pointers[id];
    Vector2 delta = p - ps.position;
    ps.position = p;
    if (!ps.pressed) {
        Hover(id, ps, Raycast(p).target, delta);
        return;
    }
    GameObject* drag = ps.drag.get();
    GameObject* press = ps.press.get();
    if (drag && !ps.dragging) {
        // A drag on the pressed widget itself starts at once; one that hands the press to an outer
        // scroll view waits for the threshold so taps on list cells still click.
        bool same = drag == press;
        // A press at (100, 100) moved to (106, 108) has travelled 10, which reaches the default
        // threshold.
        if (same || (p - ps.pressPosition).magnitude() >= dragThreshold) {
            ps.dragging = true;
            uidetail::Send(drag, PointerCall::BeginDrag, Data(id, ps, delta));
            // The outer object has taken over: the pressed one gets its up call and is then
            // forgotten, so Release sends it neither a second up nor a click.
            if (!same && press) {
                uidetail::Send(press, PointerCall::Up, Data(id, ps, delta));
                ps.press.reset();
                ps.eligibleForClick = false;
            }
        }
    }
    // Also runs on the move that began the drag, so begin is followed at once by a first drag
    // call.
    if (ps.dragging && drag) uidetail::Send(drag, PointerCall::Drag, Data(id, ps, delta));
}

// Sends up, then click, then end of drag. The event is built before the state is cleared, so all
// three carry the same press data. A click needs the release point to resolve to the pressed
// object, tested after the up handlers have run.
void UI::Release(Vector2 p, int id) {
    auto& s = S();
    auto it = s.pointers.find(id);
    if (it == s.pointers.end() || !it->second.pressed) return;
    auto& ps = it->second;
    Vector2 delta = p - ps.position;
    ps.position = p;
    GameObject* press = ps.press.get();
    auto e = Data(id, ps, delta);
    if (press) {
        uidetail::Send(press, PointerCall::Up, e);
        if (ps.eligibleForClick && Raycast(p).target == press) uidetail::Send(press, PointerCall::Click, e);
    }
    if (ps.dragging)
        if (GameObject* d = ps.drag.get()) uidetail::Send(d, PointerCall::EndDrag, e);
    ps.pressed = ps.dragging = ps.eligibleForClick = false;
    ps.press.reset();
    ps.drag.reset();
    if (id >= 0) {  // a lifted finger hovers nothing; the mouse stays where it is
        Hover(id, ps, nullptr, {});
        // Must come last, as ps refers into this entry.
        s.pointers.erase(id);
    }
}

// Ends the press where the pointer was last seen; an unknown id is ignored.
void UI::Release(int id) {
    auto& s = S();
    auto it = s.pointers.find(id);
    if (it != s.pointers.end()) Release(it->second.position, id);
}

bool UI::IsPressed(int id) {
    auto& s = S();
    auto it = s.pointers.find(id);
    return it != s.pointers.end() && it->second.pressed;
}

// Null once an outer object has taken over the drag, even though IsPressed still holds.
GameObject* UI::PressedObject(int id) {
    auto& s = S();
    auto it = s.pointers.find(id);
    return it != s.pointers.end() && it->second.pressed ? it->second.press.get() : nullptr;
}

void UI::ReadInputPointers(bool touches, bool mouse) {
    S().readTouches = touches;
    S().readMouse = mouse;
}

// Applies the deepest groups first, so an outer group runs after those nested in it. Depth counts
// ancestors: 0 for a root, 2 for a grandchild.
void UI::LayoutAll() {
    auto groups = GameObject::FindObjectsOfType<LayoutGroup>(false);
    auto depth = [](LayoutGroup* g) {
        int d = 0;
        for (Transform* t = g->transform().parent(); t; t = t->parent()) ++d;
        return d;
    };
    std::stable_sort(groups.begin(), groups.end(), [&](LayoutGroup* a, LayoutGroup* b) { return depth(a) > depth(b); });
    for (auto* g : groups) g->Apply();
}

}  // namespace engine
