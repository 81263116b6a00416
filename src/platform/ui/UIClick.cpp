// Clicks by object name, path or handler name: what a scenario or a test does for a player.
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIInternal.h"

namespace engine {
using uidetail::PointerCall;
using uidetail::S;

namespace {

// Objects named `path` ("A/B" matches a B whose parent is A; "/A/B" needs A to be a root),
// inactive ones included, in scene order.
std::vector<GameObject*> Named(std::string_view path) {
    // The slash is cut off so that it does not produce an empty first part.
    bool rooted = !path.empty() && path.front() == '/';
    if (rooted) path.remove_prefix(1);
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        size_t e = path.find('/', start);
        parts.push_back(path.substr(start, e == std::string_view::npos ? std::string_view::npos : e - start));
        if (e == std::string_view::npos) break;
        start = e + 1;
    }
    std::vector<GameObject*> out;
    for (GameObject* go : GameObject::FindAll(true)) {
        const Transform* t = &go->transform();
        bool ok = true;
        // Matches from the last part upwards: for "A/B" the object must be B and its parent A.
        // Afterwards t is the parent of the object matching the first part, so a null t means that
        // object is a root, as a rooted path requires.
        for (size_t i = parts.size(); i-- > 0;) {
            if (!t || t->gameObject().name != parts[i]) {
                ok = false;
                break;
            }
            t = t->parent();
        }
        if (ok && (!rooted || !t)) out.push_back(go);
    }
    return out;
}

bool HasHandlerName(const GameObject& go, const std::string& name) {
    for (auto& c : go.components()) {
        // Destroyed components can still be in the list and must not count as listeners.
        if (c->destroyed()) continue;
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->HasHandler(name)) return true;
        if (auto* t = dynamic_cast<EventTrigger*>(c.get()); t && t->HasHandler(name)) return true;
    }
    return false;
}

// Picks the first usable object; otherwise says why the first candidate is not.
GameObject* FirstUsable(const std::vector<GameObject*>& candidates, std::string& why) {
    std::string first;
    for (GameObject* go : candidates) {
        std::string w;
        if (UI::CanClick(*go, &w)) return go;
        // Only the first refusal is kept, so the message concerns the first candidate in scene
        // order.
        if (first.empty()) first = w;
    }
    why = first;
    return nullptr;
}

// Builds the event for a simulated press at the object's centre; without a RectTransform the
// position keeps its default. The scripted flag lets widgets that read the position, such as
// Slider, ignore it.
PointerEventData ScriptedAt(GameObject& go) {
    PointerEventData e;
    e.pointerId = -100;
    e.scripted = true;
    if (auto* r = go.GetComponent<RectTransform>()) e.position = e.pressPosition = r->GetWorldRect().center();
    e.pressTarget = &go;
    return e;
}

}  // namespace

bool UI::CanClick(const GameObject& go, std::string* why) {
    auto say = [&](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    // The press may be taken by another object than the one named, so the checks below, and the
    // messages about activity and interaction, concern that target.
    GameObject* target = uidetail::PressTarget(const_cast<GameObject*>(&go));
    if (!target) return say("'" + PathOf(go) + "' has no button");
    if (!target->activeInHierarchy()) return say("'" + PathOf(*target) + "' is not active");
    bool any = false, usable = false;
    for (auto& c : target->components()) {
        if (c->destroyed()) continue;
        if (auto* s = dynamic_cast<Selectable*>(c.get())) {
            any = true;
            usable = usable || s->IsInteractable();
        } else if (auto* t = dynamic_cast<EventTrigger*>(c.get())) {
            any = true;
            bool shown = true;
            if (auto* cv = target->GetComponentInParent<Canvas>()) shown = cv->IsVisible();
            // A trigger is held to the conditions Selectable::IsInteractable applies: active and
            // enabled, on a visible canvas if it has one, and allowed by its canvas groups.
            usable = usable || (t->isActiveAndEnabled() && shown && CanvasGroup::EffectOn(*target).interactable);
        }
    }
    if (!any) return say("'" + PathOf(go) + "' has no button");
    if (!usable) return say("'" + PathOf(*target) + "' is not interactable");
    return true;
}

bool UI::ClickObject(GameObject& go) {
    S();
    if (!CanClick(go)) return false;
    GameObject* target = uidetail::PressTarget(&go);
    auto e = ScriptedAt(*target);
    // A handler may destroy the object during Down or Up, so the handle is tested before each
    // later event. The click still counts as made.
    Handle<GameObject> keep(target);
    uidetail::Send(target, PointerCall::Down, e);
    if (keep) uidetail::Send(keep.get(), PointerCall::Up, e);
    if (keep) uidetail::Send(keep.get(), PointerCall::Click, e);
    return true;
}

// Inactive objects are included, so that a failed click can report why the widget was unusable
// instead of claiming there is none.
std::vector<GameObject*> UI::FindByHandler(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* go : GameObject::FindAll(true))
        if (HasHandlerName(*go, name)) out.push_back(go);
    return out;
}

