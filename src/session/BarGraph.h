#pragma once
// A bar graph built from plain UI images: a fixed number of bars along the bottom of its rect,
// each as tall as its share of the scale. Values are resampled to the bars (the mean of each
// slice), so any length of series fits.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class Image;
}

namespace zelto {

class BarGraph : public engine::Component {
public:
    ZELTO_COMPONENT(BarGraph)

    // Creates `bars` bar images under this object's rect of `size` (call once).
    void Build(int bars, engine::Vector2 size);
    // Shows `values` against `scale` (the top of the rect); a bar is green when its slice is
    // above the previous one, red when below.
    void Show(const std::vector<float>& values, float scale);

    // The bars' heights as shown, for tests.
    const std::vector<float>& heights() const { return heights_; }

    // Mean of each of `bars` slices of `values` (a slice narrower than one value takes the value it falls on).
    static std::vector<float> Resample(const std::vector<float>& values, int bars);

private:
    std::vector<engine::Image*> bars_;
    std::vector<float> heights_;
    engine::Vector2 size_;
};

}  // namespace zelto
