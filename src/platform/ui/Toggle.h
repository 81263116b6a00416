#pragma once
// An on/off switch. Clicking flips it; onValueChanged fires once for each change of isOn (setting
// the value it already has fires nothing). The optional graphic (a check mark) is shown while on.
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/WidgetRef.h"

namespace engine {

class Toggle : public Selectable {
public:
    ZELTO_CLONEABLE(Toggle)

    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void isOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const { return graphic_.Get(*this); }
    void graphic(Graphic* g);
    void graphicPath(std::string path) { graphic_.SetPath(std::move(path)); }

    std::vector<std::string> HandlerNames() const override { return onValueChanged.HandlerNames(); }
    bool Click();
    void OnPointerClick(const PointerEventData&) override { Click(); }
    void Awake() override { ShowGraphic(); }

private:
    void ShowGraphic();
    bool isOn_ = false;
    WidgetRef<Graphic> graphic_;
};

}  // namespace engine