namespace {
enum class By { Name, Handler, Either };

// Finds a usable object for the target, trying names before handlers when both are allowed. A name
// whose objects are all unusable still falls through to the handler search. On failure it returns
// null and fills why.
GameObject* Resolve(const std::string& target, By by, std::string& why) {
    if (target.empty()) {
        why = "nothing named";
        return nullptr;
    }
    std::string nameWhy, handlerWhy;
    if (by != By::Handler) {
        auto named = Named(target);
        if (!named.empty()) {
            if (GameObject* go = FirstUsable(named, nameWhy)) return go;
        } else {
            nameWhy = "no object named '" + target + "'";
        }
    }
    if (by != By::Name) {
        auto bound = UI::FindByHandler(target);
        if (!bound.empty()) {
            if (GameObject* go = FirstUsable(bound, handlerWhy)) return go;
            handlerWhy += " (handler '" + target + "')";
        } else {
            handlerWhy = "no button has the handler '" + target + "'";
        }
    }
    // With Either, the handler's reason is given only when no object had the name; otherwise the
    // named object's problem is more useful. The test looks for the prefix "no object", so it
    // depends on the wording of nameWhy above.
    if (by == By::Name) why = nameWhy;
    else if (by == By::Handler) why = handlerWhy;
    else why = nameWhy.rfind("no object", 0) == 0 ? handlerWhy : nameWhy;
    return nullptr;
}
}  // namespace

namespace {
std::function<void(int, const std::string&)>& Observer() {
    // A local static is built on first use, so setting the observer does not depend on the
    // initialization order of other files.
    static std::function<void(int, const std::string&)> fn;
    return fn;
}
}  // namespace

void UI::SetScriptedObserver(std::function<void(int, const std::string&)> fn) { Observer() = std::move(fn); }

bool UI::Click(const std::string& target, std::string& why) {
    S();
    // The observer is told before the target is resolved, so failed clicks are reported too.
    // ClickByName and ClickByHandler do not report to it.
    if (Observer()) Observer()(0, target);
    GameObject* go = Resolve(target, By::Either, why);
    return go && ClickObject(*go);
}

bool UI::ClickByName(const std::string& pathOrName) {
    S();
    std::string why;
    GameObject* go = Resolve(pathOrName, By::Name, why);
    if (!go) {
        Log::Warning("UI: click '" + pathOrName + "': " + why);
        return false;
    }
    // Resolve has already checked the object, but ClickObject checks again and its result is
    // returned.
    return ClickObject(*go);
}

bool UI::ClickByHandler(const std::string& handlerName) {
    S();
    std::string why;
    GameObject* go = Resolve(handlerName, By::Handler, why);
    if (!go) {
        Log::Warning("UI: click '" + handlerName + "': " + why);
        return false;
    }
    return ClickObject(*go);
}

bool UI::PressByName(const std::string& target, bool down, std::string& why) {
    auto& s = S();
    if (Observer()) Observer()(down ? 1 : 2, target);
    if (!down) {
        // A release is looked up by the string used for the press, not resolved again, so it
        // reaches the same widget even if that has since become inactive or been renamed.
        auto it = s.scriptedPresses.find(target);
        if (it == s.scriptedPresses.end()) {
            why = "'" + target + "' is not pressed";
            return false;
        }
        Handle<GameObject> h = it->second;
        // Erased before any event is sent, so a handler that presses the same target again adds a
        // new entry that survives.
        s.scriptedPresses.erase(it);
        if (GameObject* go = h.get()) {
            auto e = ScriptedAt(*go);
            uidetail::Send(go, PointerCall::Up, e);
            // The Up handler may destroy the object, so the handle is read again. If it was
            // already gone before the release, nothing is sent and the result is still true.
            if (h) uidetail::Send(h.get(), PointerCall::Click, e);
        }
        return true;
    }
    GameObject* go = Resolve(target, By::Either, why);
    if (!go) return false;
    // Not null here, because Resolve returns only objects that passed CanClick, which requires a
    // press target.
    GameObject* t = uidetail::PressTarget(go);
    // Recorded before Down is sent, so a handler that releases the target at once finds the press.
    s.scriptedPresses[target] = Handle<GameObject>(t);
    uidetail::Send(t, PointerCall::Down, ScriptedAt(*t));
    return true;
}

}  // namespace engine
