#pragma once
// Raw pointer callbacks on any widget (on-screen movement buttons react to press and release, not
// to clicks). A release goes to the object that was pressed, wherever the pointer is by then.
// Entries are events with listeners and named bindings like a button's; a binding's fixed
// argument reaches the handler (PointerDown with "jump"), with the pointer data beside it.
#include <array>
#include <string>

#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIEvent.h"

namespace engine {

enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };
constexpr int kEventTriggerTypes = 8;
const char* EventTriggerTypeName(EventTriggerType t);
bool ParseEventTriggerType(const std::string& s, EventTriggerType& out);

class EventTrigger : public Component, public PointerHandler {
public:
    ZELTO_CLONEABLE(EventTrigger)
    using Entry = UIEvent<const PointerEventData&>;

    Entry& On(EventTriggerType t) { return entries_[static_cast<size_t>(t)]; }
    const Entry& On(EventTriggerType t) const { return entries_[static_cast<size_t>(t)]; }
    std::vector<std::string> HandlerNames() const;
    bool HasHandler(const std::string& name) const;

    bool HandlesPress() const override { return true; }
    bool HandlesDrag() const override;
    void OnPointerEnter(const PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(const PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(const PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(const PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(const PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(const PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(const PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(const PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }

private:
    void Fire(EventTriggerType t, const PointerEventData& e) {
        if (isActiveAndEnabled()) On(t).Invoke(*this, e);
    }
    std::array<Entry, kEventTriggerTypes> entries_;
};

}  // namespace engine
