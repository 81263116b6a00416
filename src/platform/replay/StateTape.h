#pragma once
// What a watched replay looks like, kept frame by frame so the viewer can pause, change speed
// and seek without simulating again: after each played frame Capture() notes every object whose
// look changed (transform, active flag, label text, colour, group alpha); Show(n) puts the
// loaded objects back as they were after frame n. Only changes are kept, so a still scene costs
// nothing and memory grows with what moves (about 36 bytes per moving object per frame).
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class CanvasGroup;
class GameObject;
class Graphic;
class Text;

class StateTape {
public:
    // Stops keeping frames once this many bytes are held (Capture returns false).
    explicit StateTape(size_t byteBudget = size_t(768) << 20);

    // Notes the state of every loaded object as the look of the next frame; `time` is the run
    // time that frame shows (seconds since the start). The first call is the starting frame.
    bool Capture(double time);
    size_t frames() const { return frameStart_.size(); }
    double timeAt(size_t frame) const { return times_.at(frame); }
    double length() const { return times_.empty() ? 0 : times_.back(); }
    // The last frame whose time is not after `t` (0 before the start).
    size_t FrameAt(double t) const;
    // Puts every kept object as it was at `frame` (clamped to the last one).
    void Show(size_t frame);
    size_t shown() const { return shown_; }
    size_t bytes() const;
    bool full() const { return full_; }

private:
    struct Look {
        Vector3 position, scale;
        Quaternion rotation;
        Color color;
        float alpha = 1;
        uint32_t text = 0;  // index into texts_
        bool active = true;
        bool hasColor = false, hasAlpha = false, hasText = false;
    };
    // A moved object: only its transform changed.
    struct Move {
        uint32_t object;
        Vector3 position;
        Quaternion rotation;
    };
    // Any other change: the whole look.
    struct Change {
        uint32_t object;
        Look look;
    };
    void Apply(uint32_t object, const Look& look, bool transformOnly);
    void ApplyFrame(size_t frame);

    size_t budget_;
    bool full_ = false;
    struct Slot {
        GameObject* object = nullptr;  // null once it is gone
        Text* text = nullptr;
        Graphic* graphic = nullptr;
        CanvasGroup* group = nullptr;
        uint32_t firstFrame = 0;
        uint32_t seen = 0;  // the last frame it was captured in
        Look last;
    };
    Look Read(const Slot& slot);
    std::vector<Slot> slots_;
    std::unordered_map<GameObject*, uint32_t> index_;
    std::vector<std::string> texts_;
    size_t textBytes_ = 0;
    std::unordered_map<std::string, uint32_t> textIndex_;
    std::vector<Move> moves_;
    std::vector<Change> changes_;
    std::vector<std::pair<uint32_t, uint32_t>> frameStart_;  // first move, first change of each frame
    std::vector<double> times_;
    size_t shown_ = 0;
    bool shownValid_ = false;
};

}  // namespace engine
