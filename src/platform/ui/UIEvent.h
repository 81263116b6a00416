#pragma once
// The events of widgets (a button's click, a toggle's change). Two kinds of listener:
//  - runtime listeners, added from code with AddListener; they belong to this widget only and are
//    not copied when its object is cloned (code that fills a list adds them per cell);
//  - bindings to named handlers (content "onClick": ["OnTryAgain"], or AddBinding from code).
//    They are copied with clones and looked up by name when the event fires, nearest owner first
//    (see UI::RegisterHandler), so each copy of a template calls its own cell's handler.
// Every listener may carry a handler name; HandlerNames() lists them so a scenario can click a
// button by the name of what it does.
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/ui/PointerEvents.h"

namespace engine {

// What a named handler receives.
struct UICall {
    GameObject* sender = nullptr;   // the widget's object
    Component* widget = nullptr;    // the widget raising the event
    Json arg;                       // the binding's fixed argument, else the event's value, else null
    const PointerEventData* pointer = nullptr;  // for pointer events
};

namespace uidetail {
// Defined with the handler registry (UI.cpp). Logs a warning when no handler has that name.
bool CallNamedHandler(const std::string& name, const UICall& call);
const std::string& WidgetLabel(const Component& c);  // object name, for log lines

template <class A>
Json ArgJson(const A& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, PointerEventData>) return nullptr;
    else if constexpr (std::is_same_v<D, Vector2>) return Json::array({a.x, a.y});
    else if constexpr (std::is_arithmetic_v<D> || std::is_convertible_v<D, std::string>) return Json(a);
    else return nullptr;
}
template <class A>
const PointerEventData* PointerOf(const A& a) {
    if constexpr (std::is_same_v<std::decay_t<A>, PointerEventData>) return &a;
    else return nullptr;
}
}  // namespace uidetail

template <class... Args>
class UIEvent {
public:
    using Fn = std::function<void(Args...)>;

    UIEvent() = default;
    // Copies keep the bindings and drop runtime listeners (see above).
    UIEvent(const UIEvent& o) : next_(o.next_) {
        for (auto& e : o.entries_)
            if (e.copied) entries_.push_back(e);
    }
    UIEvent& operator=(const UIEvent&) = delete;

    // Runtime listener; returns an id for RemoveListener.
    int AddListener(Fn fn, std::string handlerName = {}) { return Push(std::move(fn), std::move(handlerName), {}, false, false); }
    // Binding to a named handler with an optional fixed argument (null: the event's value).
    int AddBinding(std::string handlerName, Json arg = nullptr) {
        return Push({}, std::move(handlerName), std::move(arg), true, true);
    }
    // A code-made binding that is copied with clones as it is (its target lives outside the template).
    int AddPersistentListener(Fn fn, std::string handlerName = {}) {
        return Push(std::move(fn), std::move(handlerName), {}, false, true);
    }
    void RemoveListener(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->id == id) {
                entries_.erase(it);
                return;
            }
    }
    // Runtime listeners only, as bindings are part of the widget's set-up.
    void RemoveAllListeners() {
        std::erase_if(entries_, [](const Entry& e) { return !e.copied; });
    }
    void ClearBindings() {
        std::erase_if(entries_, [](const Entry& e) { return e.copied; });
    }
    size_t Count() const { return entries_.size(); }
    std::vector<std::string> HandlerNames() const {
        std::vector<std::string> out;
        for (auto& e : entries_)
            if (!e.name.empty()) out.push_back(e.name);
        return out;
    }
    bool HasHandler(const std::string& name) const {
        for (auto& e : entries_)
            if (e.name == name) return true;
        return false;
    }

    // Calls every listener in the order added. A throwing listener is logged; the others still run.
    void Invoke(Component& sender, Args... args) const {
        auto copy = entries_;
        for (auto& e : copy) {
            try {
                if (e.named) {
                    UICall call;
                    call.widget = &sender;
                    call.sender = &sender.gameObject();
                    if (!e.arg.is_null()) call.arg = e.arg;
                    else if constexpr (sizeof...(Args) == 1) call.arg = (uidetail::ArgJson(args), ...);
                    if constexpr (sizeof...(Args) == 1) call.pointer = (uidetail::PointerOf(args), ...);
                    uidetail::CallNamedHandler(e.name, call);
                } else if (e.fn) {
                    e.fn(args...);
                }
            } catch (const std::exception& ex) {
                Log::Error("UI: handler " + (e.name.empty() ? std::string("(unnamed)") : "'" + e.name + "'") +
                           " of '" + uidetail::WidgetLabel(sender) + "' failed: " + ex.what());
            }
        }
    }

private:
    struct Entry {
        int id = 0;
        Fn fn;
        std::string name;
        Json arg;
        bool named = false;   // looked up by name when invoked
        bool copied = false;  // kept by clones
    };
    // Sinks: taken by value and moved in (the check misreads the moves).
    int Push(Fn fn, std::string name, Json arg, bool named, bool copied) {  // NOLINT(performance-unnecessary-value-param)
        Entry e;
        e.id = ++next_;
        e.fn = std::move(fn);
        e.name = std::move(name);
        e.arg = std::move(arg);
        e.named = named;
        e.copied = copied;
        entries_.push_back(std::move(e));
        return next_;
    }
    std::vector<Entry> entries_;
    int next_ = 0;
};

}  // namespace engine
