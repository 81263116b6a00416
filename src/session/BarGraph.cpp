/*
 * Draws a series as a row of UI images whose heights and colours are set anew by each Show. Build
 * must run first, because it creates the images and stores the size that Show scales by. Show
 * reduces the series to one value per bar through Resample, then compares neighbouring bars.
 */
#include "session/BarGraph.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace zelto {
using engine::Color;
using engine::Vector2;

void BarGraph::Build(int bars, Vector2 size) {
    size_ = size;
    // At least one slot, so zero bars cannot divide by zero. A width of 200 with 50 bars gives
    // slots of 4 and bars of 3, leaving a gap of 1.
    const float w = size.x / static_cast<float>(std::max(bars, 1));
    for (int k = 0; k < bars; ++k) {
        engine::GameObject* go =
            engine::UI::CreateAnchored("Bar" + std::to_string(k), &transform(), {0, 0}, {w * static_cast<float>(k), 0},
                                       {std::max(w - 1.0f, 1.0f), 0});
        auto* rt = go->GetComponent<engine::RectTransform>();
        rt->pivot({0, 0});
        auto* img = engine::UI::AddImage(go, Color{1, 1, 1, 0.8f});
        img->raycastTarget(false);
        bars_.push_back(img);
    }
    heights_.assign(bars_.size(), 0.0f);
}

std::vector<float> BarGraph::Resample(const std::vector<float>& values, int bars) {
    std::vector<float> out(static_cast<size_t>(std::max(bars, 0)), 0.0f);
    if (values.empty() || bars <= 0) return out;
    const size_t n = values.size();
    for (int k = 0; k < bars; ++k) {
        const size_t a = n * static_cast<size_t>(k) / static_cast<size_t>(bars);
        // Integer bounds make the slices adjoin without gap or overlap: 10 values in 4 bars split
        // at 0, 2, 5, 7 and 10, the end being exclusive.
        size_t b = n * static_cast<size_t>(k + 1) / static_cast<size_t>(bars);
        if (b <= a) {
            // A slice narrower than one value takes the value it falls on.
            out[static_cast<size_t>(k)] = values[std::min(a, n - 1)];
            continue;
        }
        float sum = 0.0f;
        for (size_t j = a; j < b; ++j) sum += values[j];
        out[static_cast<size_t>(k)] = sum / static_cast<float>(b - a);
    }
    return out;
}

void BarGraph::Show(const std::vector<float>& values, float scale) {
    const std::vector<float> v = Resample(values, static_cast<int>(bars_.size()));
    for (size_t k = 0; k < bars_.size(); ++k) {
        // A scale of zero or less gives flat bars instead of a division by zero.
        const float share = scale > 0.0f ? std::clamp(v[k] / scale, 0.0f, 1.0f) : 0.0f;
        heights_[k] = share * size_.y;
        auto* rt = bars_[k]->gameObject().GetComponent<engine::RectTransform>();
        rt->sizeDelta({rt->sizeDelta().x, heights_[k]});
        // The margin of 0.5 is in the units of the values, so a step from 300 to 300.4 stays
        // neutral, as does the first bar, which has no predecessor.
        const bool up = k > 0 && v[k] > v[k - 1] + 0.5f;
        const bool down = k > 0 && v[k] < v[k - 1] - 0.5f;
        bars_[k]->color(up     ? Color{0.35f, 0.9f, 0.45f, 0.9f}
                        : down ? Color{0.95f, 0.35f, 0.3f, 0.9f}
                               : Color{0.75f, 0.8f, 0.9f, 0.9f});
    }
}

}  // namespace zelto
