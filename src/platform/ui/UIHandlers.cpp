// Named handler registry, installation and reset of the interface.
#include <algorithm>

#include "platform/core/EngineCore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/UIInternal.h"

namespace engine {
namespace uidetail {
namespace {
// Keeps the registry that links handler names in content to functions, and hooks the interface
// into the engine. The first use of S() adds this system, which then pumps input before each
// update and clears the state on reset. A firing UIEvent reaches InvokeHandler through
// CallNamedHandler, which picks the entry whose owner is nearest to the sender.
class UISystem : public EngineSystem {
public:
    void PreUpdate() override { PumpInput(); }
    void OnReset() override { UI::Reset(); }
};
}  // namespace

// `installed` is set before AddSystem, so a nested call to S() from there would not add the system
// twice. The system is static because the engine is handed its address.
State& S() {
    static State s;
    static bool installed = false;
    if (!installed) {
        installed = true;
        static UISystem sys;
        Engine::AddSystem(&sys);
    }
    return s;
}

bool Assembling() { return EngineCore::I().batching(); }

const std::string& WidgetLabel(const Component& c) { return c.gameObject().name; }

bool CallNamedHandler(const std::string& name, const UICall& call) { return UI::InvokeHandler(name, call); }

}  // namespace uidetail

using uidetail::S;

void UI::Install() { S(); }

// nextSeq is not reset, so handlers registered later still get rising numbers.
void UI::Reset() {
    auto& s = S();
    s.handlers.clear();
    s.pointers.clear();
    s.scriptedPresses.clear();
    s.readTouches = s.readMouse = true;
    dragThreshold = 10.0f;
}

void UI::RegisterHandler(const std::string& name, Handler fn, Component* owner) {
    auto& s = S();
    if (name.empty() || !fn) {
        Log::Error("UI: a handler needs a name and a function");
        return;
    }
    // The same owner registering again (OnEnable after OnDisable) replaces its entry.
    std::erase_if(s.handlers, [&](const uidetail::HandlerEntry& e) {
        // hasOwner tells an entry made without an owner from one whose owner is gone; get() gives
        // null for both.
        return e.name == name && (e.hasOwner ? e.owner.get() == owner : owner == nullptr);
    });
    uidetail::HandlerEntry e;
    e.name = name;
    e.fn = std::move(fn);
    e.owner = Handle<Component>(owner);
    e.hasOwner = owner != nullptr;
    e.seq = ++s.nextSeq;
    s.handlers.push_back(std::move(e));
}

void UI::RegisterHandler(const std::string& name, std::function<void()> fn, Component* owner) {
    // Checked before wrapping, because the lambda below is never empty and would pass the other
    // overload's test.
    if (!fn) {
        Log::Error("UI: handler '" + name + "' has no function");
        return;
    }
    RegisterHandler(name, Handler([f = std::move(fn)](const UICall&) { f(); }), owner);
}

// A null owner removes every entry of that name, whoever owns it.
void UI::UnregisterHandler(const std::string& name, Component* owner) {
    std::erase_if(S().handlers, [&](const uidetail::HandlerEntry& e) {
        return e.name == name && (owner == nullptr || e.owner.get() == owner);
    });
}

void UI::UnregisterHandlers(Component* owner) {
    if (!owner) return;
    std::erase_if(S().handlers, [&](const uidetail::HandlerEntry& e) { return e.hasOwner && e.owner.get() == owner; });
}

namespace {
bool Live(const uidetail::HandlerEntry& e) { return !e.hasOwner || e.owner.get() != nullptr; }
}  // namespace

bool UI::HasHandler(const std::string& name) {
    auto& hs = S().handlers;
    return std::any_of(hs.begin(), hs.end(), [&](auto& e) { return e.name == name && Live(e); });
}

bool UI::InvokeHandler(const std::string& name, const UICall& call) {
    auto& s = S();
    // Dropping dead owners first is what allows e.owner to be dereferenced in the loop.
    std::erase_if(s.handlers, [](const uidetail::HandlerEntry& e) { return !Live(e); });
    const uidetail::HandlerEntry* best = nullptr;
    int bestDepth = -1;
    for (auto& e : s.handlers) {
        if (e.name != name) continue;
        // Steps from the sender up to the owner: 0 on the same object, 1 on its parent, -1 if the
        // owner is not above it or there is none.
        int depth = -1;
        if (e.hasOwner && call.sender) {
            const Transform* owner = &e.owner->gameObject().transform();
            int d = 0;
            for (const Transform* t = &call.sender->transform(); t; t = t->parent(), ++d)
                if (t == owner) {
                    depth = d;
                    break;
                }
        }
        bool better;
        // An owner above the sender beats one that is not, and a smaller depth wins: 1 beats 3,
        // and 3 beats -1. Ties go to the latest registration.
        if (!best) better = true;
        else if (depth >= 0 && (bestDepth < 0 || depth < bestDepth)) better = true;
        else if (depth < 0 && bestDepth < 0) better = e.seq > best->seq;
        else if (depth >= 0 && depth == bestDepth) better = e.seq > best->seq;
        else better = false;
        if (better) {
            best = &e;
            bestDepth = depth;
        }
    }
    if (!best) {
        Log::Warning("UI: no handler '" + name + "' is registered" +
                     (call.sender ? " (for '" + PathOf(*call.sender) + "')" : std::string()));
        return false;
    }
    Handler fn = best->fn;  // the handler may register or remove handlers
    // Exceptions pass through to UIEvent::Invoke, which logs them.
    fn(call);
    return true;
}

std::string UI::PathOf(const GameObject& go) {
    std::string p = go.name;
    for (const Transform* t = go.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

}  // namespace engine
