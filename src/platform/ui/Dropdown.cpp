/*
 * Keeps the chosen index, the caption and the change event in step. Apart from ClearOptions, value
 * changes go through Set, which clamps the index, refreshes the caption and only then notifies, so
 * listeners find the new caption in place.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

namespace engine {

int Dropdown::Clean(int v) const {
    // Without this, clamp would get an upper bound of -1 below its lower bound of 0, which is
    // undefined.
    if (options_.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::Set(int v, bool notify) {
    int c = Clean(v);
    if (c == value_) return;
    value_ = c;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(*this, value_);
}

void Dropdown::options(std::vector<OptionData> o) {
    options_ = std::move(o);
    Set(value_, true);
    // Set returns early when the index is unchanged, yet the option at that index may now have
    // another text or sprite.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options_.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& o) {
    options_.insert(options_.end(), o.begin(), o.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    const OptionData* o = options_.empty() ? nullptr : &options_[static_cast<size_t>(value_)];
    if (Text* t = caption_.Get(*this)) t->text(o ? o->text : std::string());
    if (Image* i = captionImage_.Get(*this)) {
        i->sprite(o ? o->sprite : std::string());
        // An empty sprite name would show as a plain coloured rectangle, so the image is switched
        // off instead.
        i->enabled(o && !o->sprite.empty());
    }
}

void Dropdown::Show() {
    if (IsInteractable() && !options_.empty()) expanded_ = true;
}

void Dropdown::SelectOption(int index) {
    value(index);
    Hide();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    if (expanded_) Hide();
    else Show();
}

}  // namespace engine
