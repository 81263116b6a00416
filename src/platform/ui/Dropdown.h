#pragma once
// A choice among options. value is the chosen index, kept within the options; onValueChanged
// fires once per change. The caption text and image show the chosen option. Clicking opens or
// closes the list (IsExpanded, for the renderer); SelectOption picks and closes.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/WidgetRef.h"

namespace engine {

class Dropdown : public Selectable {
public:
    ZELTO_CLONEABLE(Dropdown)
    struct OptionData {
        std::string text;
        std::string sprite;
    };

    UIEvent<int> onValueChanged;

    const std::vector<OptionData>& options() const { return options_; }
    void options(std::vector<OptionData> o);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(std::initializer_list<const char*> texts) {
        AddOptions(std::vector<std::string>(texts.begin(), texts.end()));
    }
    void AddOptions(const std::vector<OptionData>& o);
    // Empties the list; the value goes back to 0 without an event.
    void ClearOptions();

    int value() const { return value_; }
    void value(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    void RefreshShownValue();

    Text* captionText() const { return caption_.Get(*this); }
    void captionText(Text* t) {
        caption_.Set(t, *this);
        RefreshShownValue();
    }
    void captionTextPath(std::string p) { caption_.SetPath(std::move(p)); }
    Image* captionImage() const { return captionImage_.Get(*this); }
    void captionImage(Image* i) {
        captionImage_.Set(i, *this);
        RefreshShownValue();
    }
    void captionImagePath(std::string p) { captionImage_.SetPath(std::move(p)); }

    bool IsExpanded() const { return expanded_; }
    void Show();
    void Hide() { expanded_ = false; }
    void SelectOption(int index);

    std::vector<std::string> HandlerNames() const override { return onValueChanged.HandlerNames(); }
    void OnPointerClick(const PointerEventData&) override;
    void Awake() override { RefreshShownValue(); }
    void OnDisable() override { Hide(); }

private:
    void Set(int v, bool notify);
    int Clean(int v) const;
    std::vector<OptionData> options_;
    int value_ = 0;
    Fresh<bool> expanded_;
    WidgetRef<Text> caption_;
    WidgetRef<Image> captionImage_;
};

}  // namespace engine
